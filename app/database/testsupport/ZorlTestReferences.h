// Shared pieces of the native reference tests: an open scratch database and small builders
// of references.
#pragma once

#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CLanguageSort.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/testsupport/ZorlTestSupport.h"

// A new native database, open for exclusive use, with byte-wise collation so orders are
// predictable.
class ZorlOpenDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        SetSharingMode(1);
        fSavedMethod = gSortMethod;
        gSortMethod = 0;
        fBase = fScratch.Path("Refs");
        fDb = std::make_unique<TZorlDataBase>();
        fDb->SetPath(fBase);
        ASSERT_EQ(fDb->Create(1), 0);
    }
    void TearDown() override {
        fDb.reset();
        gSortMethod = fSavedMethod;
    }
    void Reopen() {
        ASSERT_EQ(fDb->Close(), 0);
        OpenAfresh();
    }
    // Opens the database at fBase in a new object, the old one closed or dropped before.
    void OpenAfresh() {
        fDb = std::make_unique<TZorlDataBase>();
        fDb->SetPath(fBase);
        ASSERT_EQ(fDb->Open(1), 0);
    }

    ZorlScratch fScratch;
    std::string fBase;
    std::unique_ptr<TZorlDataBase> fDb;
    uint16_t fSavedMethod = 0;
};

// Builder of a generic reference (type 33).
struct RefBuilder {
    TDBMReference ref{TDBMDataBase::kGenericType};

    RefBuilder &Id(const std::string &id) {
        auto label = std::make_unique<TDBMRefLabelType>();
        label->SetText(TDBMString(id));
        ref.SetField(2, std::move(label));
        return *this;
    }
    RefBuilder &Title(const std::string &title) {
        ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(title)));
        return *this;
    }
    RefBuilder &Terms(int field, const std::vector<std::string> &terms) {
        auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
        for (const std::string &t : terms)
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString(t)));
        ref.SetField(field, std::move(list));
        return *this;
    }
    RefBuilder &Authors(const std::vector<std::string> &a) { return Terms(4, a); }
    RefBuilder &Keywords(const std::vector<std::string> &k) { return Terms(7, k); }
    RefBuilder &Year(int year, const std::string &note = "") {
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate d;
        d.SetYearWithCentury(int16_t(year), 0);
        if (!note.empty())
            d.SetOtherInfo(note.c_str());
        date->SetDate(d);
        ref.SetField(5, std::move(date));
        return *this;
    }
    RefBuilder &Journal(const std::string &name) {
        auto j = std::make_unique<TDBMJournalType>();
        j->SetText(TDBMString(name));
        ref.SetField(11, std::move(j));
        return *this;
    }
    RefBuilder &Text(int field, const std::string &text) {
        ref.SetField(field, std::make_unique<TDBMStrFieldType>(TDBMString(text)));
        return *this;
    }
};

// Deletes one of the keywords in `present`, chosen with `random`, from the keyword key and
// from `present`.
inline void DeleteRandomKeyword(TDBMSimpKey *key, std::mt19937 &random, std::set<std::string> &present) {
    auto victim = std::next(present.begin(), long(random() % present.size()));
    TDBMString t(*victim);
    TDBMRecNum n;
    ASSERT_EQ(key->FindTermTextEqual(t, n), 0) << *victim;
    ASSERT_EQ(key->DeleteTermNumber(n), 0) << *victim;
    present.erase(victim);
}

inline std::string TextOf(const TDBMReference &ref, int field) {
    std::string out;
    if (const TDBMBaseRefFieldType *v = ref.GetField(field))
        v->GetPlainText(out);
    return out;
}

inline std::vector<std::string> TermsOf(const TDBMReference &ref, int field) {
    std::vector<std::string> out;
    if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(field)))
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *t = list->GetTerm(i))
                out.push_back(t->GetText());
    return out;
}

// The titles of every reference of `db`, in the order of its sort order (key 1).
inline std::vector<std::string> TitlesInSortOrder(TDBMDataBase &db) {
    std::vector<std::string> out;
    TDBMRecNum rec;
    for (int r = db.GetFirstRecNum(rec, 1); r == 0; r = db.GetNextRecNum(rec, 1)) {
        TDBMReference ref;
        if (db.ReadWholeReference(rec, ref) == 0)
            out.push_back(TextOf(ref, 3));
    }
    return out;
}
