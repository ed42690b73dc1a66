// The record numbers of every reference of a database, for the walkers (export, duplicate
// search, batch operations, dumps) that must see the whole database or say that they did not.
//
// Contract: CollectRecordNumbers walks GetFirstRecNum/GetNextRecNum inside one read bracket,
// so no other process's commit lands between two steps. A walk that found fewer references
// than the database counts in the same bracket is made again (twice at most); when it still
// comes up short the answer is kDBMWalkIncomplete (or the bracket's code) and `out` holds
// what was found: the caller reports a failure, never a part as the whole.
#pragma once

#include <cstdint>
#include <vector>

#include "database/model/TDBMDataBase.h"

int CollectRecordNumbers(TDBMDataBase &db, int inSortOrder, std::vector<uint32_t> &out);
