// The Web Publisher sheet on the headless window layer: the Databases page's limits and
// withdrawals, the Display page's field checks, and Apply's port check and service question.
#include "CWPDlg.h"

#include "WPPortList.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

namespace {

using namespace vl::brisklet;
namespace wp = vl::webpublish;

// Keeps just the last position it was given. Wait returns at once and Cancelled is constantly
// false, so work run against it neither spends real time nor takes a cancel path.
class NoProgress : public IServerProgress {
public:
    void BeginModal(int, int, int, const std::string &) override {}
    void StepIt() override {}
    void SetPos(int p) override { pos = p; }
    int GetPos() const override { return pos; }
    bool Cancelled() const override { return false; }
    void Wait(int) override {}
    void Close() override {}
    int pos = 0;
};

// Each test writes the stored settings first, then calls Run, and reads the settings back after
// the sheet has closed. The open, service, events and owner members are the world the sheet sees
// through Services.
class SheetTest : public wptest::WebPublisherTest {
protected:
    SheetTest() {
        UiContext::Reset();
        // The clock is switched to manual after the reset, so timers depend on the test and not on
        // elapsed time.
        UiContext::Get().UseManualClock();
        prompts = &UiContext::Get().UseScriptedPrompts();
        // A prompt that doesn't match the script becomes a non-fatal test failure, so the rest of
        // the test still runs and reports.
        prompts->SetFailureHandler([](const std::string &w) { ADD_FAILURE() << w; });
    }
    ~SheetTest() override {
        // The check for expected prompts that never came has to precede Reset, because prompts
        // points at an object obtained from the context being reset.
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Reset();
    }
    // The lambdas capture the fixture and read open and owner when called, not when the services
    // are built. A test may therefore set both at any time before the sheet asks, but the sheet
    // must not outlive the fixture.
    SheetServices Services() {
        SheetServices s;
        s.host.openDatabases = [this] { return open; };
        s.host.outputStyles = [] { return std::vector<std::string>{"APA", "Vancouver"}; };
        s.service = &service;
        // The hooks are filled by position: three that log their call, then the one that answers
        // whether this user owns the service.
        s.hooks = {[this] { events.push_back("stop-all"); }, [this] { events.push_back("start-web-server"); },
                   [this] { events.push_back("stop-instance"); }, [this] { return owner; }};
        // Logged under its own text, so a test can tell this call from the "stop-instance" hook.
        s.stopServiceInstance = [this] { events.push_back("pid-file stop"); };
        s.progress = [] { return std::make_unique<NoProgress>(); };
        return s;
    }
    // Runs the sheet modally with the driver.
    void Run(const std::function<void(CWPDlg &)> &driver) {
        // A new sheet is built for each call, so settings must be written before Run. The
        // expectation is registered before DoModal, which hands the running dialog to the driver;
        // the cast holds because that dialog is this sheet. The driver has to press the button
        // that closes it.
        CWPDlg sheet(Services());
        prompts->ExpectDialogClass("CWPDlg", [&](CDialog &d) { driver(static_cast<CWPDlg &>(d)); });
        sheet.DoModal();
    }
    static CListBox *List(CWPDlg &s) {
        return DynamicDowncast<CListBox>(s.Databases().GetDlgItem(idc::kPublishedList));
    }
    static CComboBox *Combo(CWPDlg &s) {
        return DynamicDowncast<CComboBox>(s.Databases().GetDlgItem(idc::kDbCombo));
    }

    UiScriptedPrompts *prompts = nullptr;
    std::vector<OpenDatabase> open;
    CFakeServiceControl service;
    // Calls in the order they arrived, which lets a test look at the last one or search for one.
    std::vector<std::string> events;
    bool owner = true;
};

// Fills slots 0 to 14, the full fifteen, and then tries to add one more from the combo box.
TEST_F(SheetTest, ASixteenthDatabaseIsRefused) {
    for (int i = 0; i < 15; ++i)
        wp::WriteProfileString(wp::Numbered(wp::value::kPublishedDb, i), "/refs/db" + std::to_string(i));
    // The combo entry is stored as a path with its extension but is found below under the bare
    // name "extra".
    wp::WriteProfileString(wp::Numbered(wp::value::kDbCombo, 0), "/refs/extra.vld");
    Run([&](CWPDlg &s) {
        // A failed ASSERT here leaves the driver lambda, not the whole test, so the check after
        // Run is still made.
        ASSERT_EQ(List(s)->GetCount(), 15);
        Combo(s)->SetCurSel(Combo(s)->FindStringExact(-1, "extra"));
        // The answer has to be scripted before the click, because the message box is raised and
        // answered inside ClickButton.
        prompts->ExpectMessageBox("No more than 15 databases", IDOK);
        s.Databases().ClickButton(idc::kAdd);
        EXPECT_EQ(List(s)->GetCount(), 15);
        s.PressButton(PSBTN_CANCEL);
    });
    // New databases go in at the front, so slot 0 is where a wrongly accepted sixteenth entry
    // would show.
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kPublishedDb, 0)), "/refs/db0");
}

TEST_F(SheetTest, AddingPublishesAtTheFrontAndAnExclusiveDatabaseIsRefused) {
    wp::WriteProfileString(wp::Numbered(wp::value::kPublishedDb, 0), "/refs/old");
    // Apart from the name, the entries differ in the last flag: it is true for Locked.vld, the one
    // Add refuses.
    open = {{"/refs/Mine.vld", true, false}, {"/refs/Locked.vld", true, true}};
    Run([&](CWPDlg &s) {
        Combo(s)->SetCurSel(Combo(s)->FindStringExact(-1, "Locked.vld"));
        prompts->ExpectMessageBox("cannot be setup for Web publishing access", IDOK);
        s.Databases().ClickButton(idc::kAdd);
        EXPECT_EQ(List(s)->GetCount(), 1);
        Combo(s)->SetCurSel(Combo(s)->FindStringExact(-1, "Mine.vld"));
        s.Databases().ClickButton(idc::kAdd);
        s.Databases().ClickButton(idc::kAdd); // already published: no change
        EXPECT_EQ(List(s)->GetCount(), 2);
        // The new entry stands before "old", and the list shows it without folder or extension.
        EXPECT_EQ(List(s)->GetText(0), "Mine");
        s.PressButton(PSBTN_OK);
    });
    // The stored path loses its extension: "/refs/Mine.vld" is saved as "/refs/Mine", and the
    // earlier "/refs/old" moves from slot 0 to slot 1.
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kPublishedDb, 0)), "/refs/Mine");
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kPublishedDb, 1)), "/refs/old");
    // Pressing OK ends with the stopServiceInstance callback; nothing is logged after it.
    EXPECT_EQ(events.back(), "pid-file stop");
}

// With db0, db1 and db2 listed, rows 0 and 2 are removed. The selection is worked off from the
// end, so db2 lands in censored slot 0 and db0 in slot 1.
TEST_F(SheetTest, RemovingTwoStoresTwoCensoredEntriesLastFirst) {
    for (int i = 0; i < 3; ++i)
        wp::WriteProfileString(wp::Numbered(wp::value::kPublishedDb, i), "/refs/db" + std::to_string(i));
    Run([&](CWPDlg &s) {
        List(s)->SetSel(0, TRUE);
        List(s)->SetSel(2, TRUE);
        s.Databases().ClickButton(idc::kRemove);
        EXPECT_EQ(List(s)->GetCount(), 1);
        s.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(wp::ProfileNumber(wp::value::kCensoredCount), 2u);
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kCensoredDb, 0)), "/refs/db2");
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kCensoredDb, 1)), "/refs/db0");
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kPublishedDb, 0)), "/refs/db1");
    // The remaining db1 moves up to slot 0, and its former slot must read as empty, or db1 would
    // be published twice.
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kPublishedDb, 1)), "");
}

TEST_F(SheetTest, ClearingIncludeLinkDisablesTheFieldChecks) {
    Run([&](CWPDlg &s) {
        s.SetActivePage(1);
        CDisplayPanel &d = s.Display();
        d.CheckDlgButton(idc::kIncludeLink, 1);
        d.CheckDlgButton(idc::kShowEmpty, 1);
        // The boxes were set directly with CheckDlgButton, so the test asks for the update itself.
        // The later ClickButton needs no such call, which shows that the click handler does the
        // update.
        d.UpdateFieldChecks();
        EXPECT_TRUE(d.GetDlgItem(1011)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(idc::kEditOnly)->IsWindowEnabled());
        d.ClickButton(idc::kIncludeLink); // clears it
        // Covers the eight field checks 1011 to 1018, both ends included.
        for (UINT id = 1011; id <= 1018; ++id)
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_FALSE(d.GetDlgItem(idc::kEditOnly)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(idc::kReadAndEdit)->IsWindowEnabled());
        // The click also marks the sheet as changed, which makes Apply available.
        EXPECT_TRUE(s.IsApplyEnabled());
        s.PressButton(PSBTN_CANCEL);
    });
}

// The typed port 8090 is in the used-ports list. Modes 0 and 1 must refuse it and leave the
// profile alone, while mode 2 accepts it and saves.
TEST_F(SheetTest, ATakenPortIsRefusedBeforeAnythingIsSaved) {
    struct Case {
        int mode;
        bool refused;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case &c : cases) {
        // Adds the mode to failure messages, since the three cases share the same assertions.
        SCOPED_TRACE(c.mode);
        wp::WriteProfileString(wp::value::kPort, "8080");
        wp::WriteProfileNumber(wp::value::kServerMode, static_cast<uint32_t>(c.mode));
        // Mode 1 shows as such while this user runs the service.
        wp::WriteSharedNumber(wp::value::kServerMode, c.mode == 1 ? 1 : 0);
        // The list holds both the port already configured, 8080, and the one about to be typed,
        // 8090.
        wp::WriteSharedString(wp::value::kUsedPorts, "|8080|8090");
        // The cases share one settings store, so slot 0 is blanked and the event log cleared to
        // make the final checks speak for this case alone.
        wp::WriteProfileString(wp::Numbered(wp::value::kPublishedDb, 0), "");
        events.clear();
        open = {{"/refs/Mine.vld", true, false}};
        Run([&](CWPDlg &s) {
            Combo(s)->SetCurSel(Combo(s)->FindStringExact(-1, "Mine.vld"));
            s.Databases().ClickButton(idc::kAdd);
            s.SetActivePage(3);
            s.Configure().TypeInto(idc::kPort, "8090");
            if (c.refused) {
                prompts->ExpectMessageBox("This port is already in use", IDOK);
                s.PressButton(PSBTN_OK);
                EXPECT_TRUE(s.IsModalLoopRunning()) << "the sheet stays open";
                // After the refusal the sheet is still running, so it must be cancelled for
                // DoModal to return.
                s.PressButton(PSBTN_CANCEL);
            } else {
                s.PressButton(PSBTN_OK);
            }
        });
        EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kPublishedDb, 0)), c.refused ? "" : "/refs/Mine");
        // The instance is stopped exactly when the port was accepted, so a refusal comes before
        // that step too.
        EXPECT_EQ(std::find(events.begin(), events.end(), "pid-file stop") != events.end(), !c.refused);
    }
}

// Another user's service is running with its own shared database list. Answering No must still
// save this user's profile, but leave the shared values and the service untouched.
TEST_F(SheetTest, ANonOwnerAnsweringNoSavesTheProfileOnly) {
    owner = false;
    wp::WriteProfileNumber(wp::value::kServerMode, 1);
    wp::WriteSharedString(wp::value::kServiceId, "{OTHER}");
    wp::WriteSharedString(wp::Numbered(wp::value::kPublishedDb, 0), "/theirs/db");
    open = {{"/refs/Mine.vld", true, false}};
    service.status.state = ServiceState::Running;
    Run([&](CWPDlg &s) {
        Combo(s)->SetCurSel(Combo(s)->FindStringExact(-1, "Mine.vld"));
        s.Databases().ClickButton(idc::kAdd);
        s.SetActivePage(3);
        s.Configure().ClickButton(idc::kModeService);
        // This prompt depends on the setup above: owner is false, the shared id is someone else's,
        // and service mode is chosen on the page.
        prompts->ExpectMessageBox("already enabled by another user", IDNO);
        s.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(wp::ProfileString(wp::Numbered(wp::value::kPublishedDb, 0)), "/refs/Mine");
    EXPECT_EQ(wp::ReadSharedSoapValue(wp::Numbered(wp::value::kPublishedDb, 0)), "/theirs/db");
    EXPECT_TRUE(service.calls.empty()) << "the service is left alone";
    EXPECT_EQ(wp::ReadSharedSoapValue(wp::value::kServiceId), "{OTHER}");
}

TEST_F(SheetTest, HelpSitsAtTheLeftAndNamesThePage) {
    std::vector<std::string> log;
    // The sink is installed before the sheet runs because the Help press is observed only through
    // the log.
    UiContext::Get().SetLogSink([&](const std::string &line) { log.push_back(line); });
    Run([&](CWPDlg &s) {
        CWnd *help = s.GetDlgItem(IDHELP);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->IsWindowVisible());
        CRect rect;
        help->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, so the corner is converted to the sheet's client
        // area before its left offset of 6 is checked.
        CPoint topLeft{rect.left, rect.top};
        s.ScreenToClient(&topLeft);
        EXPECT_EQ(topLeft.x, 6);
        // The help topic follows the active page: page index 2 must log topic 131.
        s.SetActivePage(2);
        s.PressButton(PSBTN_HELP);
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string &l) { return l.find("topic 131") != std::string::npos; }),
              log.end());
}

TEST_F(SheetTest, CtrlClickOnTheLinkOpensIt) {
    std::vector<std::string> opened;
    Run([&](CWPDlg &s) {
        s.SetActivePage(3);
        CConfigPanel &c = s.Configure();
        // Replaces the opener with a recorder, so the test sees the addresses and starts no
        // browser.
        c.openUrl = [&](const std::string &url) { opened.push_back(url); };
        CWnd *link = c.GetDlgItem(idc::kLink);
        ASSERT_NE(link, nullptr);
        c.TypeInto(idc::kLink, "http://10.0.0.7:8080/vlwp");
        link->SendMessage(WM_LBUTTONUP, 0, 0);
        EXPECT_TRUE(opened.empty()) << "a click without Ctrl only edits";
        link->SendMessage(WM_LBUTTONUP, MK_CONTROL, 0);
        link->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        // The same Ctrl+click on a file address must add nothing: the two expected entries come
        // from the earlier Ctrl+click and the Enter key.
        c.TypeInto(idc::kLink, "file:///etc/passwd");
        link->SendMessage(WM_LBUTTONUP, MK_CONTROL, 0);
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"http://10.0.0.7:8080/vlwp", "http://10.0.0.7:8080/vlwp"}));
}

// The progress window of a server switch shows the application-starting cursor while it is
// up, whether it closes by the switch's end or by the person's Cancel.
TEST_F(SheetTest, ProgressWindowHoldsTheAppStartingCursorWhileUp) {
    // The depth is checked to be zero first, since the later counts of 1 and 0 only mean something
    // from that base.
    ASSERT_EQ(UiBusyCursorDepth(), 0);
    for (bool cancel : {false, true}) {
        CWPProgressDlg progress;
        progress.BeginModal(0, 45, 1, "Configuring Web Publisher Service.");
        EXPECT_EQ(UiBusyCursorShown(), UiBusyKind::AppStarting) << cancel;
        // A second BeginModal on an open window must not raise the depth to 2, or the single close
        // below would leave the cursor on.
        progress.BeginModal(0, 90, 1, "again"); // the same window: still one user
        EXPECT_EQ(UiBusyCursorDepth(), 1) << cancel;
        if (cancel)
            progress.OnCancel();
        else
            progress.Close();
        EXPECT_EQ(UiBusyCursorShown(), UiBusyKind::None) << cancel;
    }
    {
        // The inner scope destroys the window without Close or OnCancel, so giving back the cursor
        // is left to destruction.
        CWPProgressDlg progress;
        progress.BeginModal(0, 45, 1, "left open");
    }
    EXPECT_EQ(UiBusyCursorDepth(), 0) << "a window destroyed while up gives the cursor back";
}

} // namespace
