// The progress dialog (percentage text never above 100%, Cancel reported once, owner
// disabled while it is up) and the Stop-button queue drain.
#include "CGenericProgressDlg.h"
#include "CProgressDlg.h"
#include "ShellTestEnv.h"
#include "ui_app.h"
#include "ui_frame.h"
#include "ui_input.h"

namespace {

class ProgressTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        owner = new CFrameWnd;
        ASSERT_TRUE(owner->CreateEx(0, "Frame", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect{0, 0, 400, 300}, nullptr, 0));
    }
    void TearDown() override {
        if (owner->IsWindow())
            owner->DestroyWindow();
        ShellTest::TearDown();
    }
    CFrameWnd *owner = nullptr;
};

struct StepCase {
    int low, high, step, steps;
    std::vector<std::string> texts;
};

TEST_F(ProgressTest, PercentTextFollowsTheStepsAndNeverPassesAHundred) {
    const StepCase cases[] = {
        {0, 4, 1, 4, {"25%", "50%", "75%", "100%"}},
        {0, 3, 2, 2, {"66%", "100%"}}, // the second step computes 133 and shows 100
        {10, 20, 5, 3, {"50%", "100%", "100%"}},
    };
    for (const StepCase &c : cases) {
        CGenericProgressDlg dlg(std::string("Working"));
        ASSERT_TRUE(dlg.Create(owner));
        dlg.SetRange(c.low, c.high);
        dlg.SetStep(c.step);
        std::vector<std::string> shown;
        for (int i = 0; i < c.steps; ++i) {
            dlg.StepIt();
            shown.push_back(dlg.GetDlgItemText(IDC_PROGRESS_PERCENT));
        }
        EXPECT_EQ(shown, c.texts) << c.low << ".." << c.high << " step " << c.step;
        dlg.DestroyWindow();
    }
}

TEST_F(ProgressTest, OwnerIsDisabledWhileTheDialogIsUp) {
    {
        CGenericProgressDlg dlg(std::string("Working"));
        ASSERT_TRUE(dlg.Create(owner));
        EXPECT_FALSE(owner->IsWindowEnabled());
        EXPECT_EQ(dlg.GetWindowText(), "Working");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PROGRESS_PERCENT), " 0 %");
    }
    EXPECT_TRUE(owner->IsWindowEnabled());
}

TEST_F(ProgressTest, CancelIsReportedOnceAndKeepsTheDialogOpen) {
    CGenericProgressDlg dlg(0u);
    ASSERT_TRUE(dlg.Create(owner));
    EXPECT_EQ(dlg.GetWindowText(), ""); // caption id 152 names no string
    EXPECT_EQ(dlg.CheckCancelled(), 0);
    dlg.ClickButton(IDCANCEL);
    dlg.ClickButton(IDCANCEL);
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_EQ(dlg.CheckCancelled(), 1);
    EXPECT_EQ(dlg.CheckCancelled(), 0);
}

TEST_F(ProgressTest, MnemonicKeys) {
    const std::pair<const char *, char> cases[] = {
        {"&Stop", 0}, {"S&top", 'T'}, {"Stop&", 0}, {"Stop", 0}, {"s&top", 'T'}};
    for (auto &[text, key] : cases)
        EXPECT_EQ(MnemonicOf(text), key) << text;
}

TEST_F(ProgressTest, StopButtonIsDetectedAmongQueuedInput) {
    CWnd button;
    ASSERT_TRUE(button.CreateEx(0, "Button", "S&top", WS_CHILD | WS_VISIBLE, CRect{}, owner, 1));
    EXPECT_FALSE(IsButtonActivated(nullptr, false));
    button.PostMessage(WM_KEYDOWN, 'X', 0);
    EXPECT_FALSE(IsButtonActivated(&button, false));
    button.PostMessage(WM_KEYDOWN, 'T', 0);
    EXPECT_TRUE(IsButtonActivated(&button, false));
    button.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsButtonActivated(&button, false));
    button.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(IsButtonActivated(&button, true));
    button.PostMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(IsButtonActivated(&button, false));
    EXPECT_FALSE(UiContext::Get().HasPostedMessages());
    button.DestroyWindow();
}

// The dialog with a Stop button: hidden for half a second, then shown unless nearly done;
// the main window is disabled while it lives and enabled again when no window will come.
class StopProgressTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        app = std::make_unique<CWinApp>("Vellicor");
        app->m_pMainWnd = owner;
    }
    void TearDown() override {
        app->m_pMainWnd = nullptr;
        app.reset();
        ProgressTest::TearDown();
    }
    std::unique_ptr<CWinApp> app;
};

TEST_F(StopProgressTest, ShownAfterHalfASecondAndTheMainWindowComesBack) {
    {
        CProgressDlg dlg(0, 10);
        EXPECT_FALSE(owner->IsWindowEnabled());
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_TRUE(dlg.SetProgress(1));
        EXPECT_FALSE(dlg.IsWindowVisible()); // not yet
        UiContext::Get().AdvanceClock(600);
        EXPECT_TRUE(dlg.SetProgress(1));
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_FALSE(owner->IsWindowEnabled());
        EXPECT_TRUE(dlg.SetProgress(10));
        EXPECT_EQ(dlg.GetPercentText(), "100%");
    }
    EXPECT_TRUE(owner->IsWindowEnabled());

    // Nearly done when the half second has passed: no window, and the main window is
    // enabled at once rather than left disabled with nothing to show.
    CProgressDlg quick(0, 10);
    EXPECT_TRUE(quick.SetProgress(9));
    UiContext::Get().AdvanceClock(600);
    EXPECT_TRUE(quick.SetProgress(9));
    EXPECT_FALSE(quick.IsWindowVisible());
    EXPECT_TRUE(owner->IsWindowEnabled());
}

TEST_F(StopProgressTest, StopAsksAndAnEmptyRangeIsComplete) {
    CProgressDlg dlg(0, 0);
    EXPECT_TRUE(dlg.SetProgress(0));
    EXPECT_EQ(dlg.GetPercentText(), "100%");
    prompts->ExpectMessageBox(CProgressDlg::kStopQuestion, IDNO);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(dlg.SetProgress(0)); // No: the work goes on
    prompts->ExpectMessageBox(CProgressDlg::kStopQuestion, IDYES);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(dlg.SetProgress(0));
    EXPECT_FALSE(dlg.SetProgress(0));
}

} // namespace
