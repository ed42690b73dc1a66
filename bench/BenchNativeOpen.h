// A native database opened as the program opens every database: shared (sharing mode 2,
// access as allowed); a new one made for exclusive use first and then opened so.
#pragma once

#include <memory>
#include <string>

#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlEngine.h"

namespace vlbench {

// Opens the database at `base` as the program opens every database: shared.
inline std::unique_ptr<TZorlDataBase> OpenNativeShared(const std::string &base) {
    SetSharingMode(2);
    auto db = std::make_unique<TZorlDataBase>();
    db->SetPath(base);
    if (db->Open(TDBMDataBase::kAccessAsAllowed) != 0)
        return nullptr;
    return db;
}

// A new empty database at `base`, made and then opened shared as the program does.
inline std::unique_ptr<TZorlDataBase> NewNativeShared(const std::string &base) {
    SetSharingMode(1);
    {
        TZorlDataBase made;
        made.SetPath(base);
        made.DeleteFiles();
        if (made.Create(TDBMDataBase::kReadWriteExclusive) != 0 || made.Close() != 0)
            return nullptr;
    }
    return OpenNativeShared(base);
}

} // namespace vlbench
