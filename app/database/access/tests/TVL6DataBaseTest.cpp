// A database of the previous native format read and written through the generic
// database interface: definition, references, record walk and the seven keys.
#include "database/access/TVL6DataBase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "foreign/legacy/LegacyCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace legacy;

namespace {

class PreviousFormatDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("vl-vl6db-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "Refs").string();
        const Vl6Definitions defs = Vl6Definitions::standard();
        ASSERT_EQ(Vl6Database::create(TVL6DataBase::FolderOf(path), &defs), kOk);
        db = CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
        ASSERT_TRUE(db);
        db->SetPath(TDBMString(path));
        ASSERT_EQ(db->Open(TDBMDataBase::kReadOnly), 0);
    }
    void TearDown() override {
        db.reset();
        std::filesystem::remove_all(dir);
    }

    uint32_t Add(const std::string &title, std::vector<std::string> authors, const std::string &journal,
                 int16_t year) {
        TDBMReference ref(1);
        ref.SetField(3, std::make_unique<TDBMStrFieldType>(TDBMString(title)));
        auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
        for (std::size_t i = 0; i < authors.size(); ++i)
            list->SetTerm(static_cast<int>(i),
                          std::make_unique<TDBMBasicSimpKeyType>(TDBMString(authors[i])));
        list->SetEmpty(authors.empty());
        ref.SetField(4, std::move(list));
        auto j = std::make_unique<TDBMJournalType>();
        j->SetText(TDBMString(journal));
        ref.SetField(11, std::move(j));
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate d;
        d.SetDate(0, 0, year);
        date->SetDate(d);
        ref.SetField(5, std::move(date));
        TDBMRecNum n;
        EXPECT_EQ(db->AddReference(n, ref), 0);
        return n.Get();
    }

    std::filesystem::path dir;
    std::string path;
    std::unique_ptr<TDBMDataBase> db;
};

} // namespace

TEST_F(PreviousFormatDatabase, ReferencesRoundTripAndWalk) {
    EXPECT_EQ(db->GetType(), TDBMDataBase::kKindPreviousFormat);
    EXPECT_TRUE(db->Exists(TDBMString(path)));
    EXPECT_FALSE(db->Exists(TDBMString((dir / "Other").string())));
    TDBMString name;
    EXPECT_EQ(db->GetDisplayName(name).GetString(), "Refs.vl");
    EXPECT_EQ(db->DeleteFiles(), kVL6NotFound);
    TDBMDatabaseDef *def = db->GetDatabaseDef();
    ASSERT_TRUE(def && def->GetRefType(1));
    EXPECT_EQ(def->GetRefType(1)->GetLabel(), "Journal Article");
    ASSERT_TRUE(def->GetRefType(1)->GetField(4));
    EXPECT_EQ(def->GetRefType(1)->GetField(4)->GetValueKind(), 3);

    const uint32_t a = Add("First", {"Smith, J.", "Jones, A."}, "Nature", 1999);
    const uint32_t b = Add("Second", {"Jones, A."}, "J. Biol. Chem.", 2001);
    EXPECT_EQ(db->GetRecordCount(), 2u);

    TDBMReference ref;
    TDBMRecNum n(a);
    ASSERT_EQ(db->ReadWholeReference(n, ref), 0);
    EXPECT_EQ(ref.GetRefType(), 1);
    std::string text;
    ref.GetField(3)->GetPlainText(text);
    EXPECT_EQ(text, "First");
    auto *authors = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(4));
    ASSERT_TRUE(authors);
    EXPECT_EQ(authors->GetTerm(1)->GetText().GetString(), "Jones, A.");
    EXPECT_NE(authors->GetTerm(1)->GetTermNumber().Get(), 0u);
    auto *date = dynamic_cast<TDBMPubDateType *>(ref.GetField(5));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetDate().GetYear(), 1999);
    ASSERT_TRUE(ref.GetField(2));
    ref.GetField(2)->GetPlainText(text);
    EXPECT_EQ(text, "1"); // the first free ID

    // The walk visits as many records as the count says.
    std::vector<uint32_t> seen;
    TDBMRecNum r;
    for (int rc = db->GetFirstRecNum(r, 0); rc == 0; rc = db->GetNextRecNum(r, 0))
        seen.push_back(r.Get());
    EXPECT_EQ(seen.size(), db->GetRecordCount());
    EXPECT_NE(std::find(seen.begin(), seen.end(), b), seen.end());

    // Keys: authors, periodicals, years and IDs.
    TDBMSimpKey *key = db->GetKey(TDBMDataBase::kKeyPrimaryAuthors);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetTermCount(), 2);
    TDBMString term("jones, a.");
    TDBMRecNum termNumber;
    ASSERT_EQ(key->FindTermTextEqual(term, termNumber), 0);
    EXPECT_EQ(term.GetString(), "Jones, A.");
    TDBMRecNum posted;
    std::vector<uint32_t> postings;
    for (int rc = key->GetFirstRecordOfTermNumber(termNumber, posted); rc == 0;
         rc = key->GetNextRecordOfTermNumber(termNumber, posted))
        postings.push_back(posted.Get());
    EXPECT_EQ(postings.size(), 2u);
    int position = -1;
    ASSERT_EQ(key->FindTermText(TDBMString("S"), position), 0);
    EXPECT_EQ(position, 1);
    TDBMSimpKey *journals = db->GetKey(TDBMDataBase::kKeyPeriodicals);
    TDBMString jt("nature");
    ASSERT_EQ(journals->FindTermTextEqual(jt, termNumber), 0);
    EXPECT_EQ(jt.GetString(), "Nature");
    TDBMSimpKey *years = db->GetKey(TDBMDataBase::kKeyYears);
    EXPECT_EQ(years->GetTermCount(), 2);
    TDBMSimpKey *ids = db->GetKey(TDBMDataBase::kKeyRefIDs);
    EXPECT_EQ(ids->GetTermCount(), 2);
    TDBMString id;
    ASSERT_EQ(ids->GetTermTextAt(1, id, termNumber), 0);
    EXPECT_EQ(id.GetString(), "2");
    EXPECT_EQ(termNumber.Get(), b);

    // Update and delete, then see it all again after reopening.
    ref.SetField(3, std::make_unique<TDBMStrFieldType>(TDBMString("First, revised")));
    ASSERT_EQ(db->UpdateReference(ref), 0);
    TDBMRecNum gone(b);
    ASSERT_EQ(db->DeleteReference(gone), 0);
    ASSERT_EQ(db->Close(), 0);
    ASSERT_EQ(db->Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_EQ(db->GetRecordCount(), 1u);
    EXPECT_EQ(db->GetKey(TDBMDataBase::kKeyPrimaryAuthors)->GetTermCount(), 2);
    TDBMReference back;
    ASSERT_EQ(db->ReadWholeReference(n, back), 0);
    back.GetField(3)->GetPlainText(text);
    EXPECT_EQ(text, "First, revised");
    TDBMRecNum missing(b);
    EXPECT_NE(db->ReadWholeReference(missing, back), 0);
}

TEST(PreviousFormatDatabaseOpen, MissingFilesAreAnEngineError) {
    auto db = CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
    db->SetPath(TDBMString("/nonexistent/Refs"));
    EXPECT_EQ(db->Open(TDBMDataBase::kReadOnly), kVL6ErrorBase + kFilesMissing);
    EXPECT_FALSE(db->IsOpen());
}
