// The upgrade question when an older native database is opened: cancel, leave in the
// current format (read only), convert in place or under a new name, and the refusals.
#include <filesystem>

#include "ShellAppSupport.h"
#include "database/access/CDBHDatabaseList.h"
#include "maintenance/ui/CVLDBDirectory.h"
#include "maintenance/ui/CVLDBDirectoryPanel.h"

namespace {

// These tests open an older native database through the app and check the result code, the access
// mode and what the list then holds. ScriptedUpgrade is both script and record: a test sets
// choice, newName or upgradeResult, calls Open, then reads asked, merged and upgraded.
// NeedsUpgrade is true for every database, so tests differ only in the answers given. The fixture
// hands the object to the app and keeps a plain pointer to it.
class ScriptedUpgrade : public CShellSubsystems {
public:
    bool NeedsUpgrade(TDBMDataBase &) override { return true; }
    bool IsOlderGeneration(TDBMDataBase &) override { return older; }
    bool LacksLateFields(TDBMDataBase &) override { return lateFields; }
    // Counts the call and still runs the real merge, so the late-fields test works on a definition
    // that was really merged.
    int MergeBuiltInDefinition(TDBMDataBase &db) override {
        ++merged;
        return CShellSubsystems::MergeBuiltInDefinition(db);
    }
    UpgradeChoice AskUpgrade(const std::string &name) override {
        ++asked;
        return choice;
    }
    // An empty newName plays a cancelled question: false comes back and path stays untouched. With
    // realNameQuestion set, the real dialog asks instead.
    bool AskUpgradeName(const std::string &name, CNewDBOptions &options, std::string &path) override {
        if (realNameQuestion)
            return CShellSubsystems::AskUpgradeName(name, options, path);
        if (newName.empty())
            return false;
        path = newName;
        return true;
    }
    // Converts nothing; it notes the target path and answers upgradeResult, where 0 lets the
    // opening go on and -1 plays a cancelled run.
    int RunUpgrade(TDBMDataBase &, const std::string &path) override {
        upgraded.push_back(path);
        return upgradeResult;
    }
    UpgradeChoice choice = kUpgradeLeave;
    bool older = true, lateFields = false, realNameQuestion = false;
    std::string newName;
    int upgradeResult = 0;
    int asked = 0, merged = 0;
    std::vector<std::string> upgraded;
};

class UpgradeTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        auto seam = std::make_unique<ScriptedUpgrade>();
        // Taken before the move below, which leaves seam empty; from then on the pointer is only
        // as good as the app's hold on the object.
        upgrade = seam.get();
        ASSERT_TRUE(StartApp(Options(), std::move(seam)));
        old = CopySample("Old");
    }
    int Open(int mode, int silent = 0) {
        COpenDatabaseRequest r{old, 3, silent, mode};
        int rc = app->OpenDatabaseFile(r);
        openedAt = r.path;
        return rc;
    }
    CDBHDatabase *Current() { return app->GetDatabaseList()->GetCurrentDatabase(); }
    ScriptedUpgrade *upgrade = nullptr;
    std::string old, openedAt;
};

TEST_F(UpgradeTest, SilentOpeningAsksNothing) {
    EXPECT_EQ(Open(2, 1), CZorlApp::kOpenOk);
    EXPECT_EQ(upgrade->asked, 0);
    // Mode 2 survives although choice is still kUpgradeLeave, which would have lowered it to 3 had
    // the question been put.
    EXPECT_EQ(Current()->GetAccessMode(), 2);
}

TEST_F(UpgradeTest, CancelOpensNothing) {
    upgrade->choice = CShellSubsystems::kUpgradeCancel;
    EXPECT_EQ(Open(1), CZorlApp::kOpenFailed);
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 0);
}

TEST_F(UpgradeTest, LeavingTheFormatOpensReadOnly) {
    EXPECT_EQ(Open(1), CZorlApp::kOpenOk);
    ASSERT_NE(Current(), nullptr);
    // Mode 1 was asked for; leaving the format lowers it to 3.
    EXPECT_EQ(Current()->GetAccessMode(), 3);
}

TEST_F(UpgradeTest, ConvertingNeedsExclusiveUse) {
    upgrade->choice = CShellSubsystems::kUpgradeConvert;
    // newName is empty here, so a cancelled name would give kOpenFailed as well; the expected
    // message is what tells this refusal apart.
    prompts->ExpectMessageBox("Open the database with [Read-Write Exclusive] Access rights", IDOK);
    EXPECT_EQ(Open(2), CZorlApp::kOpenFailed);
    EXPECT_TRUE(upgrade->upgraded.empty());
}

TEST_F(UpgradeTest, ANewNameThatExistsIsRefusedWithResult1) {
    std::string taken = CopySample("Taken");
    upgrade->choice = CShellSubsystems::kUpgradeConvert;
    upgrade->newName = taken;
    // Read before Open so that the comparison below shows the refused conversion left the source
    // file alone.
    auto before = std::filesystem::last_write_time(old + ".vld");
    prompts->ExpectMessageBox("The database " + taken + " already exists and cannot be overwritten.", IDOK);
    EXPECT_EQ(Open(1), CZorlApp::kOpenRenameExists);
    EXPECT_TRUE(upgrade->upgraded.empty());
    EXPECT_EQ(std::filesystem::last_write_time(old + ".vld"), before);
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 0);
}

TEST_F(UpgradeTest, ConvertingUnderANewNameCopiesAndOpensTheCopy) {
    upgrade->choice = CShellSubsystems::kUpgradeConvert;
    upgrade->newName = root + "/dbs/New";
    EXPECT_EQ(Open(1), CZorlApp::kOpenOk);
    // The run receives the new path, not the old one.
    EXPECT_EQ(upgrade->upgraded, std::vector<std::string>{root + "/dbs/New"});
    EXPECT_TRUE(std::filesystem::exists(old + ".vld"));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetPathString(), root + "/dbs/New");
    EXPECT_EQ(Current()->GetAccessMode(), 1);
}

TEST_F(UpgradeTest, ACancelledUpgradeOpensNothing) {
    upgrade->choice = CShellSubsystems::kUpgradeConvert;
    // Naming the database itself means converting in place, so it isn't refused as an existing
    // name the way Taken is.
    upgrade->newName = old;
    upgrade->upgradeResult = -1;
    EXPECT_EQ(Open(1), CZorlApp::kOpenFailed);
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 0);
}

TEST_F(UpgradeTest, ADatabaseThatOnlyLacksTheLateFieldsGetsThemWithoutTheUpgradeRun) {
    upgrade->choice = CShellSubsystems::kUpgradeConvert;
    // newName stays empty, so a name question would have answered false and ended the opening;
    // kOpenOk shows that none came.
    upgrade->older = false;
    upgrade->lateFields = true;
    EXPECT_EQ(Open(1), CZorlApp::kOpenOk);
    EXPECT_TRUE(upgrade->upgraded.empty()); // no name asked, no word index built
    EXPECT_EQ(upgrade->merged, 1);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetPathString(), old);
    EXPECT_EQ(Current()->GetAccessMode(), 1);
}

TEST_F(UpgradeTest, TheNameIsAskedInTheNewDatabaseDialogWhichGuardsTheDatabaseItself) {
    upgrade->choice = CShellSubsystems::kUpgradeConvert;
    upgrade->realNameQuestion = true;
    // Cancelling the name opens nothing.
    prompts->ExpectFile({false, {}}, "New Vellicor Database");
    EXPECT_EQ(Open(1), CZorlApp::kOpenFailed);
    EXPECT_TRUE(upgrade->upgraded.empty());
    // Checked after the cancelled and the accepted naming alike, because this state outlives the
    // dialog.
    EXPECT_FALSE(UpgradeTargetNaming.active);

    // The database's own name is taken once the person agrees to overwrite it.
    prompts->ExpectFile({true, {old + ".vld"}}, "New Vellicor Database");
    prompts->ExpectMessageBox("This will overwrite the existing database", IDOK);
    prompts->ExpectDialog(CVLDBDirectoryPanel::kAdvancedTemplate, [](CDialog &d) { d.ClickButton(IDOK); });
    EXPECT_EQ(Open(1), CZorlApp::kOpenOk);
    // The dialog picked old + ".vld", but the run gets the path without the extension.
    EXPECT_EQ(upgrade->upgraded, std::vector<std::string>{old});
    EXPECT_FALSE(UpgradeTargetNaming.active);
    EXPECT_EQ(Current()->GetPathString(), old);
}

} // namespace
