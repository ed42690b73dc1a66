// A native database of generated references for the benchmarks that reach it through the
// access layer: reference N is titled "Title of reference N" and written by "AuthorK, A."
// (K = N % 100), so that an author search finds a known share of them.
#pragma once

#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMFieldValues.h"

#include <memory>
#include <string>

namespace vlbench {

// Makes the database at `path` with `count` such references and closes it.
inline void MakeTitledNativeDatabase(const std::string &path, int count) {
    std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    db->SetPath(TDBMString(path));
    db->Create(TDBMDataBase::kReadWriteExclusive);
    {
        TDBMWriteBracket write(*db);
        for (int i = 0; i < count; ++i) {
            TDBMReference ref(TDBMDataBase::kGenericType);
            ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Title of reference " + std::to_string(i))));
            auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
            authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Author" + std::to_string(i % 100) + ", A.")));
            ref.SetField(4, std::move(authors));
            TDBMRecNum rec;
            db->AddReference(rec, ref);
        }
    }
    db->Close();
}

} // namespace vlbench
