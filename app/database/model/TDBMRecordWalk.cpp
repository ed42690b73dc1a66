/*
 * Collects record numbers in a given sort order and accepts the list only when it is at least as
 * long as the database's own count.
 */
#include "database/model/TDBMRecordWalk.h"

#include "database/model/DBMCodes.h"
#include "database/model/TDBMBracket.h"

int CollectRecordNumbers(TDBMDataBase &db, int inSortOrder, std::vector<uint32_t> &out) {
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Without this, two short walks of 6 out of 10 would add up to 12 and pass.
        out.clear();
        TDBMReadBracket bracket(db);
        if (!bracket.IsOpen())
            return bracket.BeginResult();
        TDBMRecNum rec;
        for (int rc = db.GetFirstRecNum(rec, inSortOrder); rc == 0; rc = db.GetNextRecNum(rec, inSortOrder))
            out.push_back(rec.Get());
        const uint32_t count = db.GetRecordCount();
        if (int end = bracket.End())
            return end;
        if (out.size() >= count)
            return 0;
    }
    return kDBMWalkIncomplete;
}
