// Definition import from a database and from a definition file, and the failures told.
#include "MaintenanceDbFixture.h"

#include "database/model/TDBMDefinition.h"
#include "maintenance/ui/DefinitionImport.h"

namespace {

class DefinitionImportTest : public MaintenanceDbTest {
protected:
    // Reads the definition held in memory by the open database, so a check sees what an import did
    // without a save and reopen. The type must exist, since the pointer is used unchecked.
    static std::string Label(TDBMDataBase &db, int type) {
        return db.GetDatabaseDef()->GetRefType(type)->GetLabel();
    }
};

TEST_F(DefinitionImportTest, FromADatabaseAndFromADefinitionFile) {
    {
        auto a = OpenDb(base);
        a->GetDatabaseDef()->GetRefType(9)->SetLabel("Lab Notebook");
        // The save is needed because the first import below reaches this database through its
        // path, and so finds only what was stored.
        ASSERT_EQ(a->GetDatabaseDef()->Save(), 0);
        EXPECT_EQ(ExportDefinitionFile(*a, scratch.Path("Default.def")), 0);
    }
    MakeDatabase(scratch.Path("B"), {});
    auto b = OpenDb(scratch.Path("B"));
    EXPECT_EQ(ImportDefinitionFile(base, *b, nullptr), 0);
    EXPECT_EQ(Label(*b, 9), "Lab Notebook");

    MakeDatabase(scratch.Path("C"), {});
    auto c = OpenDb(scratch.Path("C"));
    EXPECT_EQ(ImportDefinitionFile(scratch.Path("Default.def"), *c, nullptr), 0);
    EXPECT_EQ(Label(*c, 9), "Lab Notebook");
}

TEST_F(DefinitionImportTest, AMissingSourceOrADamagedFileIsToldAndChangesNothing) {
    auto db = OpenDb(base);
    const std::string before = Label(*db, 9);
    prompts->ExpectMessageBox("cannot be found. The database definiton will not be copied.", IDOK);
    EXPECT_NE(ImportDefinitionFile(scratch.Path("Nothing"), *db, nullptr), 0);

    WriteAll(scratch.Path("Broken.def"), {1, 2, 3});
    // Expected message boxes are queued before the call that raises them, one for each failure.
    prompts->ExpectMessageBox("could not be read", IDOK);
    EXPECT_NE(ImportDefinitionFile(scratch.Path("Broken.def"), *db, nullptr), 0);
    // The label was read before either failed import, so this one comparison covers the missing
    // source and the damaged file.
    EXPECT_EQ(Label(*db, 9), before);

    prompts->ExpectMessageBox("could not be written", IDOK);
    EXPECT_EQ(ExportDefinitionFile(*db, scratch.Path("no/such/folder/Default.def")), 12040);
}

TEST_F(DefinitionImportTest, TheSameFilesUnderAnotherPathAreTheDestinationItself) {
    auto db = OpenDb(base);
    db->GetDatabaseDef()->GetRefType(9)->SetLabel("Unsaved Change");
    // The extra "/./" makes the text differ from base while it still names the same files, so
    // comparing the two strings would not reveal the match.
    const std::string spelled = scratch.Dir() + "/./Refs";
    EXPECT_EQ(ImportDefinitionFile(spelled, *db, nullptr), 0);
    EXPECT_EQ(Label(*db, 9), "Unsaved Change"); // not overwritten by its own stored copy
}

} // namespace
