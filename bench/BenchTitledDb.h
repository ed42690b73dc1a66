// Native databases of generated references for the benchmarks that reach them through the
// access layer. In the titled one, reference N is titled "Title of reference N" and written
// by "AuthorK, A." (K = N % 100), so that an author search finds a known share of them.
#pragma once

#include "BenchFolder.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMFieldValues.h"

#include <memory>
#include <string>

namespace vlbench {

// Makes the native database at `path` with `count` generic references, reference i given
// its fields by fill(ref, i), in one write bracket, and closes it.
template <class Fill> void MakeNativeDatabase(const std::string &path, int count, Fill fill) {
    std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    db->SetPath(TDBMString(path));
    db->Create(TDBMDataBase::kReadWriteExclusive);
    {
        TDBMWriteBracket write(*db);
        for (int i = 0; i < count; ++i) {
            TDBMReference ref(TDBMDataBase::kGenericType);
            fill(ref, i);
            TDBMRecNum rec;
            db->AddReference(rec, ref);
        }
    }
    db->Close();
}

// Field 2, the label of a generated reference.
inline void SetLabel(TDBMReference &ref, const std::string &label) {
    auto id = std::make_unique<TDBMRefLabelType>();
    id->SetText(TDBMString(label));
    ref.SetField(2, std::move(id));
}

// A native database made as MakeNativeDatabase makes it, at "<name>" in a scratch folder
// of its own (`tag`), for a benchmark that reaches it through the access layer; removed
// with the folder.
struct ScratchNativeDatabase {
    ScratchFolder folder;
    std::string base; // the database's path without its ending
    template <class Fill>
    ScratchNativeDatabase(const std::string &tag, const std::string &name, int count, Fill fill)
        : folder(tag), base(folder.Path() + "/" + name) {
        RegisterNativeDatabaseAccess();
        MakeNativeDatabase(base, count, fill);
    }
};

// Makes the titled database at `path` with `count` references and closes it.
inline void MakeTitledNativeDatabase(const std::string &path, int count) {
    MakeNativeDatabase(path, count, [](TDBMReference &ref, int i) {
        ref.SetField(
            3, std::make_unique<TDBMFreeTextType>(TDBMString("Title of reference " + std::to_string(i))));
        auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
        authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Author" + std::to_string(i % 100) + ", A.")));
        ref.SetField(4, std::move(authors));
    });
}

} // namespace vlbench
