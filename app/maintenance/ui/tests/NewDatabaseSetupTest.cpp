// A new database takes every option it was created with: the definition of a database or of
// a definition file, the periodicals of a term list or of a database, the author and subject,
// and the sort order; and the record it starts from.
#include "MaintenanceDbFixture.h"

#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDBMDbDef.h"
#include "maintenance/ui/DefinitionImport.h"
#include "maintenance/ui/NewDatabaseSetup.h"

#include <fstream>

namespace {

class NewDatabaseSetupTest : public MaintenanceDbTest {
protected:
    void SetUp() override {
        MaintenanceDbTest::SetUp();
        auto a = OpenDb(base);
        a->GetDatabaseDef()->GetRefType(9)->SetLabel("Lab Notebook");
        a->GetDatabaseDef()->GetRefType(9)->GetField(4)->SetLabel("Bench");
        ASSERT_EQ(a->GetDatabaseDef()->Save(), 0);
        ASSERT_EQ(a->Close(), 0);
    }
    // The stored form of a database's definition.
    std::vector<uint8_t> DefinitionBytes(TDBMDataBase &db, const std::string &name) {
        const std::string file = scratch.Path(name + ".dump.def");
        EXPECT_EQ(ExportDefinitionFile(db, file), 0);
        return ReadAll(file);
    }
    // A freshly created database with the options applied; closed and opened again so that
    // only what reached the files counts.
    std::unique_ptr<TZorlDataBase> CreateWith(const std::string &name, const CNewDBOptions &options) {
        const std::string path = scratch.Path(name);
        {
            TZorlDataBase db;
            db.SetPath(path);
            EXPECT_EQ(db.Create(1), 0);
            EXPECT_EQ(ApplyNewDatabaseOptions(options, db, nullptr), 0);
            EXPECT_EQ(db.Close(), 0);
        }
        return OpenDb(path);
    }
    static bool HasPeriodical(TDBMDataBase &db, const std::string &name) {
        TDBMSimpKey *key = db.GetKey(TDBMDataBase::kKeyPeriodicals);
        TDBMString text(name);
        TDBMRecNum number;
        return key && key->FindTermTextEqual(text, number) == 0;
    }
};

TEST_F(NewDatabaseSetupTest, EveryOptionReachesTheNewDatabase) {
    const std::string list = scratch.Path("Medical.pst");
    std::ofstream(list) << "Journal of Tests\tJ Tests\nAnnals of Fixtures\tAnn Fix\n";
    CNewDBOptions options;
    options.author = "A. Curator";
    options.subject = "Bench work\nand fixtures";
    options.definitionSource = base;
    options.periodicalSource = list;
    const int32_t order[6] = {7, 0, 2, 1, 0, 1};
    std::copy(std::begin(order), std::end(order), options.sortOrder);

    auto created = CreateWith("Fresh", options);
    auto source = OpenDb(base);
    EXPECT_EQ(DefinitionBytes(*created, "fresh"), DefinitionBytes(*source, "source"));
    EXPECT_TRUE(HasPeriodical(*created, "Journal of Tests"));
    EXPECT_TRUE(HasPeriodical(*created, "Ann Fix"));
    std::string text;
    EXPECT_EQ(created->GetDatabaseAuthor(text), "A. Curator");
    EXPECT_EQ(created->GetDatabaseSubject(text), "Bench work\nand fixtures");
    int32_t stored[6] = {};
    created->GetStoredSortOrder(stored);
    EXPECT_TRUE(std::equal(std::begin(order), std::end(order), std::begin(stored)));

    // The other sources: a definition file and a database's periodicals.
    ASSERT_EQ(ExportDefinitionFile(*source, scratch.Path("Default.def")), 0);
    CNewDBOptions second;
    second.definitionSource = scratch.Path("Default.def");
    second.periodicalSource = scratch.Path("Fresh");
    created->Close();
    auto other = CreateWith("Second", second);
    EXPECT_EQ(DefinitionBytes(*other, "second"), DefinitionBytes(*source, "source"));
    EXPECT_TRUE(HasPeriodical(*other, "J Tests"));
    EXPECT_TRUE(HasPeriodical(*other, "Annals of Fixtures"));
}

TEST_F(NewDatabaseSetupTest, WithoutOptionsTheDatabaseKeepsItsOwnStart) {
    int32_t fresh[6] = {};
    {
        TZorlDataBase probe;
        probe.SetPath(scratch.Path("Plain0"));
        ASSERT_EQ(probe.Create(1), 0);
        probe.GetStoredSortOrder(fresh);
        probe.Close();
    }
    auto plain = CreateWith("Plain", CNewDBOptions{});
    int32_t stored[6] = {};
    plain->GetStoredSortOrder(stored);
    EXPECT_TRUE(std::equal(std::begin(fresh), std::end(fresh), std::begin(stored)));
    EXPECT_EQ(plain->GetDatabaseDef()->GetRefType(9)->GetLabel(),
              GetDefaultDatabaseDef()->GetRefType(9)->GetLabel());
    std::string text;
    EXPECT_EQ(plain->GetDatabaseAuthor(text), "");
}

TEST_F(NewDatabaseSetupTest, AFailingSourceIsToldAndTheOtherOptionsStillApply) {
    CNewDBOptions options;
    options.author = "Kept";
    options.definitionSource = scratch.Path("Nowhere");
    prompts->ExpectMessageBox("cannot be found. The database definiton will not be copied.", IDOK);
    TZorlDataBase db;
    db.SetPath(scratch.Path("Partial"));
    ASSERT_EQ(db.Create(1), 0);
    EXPECT_NE(ApplyNewDatabaseOptions(options, db, nullptr), 0);
    std::string text;
    EXPECT_EQ(db.GetDatabaseAuthor(text), "Kept");
    db.Close();
}

TEST_F(NewDatabaseSetupTest, TheStartingRecordTakesTheDefaultSortAndAnExistingDefaultDef) {
    const int32_t order[6] = {4, 1, 5, 0, 2, 1};
    const std::string def = scratch.Path("Default.def");
    CNewDBOptions without = NewDatabaseOptions(order, def);
    EXPECT_TRUE(without.definitionSource.empty());
    EXPECT_TRUE(std::equal(std::begin(order), std::end(order), std::begin(without.sortOrder)));
    WriteAll(def, {'d'});
    EXPECT_EQ(NewDatabaseOptions(order, def).definitionSource, def);
}

} // namespace
