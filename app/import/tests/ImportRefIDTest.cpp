// Reference IDs given by the import: a reference without an ID gets the one the native
// database's reference-ID key proposes for its first author and year (or the next number),
// the same as the database handles give when a reference is copied.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "ImportTestEnv.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"

using namespace importtest;

namespace {

// Three references without IDs: two share author and year, so the second needs a letter.
const char kMedline[] = "PMID- 1\r\nDP  - 1999\r\nTI  - First.\r\nAU  - Smith JR\r\n\r\n"
                        "PMID- 2\r\nDP  - 1999\r\nTI  - Second.\r\nAU  - Smith JR\r\n\r\n"
                        "PMID- 3\r\nDP  - 2004\r\nTI  - Third.\r\n\r\n";

std::string Plain(const TDBMString &s) {
    TDBMString plain;
    s.GetPlainText(plain, 1, 0);
    return plain;
}

class ImportRefID : public ImportEnv {
protected:
    void SetUp() override {
        ImportEnv::SetUp();
        SetSharingMode(1);
        db = std::make_unique<TZorlDataBase>();
        db->SetPath(Path("Refs"));
        ASSERT_EQ(db->Create(TDBMDataBase::kReadWriteExclusive), 0);
        ASSERT_EQ(filter.Load(std::string(VL_TESTDATA) + "/../content/Import/" + kMedlineFilterFile), 0);
        WriteFile(Path("in.txt"), kMedline);
    }
    void TearDown() override {
        db.reset();
        ImportEnv::TearDown();
    }

    // The stored references, last imported first.
    std::vector<TDBMRecNum> NewestFirst() {
        std::vector<TDBMRecNum> recs;
        TDBMRecNum rec;
        for (int rc = db->GetFirstRecNum(rec, 0); rc == 0; rc = db->GetNextRecNum(rec, 0))
            recs.insert(recs.begin(), rec);
        return recs;
    }

    std::unique_ptr<TZorlDataBase> db;
    CCapService filter;
};

// Taking the references away newest first gives the key back the state in which the import
// asked it, so each stored ID must be what the key proposes again for that reference.
TEST_F(ImportRefID, ImportedIDsAreWhatTheKeyProposes) {
    for (int numeric : {0, 1}) {
        SCOPED_TRACE(numeric ? "numeric IDs" : "IDs from author and year");
        CCapParse parse;
        parse.fNumericRefIDs = numeric;
        ASSERT_EQ(parse.ImportFile(Path("in.txt"), &filter, db.get()), 0);
        ASSERT_EQ(parse.Imported(), 3);
        std::vector<std::string> ids;
        for (TDBMRecNum rec : NewestFirst()) {
            TDBMReference ref;
            ASSERT_EQ(db->ReadWholeReference(rec, ref), 0);
            const TDBMBaseRefFieldType *idValue = ref.GetField(TDBMReference::kFieldRefID);
            ASSERT_TRUE(idValue && !idValue->IsEmpty());
            std::string stored = Plain(static_cast<const TDBMBasicSimpKeyType *>(idValue)->GetText());
            TDBMString author;
            if (auto *authors =
                    dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(TDBMReference::kFieldAuthors)))
                if (authors->GetTerm(0))
                    author = authors->GetTerm(0)->GetText();
            std::string year;
            if (auto *date = dynamic_cast<TDBMPubDateType *>(ref.GetField(TDBMReference::kFieldPrimaryDate)))
                year = std::to_string(date->GetDate().GetYear());
            TDBMRecNum gone = rec;
            ASSERT_EQ(db->DeleteReference(gone), 0);
            TDBMBasicSimpKeyType proposed;
            if (numeric)
                db->GetZorlRefIDKey()->ProposeNumericIDOf(proposed);
            else
                db->GetZorlRefIDKey()->ProposeID(year, author, proposed);
            EXPECT_EQ(stored, Plain(proposed.GetText())) << Plain(author) << " " << year;
            ids.insert(ids.begin(), stored);
        }
        if (numeric)
            EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
        else
            EXPECT_EQ(ids, (std::vector<std::string>{"SMITH1999", "SMITH1999A", "ANON2004"}));
    }
}

} // namespace
