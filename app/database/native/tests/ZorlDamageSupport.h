// Shared pieces of the damage tests: reading back what a damaged or rebuilt database shows.
#pragma once

#include <map>
#include <string>

#include "database/model/TDBMReference.h"
#include "database/native/TZorlDataBase.h"

// The references the index lists, by record number, with their IDs; empty when the open fails.
inline std::map<uint32_t, std::string> ReadReferences(const std::string &base, int &rc) {
    std::map<uint32_t, std::string> ids;
    TZorlDataBase db;
    db.SetPath(TDBMString(base));
    rc = db.Open(1);
    if (rc)
        return ids;
    TDBMReference ref;
    for (uint32_t n = 0, count = db.GetRecordCount(); n < count && rc == 0; ++n) {
        TDBMRecNum rec;
        db.SeekSortPosition(int(n), rec);
        if ((rc = db.ReadWholeReference(rec, ref)) != 0)
            break;
        if (auto *id = dynamic_cast<TDBMBasicSimpKeyType *>(ref.GetField(TDBMReference::kFieldRefID)))
            ids[rec.Get()] = id->GetText();
    }
    db.Close();
    return ids;
}
