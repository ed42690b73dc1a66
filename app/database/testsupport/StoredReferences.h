// The number of references a native database on disk holds, read the way a second program
// would: the database opened read-only, its reference-ID index counted. For tests of
// programs that store references while the test watches.
#pragma once

#include <cstdint>
#include <string>

#include "database/native/TZorlDataBase.h"
#include "kf_engine.h"

namespace vltest {

// 0 when the database at `base` (path without extension) cannot be opened.
inline uint32_t StoredReferences(const std::string &base) {
    TZorlDataBase db;
    db.SetPath(TDBMString(base));
    if (db.Open(TDBMDataBase::kReadOnly) != 0)
        return 0;
    TZorlDataBase::UseEngine();
    return KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kRefID));
}

} // namespace vltest
