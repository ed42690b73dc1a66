// A native scratch database for the term-list tests, whose UpdateReference can be made to
// fail at a chosen call, and a dump of its references and term groups to compare with.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TermGroups.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/ZorlTestReferences.h"

// Fails the n-th UpdateReference or UpdateReferenceForTerm (counting from 1) with the storage engine's write
// error.
class FailingDatabase : public TZorlDataBase {
public:
    int failAt = 0;
    int updates = 0;
    int UpdateReference(TDBMReference &ref) override {
        if (failAt && ++updates == failAt)
            return 11035;
        return TZorlDataBase::UpdateReference(ref);
    }
    int UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &term, int keyKind) override {
        if (failAt && ++updates == failAt)
            return 11035;
        return TZorlDataBase::UpdateReferenceForTerm(ref, term, keyKind);
    }
};

class TermListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSharingMode(1);
        fSavedMethod = gSortMethod;
        gSortMethod = 0;
        fDb = std::make_unique<FailingDatabase>();
        fDb->SetPath(fScratch.Path("Refs"));
        ASSERT_EQ(fDb->Create(1), 0);
    }
    void TearDown() override {
        fDb.reset();
        gSortMethod = fSavedMethod;
    }
    void Add(RefBuilder b) {
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
    }
    // Makes `forms` one group: the first form's term takes the others as synonyms (an empty
    // text leaves its slot free).
    void Group(int kind, const std::vector<std::string> &forms) { GroupTerms(*fDb->GetKey(kind), forms); }
    // Each reference's terms of `field` in record order ("a;b / c"), then each term group of
    // the key with its reference count ("a|b:2").
    std::string Dump(int kind, int field) {
        std::string out;
        TDBMRecNum rec;
        for (int rc = fDb->GetFirstRecNum(rec, 0); rc == 0; rc = fDb->GetNextRecNum(rec, 0)) {
            TDBMReference ref;
            TDBMRecNum r = rec;
            EXPECT_EQ(fDb->ReadWholeReference(r, ref), 0);
            std::vector<std::string> terms =
                field == 11 ? std::vector<std::string>{TextOf(ref, 11)} : TermsOf(ref, field);
            std::string line;
            for (const std::string &t : terms)
                line += (line.empty() ? "" : ";") + t;
            out += line + " / ";
        }
        out += "#";
        TDBMSimpKey *key = fDb->GetKey(kind);
        std::set<uint32_t> seen;
        for (int i = 0, count = key->GetTermCount(); i < count; ++i) {
            TDBMString text;
            TDBMRecNum n;
            EXPECT_EQ(key->GetTermTextAt(i, text, n), 0);
            if (!seen.insert(n.Get()).second)
                continue;
            TDBMSimpSynonyms group;
            EXPECT_EQ(key->GetSynonymsOfNumber(n, group), 0);
            std::string forms;
            for (int s = 0; s < group.GetSlotEnd(); ++s)
                if (auto &slot = group.GetSlot(s))
                    forms += (forms.empty() ? "" : "|") + std::string(slot->GetText());
            out += " " + forms + ":" + std::to_string(key->CountRecordsOfTermNumber(n));
        }
        return out;
    }

    ZorlScratch fScratch;
    std::unique_ptr<FailingDatabase> fDb;
    uint16_t fSavedMethod = 0;
};
