// The content installation's progress window on the headless window layer.
#include "ContentProgress.h"
#include "InstallerProfile.h"
#include "SetupTestSupport.h"
#include "ui_busycursor.h"
#include "ui_commonctrls.h"
#include "ui_context.h"

using namespace setup_test;

namespace {

// UiContext is reset on both sides of a test, so that state left there by one test is not seen by
// the next.
class ContentProgressTest : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        UiContext::Reset();
    }
    void TearDown() override {
        UiContext::Reset();
        TempTree::TearDown();
    }
    // Gives a bar's position and upper limit. A control that is missing or is no progress bar
    // gives {-1, -1}, which matches no expected pair, so the test fails there without using a null
    // pointer.
    static std::pair<int, int> Bar(CDialog &dlg, UINT id) {
        auto *bar = DynamicDowncast<CProgressCtrl>(dlg.GetDlgItem(id));
        int lower = 0, upper = 0;
        if (!bar)
            return {-1, -1};
        bar->GetRange(lower, upper);
        return {bar->GetPos(), upper};
    }
};

TEST_F(ContentProgressTest, ShowsEachSetsStepsAndTheSetsDone) {
    const std::string install = root + "/app/";
    const std::string staging = root + "/stage";
    std::filesystem::create_directories(staging);
    std::filesystem::create_directories(install + "Product-Support");
    // Only one of the five sets has an archive. The overall bar must still end at 5 of 5, so a set
    // with nothing to install counts as done too.
    WriteZip(install + "Product-Support/Styles.dat", {{"Styles/A.os", "a"}});
    const std::string ini = staging + "/Installer.ini";
    ASSERT_TRUE(WriteInstallerValue(ini, "INSTALLDIR", install));
    ASSERT_TRUE(WriteInstallerValue(ini, "MOVECONTENT", "0"));
    ASSERT_TRUE(WriteInstallerValue(ini, "UILevel", "5"));

    CContentProgressDlg dlg("Vellicor Setup");
    ASSERT_TRUE(dlg.IsWindow());
    EXPECT_FALSE(dlg.IsWindowVisible()); // nothing shown before the work starts
    EXPECT_EQ(Bar(dlg, kCtlOverallBar), std::make_pair(0, 5));
    EXPECT_EQ(dlg.GetWindowText(), "Vellicor Setup");

    EXPECT_EQ(InstallContentFiles(staging, root + "/shared", &dlg), 0);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(Bar(dlg, kCtlOverallBar), std::make_pair(5, 5));
    EXPECT_EQ(Bar(dlg, kCtlCurrentBar), std::make_pair(3, 3));
    EXPECT_EQ(dlg.GetDlgItemText(kCtlStatusText), "Cleaning up...");
    EXPECT_EQ(ReadText(install + "Styles/A.os"), "a");
    EXPECT_EQ(UiBusyCursorDepth(), 1) << "the wait cursor is on while the window is up";
}

TEST_F(ContentProgressTest, TheWaitCursorGoesWithTheWindow) {
    ASSERT_EQ(UiBusyCursorDepth(), 0);
    {
        // The inner block ends the dialog's life, so the destructor has run before the depth is
        // read again.
        CContentProgressDlg dlg("");
        EXPECT_EQ(UiBusyCursorDepth(), 1);
    }
    EXPECT_EQ(UiBusyCursorDepth(), 0);
}

TEST_F(ContentProgressTest, ASilentRunLeavesTheWindowAlone) {
    const std::string staging = root + "/stage";
    std::filesystem::create_directories(staging);
    // INSTALLDIR is left out as well, and the run is still expected to return 0.
    ASSERT_TRUE(WriteInstallerValue(staging + "/Installer.ini", "UILevel", "2"));
    CContentProgressDlg dlg("");
    EXPECT_EQ(InstallContentFiles(staging, root + "/shared", &dlg), 0);
    EXPECT_FALSE(dlg.IsWindowVisible());
    // The dialog was given an empty title and shows this caption; the silent run must not put
    // another in its place.
    EXPECT_EQ(dlg.GetWindowText(), "Dialog");
}

} // namespace
