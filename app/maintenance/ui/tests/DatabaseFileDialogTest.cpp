// The database file dialog: filters by kind mask, the base paths and kinds it hands back,
// the name checks that keep it open, and the upgrade target's overwrite question.
#include "MaintenanceDbFixture.h"

#include "maintenance/ui/CVLDBDirectory.h"

namespace {

class DatabaseFileDialogTest : public MaintenanceDbTest {
protected:
    void TearDown() override {
        UpgradeTargetNaming = {};
        MaintenanceDbTest::TearDown();
    }
};

TEST(DatabaseFileDialog, TheMaskChoosesFiltersAndTheFirstOneTheKind) {
    CVLDBDirectory all(true, 1120, false, 0);
    EXPECT_EQ(all.GetKind(), 0);
    EXPECT_EQ(all.DefaultExtension(), "");
    EXPECT_EQ(all.Filter().rfind("Database (*.VLD;vellicor1.dat;*.TDT;*.QVL)", 0), 0u);
    all.SelectFilter(4);
    EXPECT_EQ(all.GetKind(), 6);
    EXPECT_EQ(all.DefaultExtension(), "tdt");

    CVLDBDirectory native(true, 1121, false, dbfiles::kMaskNative);
    EXPECT_EQ(native.Filter(), "VL Databases (*.VLD)|*.VLD|");
    EXPECT_EQ(native.GetKind(), 3);
    EXPECT_EQ(native.DefaultExtension(), "vld");
    EXPECT_EQ(native.Title(), "Open Vellicor Database");

    CVLDBDirectory xml(true, 0, false, 0, "Open");
    EXPECT_TRUE(xml.IsXmlMode());
    EXPECT_TRUE(xml.CheckNames({"/any/thing.txt"}));
}

TEST(DatabaseFileDialog, ChosenFilesGiveTheirBasePathAndKind) {
    struct Case {
        const char *path;
        bool named;
        const char *base;
        int kind;
    } cases[] = {
        {"/C/Data/Papers.vl/vellicor1.dat", true, "/C/Data/Papers", 1},
        {"/C/Data/Papers/vellicor1.dat", false, "", 1},
        {"/data/my.refs/Library.VLD", true, "/data/my.refs/Library", 3},
        {"/data/Lib.qvl", true, "/data/Lib.qvl", 5},
        {"/data/Db.tdt", true, "/data/Db.tdt", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CVLDBDirectory dlg(true, 1120, false, 0);
        std::string path = c.path;
        EXPECT_EQ(dlg.Run(path), c.named);
        EXPECT_EQ(dlg.GetKind(), c.kind);
        if (c.named) {
            EXPECT_EQ(path, c.base);
        }
    }
    std::string out;
    int access = 0;
    EXPECT_EQ(BrowseForDatabaseFilesEx(out, 1120, &access, false, "/x/Refs.tdt"), 6);
    EXPECT_EQ(out, "/x/Refs.tdt");
    EXPECT_EQ(access, 2);
    EXPECT_EQ(BrowseForDatabaseFilesEx(out, 1120, &access, false, "/x/Refs"), 3);
}

TEST_F(DatabaseFileDialogTest, OpenModeTakesSeveralDatabasesAndRefusesOtherFiles) {
    const std::string other = scratch.Path("Other");
    prompts->ExpectFile({true, {scratch.Path("notes.txt")}}, "Open Vellicor Database");
    prompts->ExpectMessageBox("notes.txt is not a valid database!", IDOK);
    prompts->ExpectFile({true, {base + ".vld", other + ".VLD"}}, "Open Vellicor Database");
    std::string out;
    int access = 0;
    EXPECT_EQ(BrowseForDatabaseFiles(out, 1120, &access, true), 3);
    EXPECT_EQ(out, base + "\"" + other + "\"");
    EXPECT_EQ(access, 1); // "Read-Write Exclusive" unless chosen otherwise

    prompts->ExpectFile({false, {}});
    EXPECT_EQ(BrowseForDatabaseFiles(out, 1120, nullptr, false), 0);
    EXPECT_EQ(out, "");
}

TEST_F(DatabaseFileDialogTest, NewModeRefusesAnExistingDatabaseUnlessItIsAnUpgradeTarget) {
    prompts->ExpectFile({true, {base + ".vld"}}, "New Vellicor Database");
    prompts->ExpectMessageBox("already exists and cannot be overwritten", IDOK);
    prompts->ExpectFile({true, {scratch.Path("Fresh.vld")}}, "New Vellicor Database");
    std::string out;
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122), 1);
    EXPECT_EQ(out, scratch.Path("Fresh"));

    UpgradeTargetNaming.active = true;
    UpgradeTargetNaming.currentPath = base;
    prompts->ExpectFile({true, {base + ".vld"}});
    prompts->ExpectMessageBox("This will overwrite the existing database", IDCANCEL);
    prompts->ExpectFile({true, {base + ".VLD"}});
    prompts->ExpectMessageBox("This will overwrite the existing database", IDOK);
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122), 1);
    EXPECT_EQ(out, base);
    EXPECT_FALSE(UpgradeTargetNaming.differentName);

    prompts->ExpectFile({true, {scratch.Path("Elsewhere.vld")}});
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122), 1);
    EXPECT_TRUE(UpgradeTargetNaming.differentName);
    EXPECT_EQ(UpgradeTargetNaming.chosenPath, scratch.Path("Elsewhere"));
}

} // namespace
