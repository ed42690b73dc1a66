// Bulk building of indexes: the external merge sort that orders fixed-length keys of any
// number, and the ordered key loading that builds a B-tree bottom up from sorted keys.
// Contract: both act on the current engine instance and one thread; one load is active per
// engine at a time. Sort codes are returned as they are and stored as code + 370 in the last
// error. Work files of a sort live in a private folder and are gone when the sort ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kf_engine.h"

// Ordered key loading. Actions: 0 start (and append the first key), 1 append, 2 finish.
int KfLoadKey(int fileNo, const uint8_t *key, uint32_t position, int action, long *countOut);

struct KfSort;
// Opens a sort of records of `recordLength` bytes merging `order` runs at once (at most 5).
KfSort *KfSortOpen(int recordLength, int order);
int KfSortAdd(KfSort *sort, const uint8_t *record);
// 0 with the next record in buffer; 1 at the end (the sort is then released); else a code.
int KfSortNext(KfSort *sort, uint8_t *buffer);
int KfSortClose(KfSort *sort);
// For tests: the folder where the sort keeps its run files, and how many it wrote.
std::string KfSortFolder(const KfSort *sort);
int KfSortRunsWritten(const KfSort *sort);
