// Batch operations over a range of a database's references in reference-ID
// order: keyword scan and keyword list sort, and the batch duplicate search,
// whose groups go to whoever shows the Duplicates list.
//
// Contract: every changed reference is written back inside one bulk update. A
// reference that cannot be read or written is skipped, counted and reported,
// never counted as modified. The database stays the caller's, open for writing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDBMDataBase;
class TDBMReference;

enum class BatchRangeCheck { kOk = 0, kNoRange, kStartAfterEnd };
// Validates the Start and End texts (each at most 20 characters).
BatchRangeCheck ValidateBatchRange(const std::string &start, const std::string &end);
std::string BatchRangeMessage(BatchRangeCheck check);

struct BatchResult {
    int processed = 0;
    int modified = 0;
    int readErrors = 0;
    int writeErrors = 0;
    bool cancelled = false;
    // The walk over the database failed (its code): nothing was changed.
    int walkError = 0;
};
std::string BatchResultMessage(const BatchResult &result);

// Answers nonzero when it changed the reference.
using BatchOperation = std::function<int(TDBMDataBase &db, TDBMReference &ref)>;
// Called after each reference with the count done; true cancels the run.
using BatchCancel = std::function<bool(int done, const std::string &refId)>;

// The records whose IDs lie in [start, end] (case ignored; empty ends open), in ID order.
// walkError receives the code of a walk that could not see the whole database (0 otherwise).
std::vector<uint32_t> RecordsInIdRange(TDBMDataBase &db, const std::string &start, const std::string &end,
                                       int *readErrors = nullptr, int *walkError = nullptr);

BatchResult RunBatch(TDBMDataBase &db, const std::string &start, const std::string &end,
                     const BatchOperation &operation, const BatchCancel &cancel = {});

// "BatchKeywordScanFields": 38 characters, character n "1" when field n is scanned.
std::vector<int> ParseScanFields(const std::string &setting);
std::string FormatScanFields(const std::vector<int> &fields);
// Scans the given free-text fields (all of them when `allFields`) into the keywords.
BatchOperation KeywordScanOperation(std::vector<int> fields, bool allFields);
BatchOperation KeywordSortOperation();

// The Duplicates list's receiver of batch duplicate search groups (database id,
// groups of record numbers, each a reference and its possible duplicates).
using DuplicateGroupsSink = std::function<void(int dbId, const std::vector<std::vector<uint32_t>> &groups)>;
void SetDuplicateGroupsSink(DuplicateGroupsSink sink);

struct BatchDuplicateResult {
    std::vector<std::vector<uint32_t>> groups;
    int checked = 0;
    int readErrors = 0;
    bool cancelled = false;
};
// Runs the duplicate check over the ID range and hands the groups to the sink.
BatchDuplicateResult RunBatchDuplicateSearch(TDBMDataBase &db, int dbId, const std::string &start,
                                             const std::string &end,
                                             const std::function<bool(int)> &cancel = {});
