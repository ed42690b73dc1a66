// A scripted run of a small program on the window layer: two document templates in an
// MDI frame, command routing and update states, a dialog with failing validation,
// message boxes, a property sheet, and timers.
#include "AgeDialog.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_doctemplate.h"
#include "ui_dump.h"
#include "ui_grid.h"
#include "ui_gridwnd.h"
#include "ui_input.h"
#include "ui_print.h"
#include "ui_propsheet.h"
#include "ui_test_support.h"

namespace {

constexpr UINT kCmdDocOnly = 40010;  // handled by the editor document
constexpr UINT kCmdDisabled = 40002; // the application disables it
// Nothing in the application, the documents or the frames maps this id, so the route ends without
// a handler and the command reads as disabled.
constexpr UINT kCmdUnhandled = 40099;
constexpr UINT kCmdChecked = 40003; // the main frame checks it

// The counters let a test tell a command that ran from one that was merely accepted or refused.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("Test App") {
        MapCommand(ID_APP_ABOUT, [this] { ++about; });
        // The command has a working handler on purpose: a count of 0 then proves that the update
        // state stopped it, not the lack of a handler.
        MapCommand(kCmdDisabled, [this] { ++disabledRuns; });
        MapUpdate(kCmdDisabled, [](CCmdUI *ui) { ui->Enable(FALSE); });
    }
    int about = 0;
    int disabledRuns = 0;
};

// The handler lives in the document, so the command is enabled only while an EditDoc belongs to
// the active child frame.
class EditDoc : public CDocument {
    VL_DECLARE_DYNCREATE(EditDoc)
public:
    EditDoc() {
        MapCommand(kCmdDocOnly, [this] { ++runs; });
    }
    int runs = 0;
};
VL_IMPLEMENT_DYNCREATE(EditDoc, CDocument)

class ChildFrame : public CMDIChildWnd {
    // Templates create frames from VL_RUNTIME_CLASS, so the class needs this declaration and the
    // matching VL_IMPLEMENT_DYNCREATE below.
    VL_DECLARE_DYNCREATE(ChildFrame)
};
VL_IMPLEMENT_DYNCREATE(ChildFrame, CMDIChildWnd)

class MainFrame : public CMDIFrameWnd {
public:
    MainFrame() {
        // The update handler on the next line sets the check mark and leaves the enabled state
        // alone; the empty command handler gives the id a target.
        MapCommand(kCmdChecked, [] {});
        MapUpdate(kCmdChecked, [](CCmdUI *ui) { ui->SetCheck(1); });
    }
};

// Builds the application, two document templates and a visible main frame anew for each test. The
// scripted answers in prompts come from the base fixture and have to be queued before the call
// that raises the question, because that call returns only once it has been answered.
class ScriptedRunTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto &st = CStringTable::Instance();
        st.Add(128, "Test App");
        // The string is a list of fields split at newlines, and an empty field still counts. Here
        // the window title, the filter name and the filter extension are empty, while the document
        // name is "RefList".
        st.Add(140, "\nRefList\nRefList\n\n\nTest.RefList\nRefList");
        // Field by field, counted from 0: 0 is empty, 1 and 2 are "Editor", 3 is the filter name
        // and 4 is the extension ".ed". Dropping a newline would shift every later field.
        st.Add(136, "\nEditor\nEditor\nEditor Files (*.ed)\n.ed\nTest.Editor\nEditor");
        app = std::make_unique<TestApp>();
        app->AddDocTemplate(new CMultiDocTemplate(140, VL_RUNTIME_CLASS(UiTestDocument),
                                                  VL_RUNTIME_CLASS(ChildFrame),
                                                  VL_RUNTIME_CLASS(UiTestView)));
        app->AddDocTemplate(new CMultiDocTemplate(
            136, VL_RUNTIME_CLASS(EditDoc), VL_RUNTIME_CLASS(ChildFrame), VL_RUNTIME_CLASS(UiTestView)));
        main = new MainFrame;
        ASSERT_TRUE(main->LoadFrame(128));
        // Set only after LoadFrame has succeeded: ASSERT_TRUE returns from SetUp on failure, so
        // the application does not get a frame without a window.
        app->m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // The application goes before the base fixture takes down what it set up, the reverse of
        // the order in SetUp.
        app.reset();
        UiTest::TearDown();
    }
    // The index follows the order of AddDocTemplate: 0 is the RefList template, 1 the Editor one.
    // Templates that a test adds itself come after these two.
    CDocTemplate *Tpl(int i) { return app->GetDocTemplates()[static_cast<size_t>(i)]; }

    std::unique_ptr<TestApp> app;
    MainFrame *main = nullptr;
};

TEST_F(ScriptedRunTest, TwoTemplatesOpenDocumentsInChildFramesWithDefaultTitles) {
    CDocument *list = Tpl(0)->OpenDocumentFile({});
    CDocument *edit = Tpl(1)->OpenDocumentFile({});
    ASSERT_NE(list, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(list->GetTitle(), "RefList1");
    // Numbers are counted per template: the editor is the second document opened in this test and
    // still gets 1.
    EXPECT_EQ(edit->GetTitle(), "Editor1");
    EXPECT_EQ(main->GetMDIChildren().size(), 2u);
    // The document opened last is the active one.
    EXPECT_EQ(main->GetActiveDocument(), edit);
    auto *view = static_cast<UiTestView *>(edit->GetViews().front());
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(view->GetParentFrame()->GetWindowText(), "Editor1");
    std::string ext;
    // The extension is field 4 of string 136, so this also checks that the empty first field is
    // counted.
    EXPECT_TRUE(Tpl(1)->GetDocString(ext, CDocTemplate::filterExt));
    EXPECT_EQ(ext, ".ed");
}

TEST_F(ScriptedRunTest, CommandsRouteThroughViewDocumentFramesAndApplication) {
    CDocument *list = Tpl(0)->OpenDocumentFile({});
    auto *edit = static_cast<EditDoc *>(Tpl(1)->OpenDocumentFile({}));

    // The application handles About from any window.
    EXPECT_TRUE(main->ExecuteCommand(ID_APP_ABOUT));
    EXPECT_EQ(app->about, 1);

    // A document command reaches the active child's document only.
    EXPECT_TRUE(main->GetCommandState(kCmdDocOnly).enabled);
    // A WM_COMMAND message has to end up at the same handler as ExecuteCommand.
    main->SendMessage(WM_COMMAND, kCmdDocOnly, 0);
    EXPECT_EQ(edit->runs, 1);
    auto *listChild = static_cast<CMDIChildWnd *>(list->GetViews().front()->GetParentFrame());
    // Activating the other child takes the EditDoc out of the route. The command then reads as
    // disabled, ExecuteCommand returns false and the count stays at 1.
    listChild->MDIActivate();
    EXPECT_FALSE(main->GetCommandState(kCmdDocOnly).enabled);
    EXPECT_FALSE(main->ExecuteCommand(kCmdDocOnly));
    EXPECT_EQ(edit->runs, 1);

    // Update states: disabled by a handler, unhandled, checked by the main frame.
    UiCommandState disabled = main->GetCommandState(kCmdDisabled);
    // updateHandled shows that an update handler was found, so the disabled state comes from its
    // Enable(FALSE) and not from a missing handler.
    EXPECT_TRUE(disabled.updateHandled);
    EXPECT_FALSE(disabled.enabled);
    EXPECT_FALSE(main->ExecuteCommand(kCmdDisabled));
    EXPECT_EQ(app->disabledRuns, 0);
    EXPECT_FALSE(main->GetCommandState(kCmdUnhandled).enabled);
    UiCommandState checked = main->GetCommandState(kCmdChecked);
    EXPECT_TRUE(checked.enabled);
    EXPECT_EQ(checked.check, 1);
}

TEST_F(ScriptedRunTest, AcceleratorRunsTheCommandThroughTheRoute) {
    Tpl(1)->OpenDocumentFile({});
    main->SetAccelerators({{VK_F1, UI_MOD_CONTROL, ID_APP_ABOUT}});
    CView *view = main->GetActiveView();
    ASSERT_NE(view, nullptr);
    // The focus is in the view while the accelerator table belongs to the main frame, so the key
    // has to be looked up beyond the focused window.
    view->SetFocus();
    UiInput::PressKey(VK_F1, UI_MOD_CONTROL);
    EXPECT_EQ(app->about, 1);
    UiInput::PressKey(VK_F1); // without Ctrl: not the accelerator
    EXPECT_EQ(app->about, 1);
}

TEST_F(ScriptedRunTest, ClosingAModifiedDocumentAsksToSave) {
    CDocument *edit = Tpl(1)->OpenDocumentFile({});
    edit->SetModifiedFlag();
    CFrameWnd *frame = edit->GetViews().front()->GetParentFrame();

    // Cancel vetoes the close. The document stays open and modified, which is why the second
    // WM_CLOSE asks the same question again.
    prompts->ExpectMessageBox("Save changes to Editor1", IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(Tpl(1)->GetDocuments().size(), 1u);

    // No discards the changes and lets the close go on, which ends the document together with its
    // only frame.
    prompts->ExpectMessageBox("Save changes to Editor1", IDNO);
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(Tpl(1)->GetDocuments().empty());
    EXPECT_TRUE(main->GetMDIChildren().empty());
}

TEST_F(ScriptedRunTest, SavingAnUntitledDocumentAsksForAFile) {
    CDocument *edit = Tpl(1)->OpenDocumentFile({});
    edit->SetModifiedFlag();
    // Both answers are queued up front because SaveModified asks both questions in one call: Yes
    // starts a save, and a document without a path then needs a file name.
    prompts->ExpectMessageBox("Save changes", IDYES);
    prompts->ExpectFile(UiFileAnswer{true, {"/tmp/notes.ed"}}, "Save As");
    EXPECT_TRUE(edit->SaveModified());
    // A successful save takes over the path, derives the title from its last part, clears the
    // modified flag and puts the file at the head of the recent list.
    EXPECT_EQ(edit->GetPathName(), "/tmp/notes.ed");
    EXPECT_EQ(edit->GetTitle(), "notes.ed");
    EXPECT_FALSE(edit->IsModified());
    ASSERT_FALSE(app->GetRecentFiles().empty());
    EXPECT_EQ(app->GetRecentFiles().front(), "/tmp/notes.ed");
}

TEST_F(ScriptedRunTest, ClosingTheMainFrameClosesDocumentsAndEndsTheLoop) {
    Tpl(0)->OpenDocumentFile({});
    Tpl(1)->OpenDocumentFile({});
    // Posted and not sent, so that the close is handled inside Run and is what ends the loop. A
    // sent message would close the frame before the loop had started.
    main->PostMessage(WM_CLOSE);
    EXPECT_EQ(app->Run(), 0);
    // The application drops its pointer when the main frame goes. The fixture's own main is not
    // cleared and must not be used after this point.
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(Tpl(0)->GetDocuments().empty());
    EXPECT_TRUE(Tpl(1)->GetDocuments().empty());
}

// --- Dialog with data exchange ---

constexpr UINT kAgeDlg = 200;
using uitest::kAge;
using uitest::kName;
using AgeDialog = uitest::AgeDialog<kAgeDlg, 5>;

TEST_F(ScriptedRunTest, DialogDataExchangeWithFailingValidationKeepsTheDialogOpen) {
    // The template has to be registered under its id before DoModal looks it up.
    AgeDialog::Register();
    AgeDialog dlg;
    bool focusBack = false, stillOpen = false;
    // The script runs inside DoModal, once the dialog is up, and plays the part of the user.
    // Results are kept in locals so that they can be checked after the dialog has ended.
    prompts->ExpectDialog(kAgeDlg, [&](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(kAge), "30"); // loaded by OnInitDialog
        d.TypeInto(kAge, "200");
        // The answer is queued just before the click that needs it: 200 lies outside 0 to 150, so
        // OK raises the message box, puts the focus back on the age field and leaves the modal
        // loop running.
        prompts->ExpectMessageBox("between 0 and 150", IDOK);
        d.ClickButton(IDOK);
        focusBack = CWnd::GetFocus() == d.GetDlgItem(kAge);
        stillOpen = d.IsModalLoopRunning();
        d.TypeInto(kAge, "42");
        d.TypeInto(kName, "Bo");
        // Both fields pass now: 42 lies within the range and "Bo" has 2 characters where 5 are
        // allowed. This click ends the dialog.
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(focusBack);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.age, 42);
    EXPECT_EQ(dlg.name, "Bo");
    EXPECT_TRUE(main->IsWindowEnabled()); // the owner is enabled again
}

TEST_F(ScriptedRunTest, DialogRejectsTextThatIsNotANumberAndTooLongNames) {
    AgeDialog::Register();
    AgeDialog dlg;
    prompts->ExpectDialog(kAgeDlg, [&](CDialog &d) {
        // A leading digit is not enough: "4x" is refused as a whole.
        d.TypeInto(kAge, "4x");
        prompts->ExpectMessageBox("integer", IDOK);
        d.ClickButton(IDOK);
        // Blanks around a number are accepted, so " 7 " is read as 7 and the exchange goes on to
        // the name, which fails with 11 characters against a limit of 5.
        d.TypeInto(kAge, " 7 ");
        d.TypeInto(kName, "Bartholomew");
        prompts->ExpectMessageBox("no more than 5", IDOK);
        d.ClickButton(IDOK);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kName));
        // Cancel does not undo what the failed OK has already copied into the members.
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Members are exchanged up to the failing check, as the exchange order says.
    EXPECT_EQ(dlg.age, 7);
    // The text is copied before its length is checked, so the member holds all 11 characters
    // although the check failed.
    EXPECT_EQ(dlg.name, "Bartholomew");
}

TEST_F(ScriptedRunTest, TabMovesTheFocusThroughTheTabStopsInTemplateOrder) {
    AgeDialog::Register();
    AgeDialog dlg;
    prompts->ExpectDialog(kAgeDlg, [&](CDialog &d) {
        std::vector<std::pair<UINT, int>> edits;
        d.MapNotify(kAge, EN_KILLFOCUS, [&] { edits.push_back({kAge, EN_KILLFOCUS}); });
        d.MapNotify(kName, EN_SETFOCUS, [&] { edits.push_back({kName, EN_SETFOCUS}); });
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kAge)); // the first tab stop
        UiInput::PressKey(VK_TAB);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kName));
        UiInput::PressKey(VK_TAB);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDOK));
        UiInput::PressKey(VK_TAB, UI_MOD_SHIFT);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kName));
        // Cancel follows OK in the tab order. Once it is disabled, two Tabs from the name field go
        // to OK and then wrap round to the age field.
        d.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
        UiInput::PressKey(VK_TAB);
        UiInput::PressKey(VK_TAB); // past OK, the disabled Cancel is skipped
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kAge));
        // The first Tab leaves the age field and enters the name field, which gives two entries.
        // Shift+Tab from OK enters the name field again and gives the third. Leaving the name
        // field or entering the age field is not mapped and adds nothing.
        EXPECT_EQ(edits, (std::vector<std::pair<UINT, int>>{
                             {kAge, EN_KILLFOCUS}, {kName, EN_SETFOCUS}, {kName, EN_SETFOCUS}}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(ScriptedRunTest, EscapeAndEnterReachTheDialogButtons) {
    AgeDialog::Register();
    AgeDialog dlg;
    prompts->ExpectDialog(kAgeDlg, [&](CDialog &d) {
        // The focus is in an edit field, so Enter has to find the dialog's default button; no
        // button is focused that could take the key itself.
        d.GetDlgItem(kName)->SetFocus();
        UiInput::PressKey(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    AgeDialog dlg2;
    prompts->ExpectDialog(kAgeDlg, [&](CDialog &d) {
        d.GetDlgItem(kAge)->SetFocus();
        UiInput::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg2.DoModal(), IDCANCEL);
}

TEST_F(ScriptedRunTest, YesNoBoxTakesTheScriptedAnswer) {
    // "Delete" occurs in both questions, so the order of the expectations decides which answer
    // goes to which box.
    prompts->ExpectMessageBox("Delete", IDYES).ExpectMessageBox("Delete", IDNO);
    EXPECT_EQ(UiMessageBox("Delete \"x\" database.  Are you sure?", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(main->MessageBox("Delete again?", "Delete Database", MB_YESNO), IDNO);
    ASSERT_EQ(prompts->Transcript().size(), 2u);
    // The transcript also records the caption, here that of the second box.
    EXPECT_NE(prompts->Transcript()[1].find("[Delete Database]"), std::string::npos);
}

TEST_F(ScriptedRunTest, UnexpectedQuestionIsReportedAndTakesTheDefault) {
    std::vector<std::string> failures;
    // Collecting the failure reports in a list makes them something the test can check, in the
    // order in which they were raised.
    prompts->SetFailureHandler([&](const std::string &w) { failures.push_back(w); });
    // With Yes and No shown, MB_DEFBUTTON2 makes the second button the default, hence No for a
    // question that no expectation covers.
    EXPECT_EQ(UiMessageBox("Surprise?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // No question follows, so this expectation is left over and VerifyDone reports it as the
    // second failure.
    prompts->ExpectMessageBox("never asked", IDOK);
    EXPECT_FALSE(prompts->VerifyDone());
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("unexpected"), std::string::npos);
    EXPECT_NE(failures[1].find("never asked"), std::string::npos);
}

TEST(UiDefaultPromptsTest, ScreenlessRunTakesDefaultsAndLogs) {
    // This test has no fixture, so it resets the context itself. The reset at the end matters as
    // well: the log sink refers to the local log, which is gone once the test returns.
    UiContext::Reset();
    std::vector<std::string> log;
    UiContext::Get().SetLogSink([&](const std::string &l) { log.push_back(l); });
    // Without a default-button flag the first button counts, which is Yes. The next box names the
    // second of OK and Cancel and so gets Cancel.
    EXPECT_EQ(UiMessageBox("Continue?", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(UiMessageBox("Really?", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    UiFileRequest req;
    req.title = "Open";
    EXPECT_FALSE(UiContext::Get().Prompts().ChooseFile(req).ok);
    // One line for each question: two message boxes and the file choice.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("-> Yes (default)"), std::string::npos);
    UiContext::Reset();
}

TEST(UiDefaultPromptsTest, PrintSetupWithoutAScreenKeepsTheSetupAndLogsToTheCurrentContext) {
    // Twice: the line goes to the log of the context made last, not to one made before.
    for (int round = 0; round < 2; ++round) {
        UiContext::Reset();
        std::vector<std::string> log;
        // The sink refers to this round's log, and the reset at the start of the next round or
        // after the loop replaces the context that holds it.
        UiContext::Get().SetLogSink([&](const std::string &l) { log.push_back(l); });
        UiPageSetup setup;
        setup.paper = "A4";
        setup.landscape = true;
        // Paper and orientation are set explicitly beforehand, so the comparison would show a
        // setup that had been replaced as well as one that had been edited.
        const UiPageSetup before = setup;
        EXPECT_FALSE(UiContext::Get().Prompts().PageSetup(setup));
        EXPECT_EQ(setup, before);
        EXPECT_EQ(log, std::vector<std::string>{"print setup -> kept (no screen)"});
    }
    UiContext::Reset();
}

// --- Property sheet ---

constexpr UINT kPage1 = 300, kPage2 = 301, kPageEdit = 1100;

// A page whose edit field drives the sheet's Apply button and which counts how often it was
// applied or reset. With failApply set it refuses, which keeps the sheet open.
class CountingPage : public CPropertyPage {
public:
    explicit CountingPage(UINT tpl) : CPropertyPage(tpl) {
        // Typing marks the page as modified, and that is what makes IsApplyEnabled true on the
        // sheet.
        MapNotify(kPageEdit, EN_CHANGE, [this] { SetModified(TRUE); });
    }
    BOOL OnApply() override {
        // Counted before the refusal is decided, so a refused attempt counts as well.
        ++applies;
        value = GetDlgItemText(kPageEdit);
        return failApply ? FALSE : CPropertyPage::OnApply();
    }
    void OnReset() override { ++resets; }
    int applies = 0, resets = 0;
    bool failApply = false;
    std::string value;
};

void RegisterPages() {
    // Both templates use the same control id for their edit field. That works because each page
    // looks the id up among its own controls.
    for (UINT id : {kPage1, kPage2}) {
        UiDlgTemplate t;
        t.id = id;
        t.caption = id == kPage1 ? "General" : "Import";
        t.style = WS_CHILD;
        t.Add(UiControlKind::Edit, kPageEdit, "", 5, 5, 80, 12);
        UiDialogTemplates::Instance().Register(t);
    }
}

TEST_F(ScriptedRunTest, PropertySheetAppliesShownPagesAndCancelResetsThem) {
    RegisterPages();
    CountingPage general(kPage1), import(kPage2);
    CPropertySheet sheet("Options");
    sheet.AddPage(&general);
    sheet.AddPage(&import);
    // Both start with the opposite of the expected value, so a script that did not run would make
    // the test fail.
    bool applyAfterTyping = false, applyAfterApply = true;
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &s = static_cast<CPropertySheet &>(d);
        EXPECT_FALSE(s.IsApplyEnabled());
        s.GetActivePage()->TypeInto(kPageEdit, "Arial");
        applyAfterTyping = s.IsApplyEnabled();
        // Apply runs OnApply on the shown page and clears its modified state, which disables the
        // button again while the sheet stays open.
        s.PressButton(PSBTN_APPLYNOW);
        applyAfterApply = s.IsApplyEnabled();
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(applyAfterTyping);
    EXPECT_FALSE(applyAfterApply);
    EXPECT_EQ(general.applies, 1);
    EXPECT_EQ(general.value, "Arial");
    EXPECT_EQ(import.applies, 0); // never shown: not applied
    // Cancel resets the shown page even though its change has already been applied; the value
    // taken over by Apply stays.
    EXPECT_EQ(general.resets, 1);
    EXPECT_EQ(import.resets, 0);
}

TEST_F(ScriptedRunTest, PropertySheetStaysOpenOnThePageThatRefusesApply) {
    RegisterPages();
    CountingPage general(kPage1), import(kPage2);
    import.failApply = true;
    CPropertySheet sheet("Options");
    sheet.AddPage(&general);
    sheet.AddPage(&import);
    // Opening at the second page counts as showing it. The script then shows the first one too, so
    // OK has both pages to apply.
    sheet.SetActivePage(1); // opened at the second page
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &s = static_cast<CPropertySheet &>(d);
        EXPECT_EQ(s.GetActiveIndex(), 1);
        s.SetActivePage(0);
        // General accepts (1 apply), import refuses (1 apply), and the sheet stays open and turns
        // to import, the page that refused.
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.IsModalLoopRunning());
        EXPECT_EQ(s.GetActiveIndex(), 1);
        import.failApply = false;
        // OK starts again with every shown page, including general, which had already accepted.
        // That brings both counts to 2.
        s.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(general.applies, 2);
    EXPECT_EQ(import.applies, 2);
}

class AskingSheet : public CPropertySheet {
public:
    AskingSheet() : CPropertySheet("Options") {
        // A derived sheet's handler runs before the default Cancel.
        MapCommand(IDCANCEL, [this] {
            // An unchanged sheet closes without a question because the first test cuts the second
            // short. With changes, only No goes on to OnSheetCancel; any other answer leaves the
            // sheet open.
            if (!IsApplyEnabled() ||
                UiMessageBox("Do you want to save your changes?", MB_YESNOCANCEL) == IDNO)
                OnSheetCancel();
        });
    }
};

TEST_F(ScriptedRunTest, DerivedSheetCommandHandlerRunsBeforeTheDefault) {
    RegisterPages();
    CountingPage general(kPage1);
    AskingSheet sheet;
    sheet.AddPage(&general);
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &s = static_cast<CPropertySheet &>(d);
        s.GetActivePage()->TypeInto(kPageEdit, "x");
        // Answering Cancel to the question keeps the sheet in its modal loop, with the typed "x"
        // still pending, so the next attempt asks again.
        prompts->ExpectMessageBox("save your changes", IDCANCEL);
        s.PressButton(PSBTN_CANCEL);
        EXPECT_TRUE(s.IsModalLoopRunning());
        prompts->ExpectMessageBox("save your changes", IDNO);
        s.SendMessage(WM_SYSCOMMAND, SC_CLOSE); // the close box asks the same
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Neither attempt applied anything: No drops the change and the sheet ends with IDCANCEL.
    EXPECT_EQ(general.applies, 0);
}

// A wizard page that chooses the sheet's buttons when it becomes active and answers Next with a
// fixed result.
class WizardPage : public CPropertyPage {
public:
    WizardPage(UINT tpl, std::intptr_t next) : CPropertyPage(tpl), next_(next) {}
    std::intptr_t OnWizardNext() override { return next_; }
    BOOL OnSetActive() override {
        // The buttons belong to the sheet, so each page has to set them again whenever it is
        // shown: page 0 offers Next alone, a later page Back and Finish.
        GetSheet()->SetWizardButtons(GetSheet()->GetPageIndex(this) == 0 ? PSWIZB_NEXT
                                                                         : PSWIZB_BACK | PSWIZB_FINISH);
        return TRUE;
    }
    // The result for OnWizardNext; the 0 passed by both pages lets the wizard move on to the
    // following page.
    std::intptr_t next_;
};

TEST_F(ScriptedRunTest, WizardMovesWithNextAndBackAndEndsWithFinish) {
    RegisterPages();
    WizardPage first(kPage1, 0), second(kPage2, 0);
    CPropertySheet wiz("New Style");
    wiz.SetWizardMode();
    wiz.AddPage(&first);
    wiz.AddPage(&second);
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &s = static_cast<CPropertySheet &>(d);
        // The press returns false because the first page asked for Next alone.
        EXPECT_FALSE(s.PressButton(PSBTN_FINISH)); // hidden on the first page
        s.PressButton(PSBTN_NEXT);
        EXPECT_EQ(s.GetActiveIndex(), 1);
        s.PressButton(PSBTN_BACK);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        s.PressButton(PSBTN_NEXT);
        s.PressButton(PSBTN_FINISH);
    });
    // A finished wizard returns ID_WIZFINISH, where an ordinary sheet returns IDOK.
    EXPECT_EQ(wiz.DoModal(), static_cast<std::intptr_t>(ID_WIZFINISH));
}

// --- Timers and idle ---

class TickWnd : public CWnd {
public:
    // Stores the clock time along with the id, so a test can check when a tick came as well as how
    // many there were.
    void OnTimer(UINT id) override { ticks.push_back({id, UiContext::Get().Now()}); }
    std::vector<std::pair<UINT, std::uint64_t>> ticks;
};

TEST_F(ScriptedRunTest, WindowAndThreadTimersFireAtTheirPeriodsAsTheClockAdvances) {
    TickWnd w;
    ASSERT_TRUE(w.CreateEx(0, "Tick", {}, WS_POPUP, CRect{}, nullptr, 0));
    w.SetTimer(1108, 1000);
    w.SetTimer(100, 100);
    int threadTicks = 0;
    // Window 0 makes this a timer without a window. It reports through the callback and leaves no
    // entry in w.ticks.
    UiContext::Get().SetTimer(0, 7, 250, [&](HWND, UINT, std::uint64_t) { ++threadTicks; });

    UiContext::Get().AdvanceClock(999);
    // In 999 ms the 100 ms timer fires at 100, 200 and so on up to 900, which is 9 times, while
    // the 1000 ms timer is still 1 ms short.
    EXPECT_EQ(std::count_if(w.ticks.begin(), w.ticks.end(), [](auto &t) { return t.first == 100; }), 9);
    EXPECT_EQ(std::count_if(w.ticks.begin(), w.ticks.end(), [](auto &t) { return t.first == 1108; }), 0);
    UiContext::Get().AdvanceClock(1);
    // The clock stood at 1000 when the timer was set, so a period of 1000 ends at 2000. The 250 ms
    // timer has by then fired at 250, 500, 750 and 1000 ms after its start, 4 times in all.
    EXPECT_NE(std::find(w.ticks.begin(), w.ticks.end(), std::pair<UINT, std::uint64_t>{1108, 2000}),
              w.ticks.end());
    EXPECT_EQ(threadTicks, 4);

    w.KillTimer(100);
    // Cleared so that the next 1000 ms are counted alone: with timer 100 killed, only one tick of
    // timer 1108 remains.
    w.ticks.clear();
    UiContext::Get().AdvanceClock(1000);
    ASSERT_EQ(w.ticks.size(), 1u);
    EXPECT_EQ(w.ticks[0].first, 1108u);

    w.DestroyWindow(); // its timers go with it
    EXPECT_FALSE(UiContext::Get().HasTimer(w.GetSafeHwnd(), 1108));
}

TEST_F(ScriptedRunTest, MessagesPostedToAWindowThatDiedAreDropped) {
    auto *w = new TickWnd;
    w->CreateEx(0, "Tick", {}, WS_POPUP, CRect{}, nullptr, 0);
    // The handle is copied while the window exists, as it is needed for a post after the object
    // has been deleted.
    HWND h = w->GetSafeHwnd();
    int got = 0;
    w->MapMessage(WM_APP + 1, [&](WPARAM, LPARAM) -> LRESULT { return ++got; });
    // This message is accepted and still queued when the window goes. The pump below has to drop
    // it, while a new post to the old handle is refused at once.
    EXPECT_TRUE(w->PostMessage(WM_APP + 1));
    delete w;
    EXPECT_FALSE(UiContext::Get().Post(h, WM_APP + 1, 0, 0));
    UiContext::Get().PumpMessages();
    EXPECT_EQ(got, 0);
}

class IdleApp : public CWinApp {
public:
    BOOL OnIdle(LONG count) override {
        counts.push_back(count);
        // True asks for another call: counts 0 and 1 return true, count 2 returns false and ends
        // the idle period.
        return count < 2; // three calls per idle period
    }
    // Only a message that passes this check starts a new idle period. Timer ticks do not,
    // otherwise each tick would add another 0, 1, 2 to the list.
    BOOL IsIdleMessage(const UiMsg &msg) override { return msg.message != WM_TIMER; }
    std::vector<LONG> counts;
};

TEST(UiAppLoopTest, IdleRunsWhenTheQueueEmptiesAndTimerTicksDoNotRestartIt) {
    UiContext::Reset();
    // The test makes no AdvanceClock call, so Run itself has to move the manual clock on to the
    // next timer once the queue and the idle work are done.
    UiContext::Get().UseManualClock();
    IdleApp app;
    TickWnd w;
    w.CreateEx(0, "Tick", {}, WS_POPUP, CRect{}, nullptr, 0);
    w.SetTimer(1, 100);
    int posted = 0;
    w.MapMessage(WM_APP, [&](WPARAM, LPARAM) -> LRESULT {
        // The quit timer is set from inside the loop, on the first message only, and its callback
        // ends Run with exit code 3.
        if (++posted == 1)
            w.SetTimer(2, 350, [&](HWND, UINT, std::uint64_t) { app.PostQuitMessage(3); });
        return 0;
    });
    w.PostMessage(WM_APP);
    EXPECT_EQ(app.Run(), 3);
    // One idle period after the posted message; timer ticks (100, 200, 300) never
    // restarted idle processing.
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2}));
    // Timer 1 ticks at 100, 200 and 300; the quit at 350 comes before a fourth tick at 400. Timer
    // 2 has its own callback and does not reach OnTimer.
    EXPECT_EQ(w.ticks.size(), 3u);
    UiContext::Reset();
}

TEST_F(ScriptedRunTest, WindowTreeDumpShowsTheFramesDocumentsAndFocus) {
    Tpl(1)->OpenDocumentFile({});
    main->GetActiveView()->SetFocus();
    std::string dump = UiDumpWindowTree(main);
    // Searching backwards from position 0 can match only at the start, so this checks the first
    // line. MainFrame declares no runtime class of its own and therefore appears under the name of
    // its base.
    EXPECT_EQ(dump.rfind("CMDIFrameWnd id=0 \"Test App\" visible", 0), 0u) << dump;
    // Two spaces of indent for each level: the child frame lies one level below the main frame and
    // its view two.
    EXPECT_NE(dump.find("  ChildFrame id=0 \"Editor1\" visible"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    UiTestView id=59648 \"\" visible focus"), std::string::npos) << dump;
}

class RefusingView : public CView {
    VL_DECLARE_DYNCREATE(RefusingView)
protected:
    // FALSE refuses the window before it is created, so creation fails at the view, inside a frame
    // that already exists.
    BOOL PreCreateWindow(CREATESTRUCT &) override { return FALSE; }
};
VL_IMPLEMENT_DYNCREATE(RefusingView, CView)

class FailingFrame : public CMDIChildWnd {
    VL_DECLARE_DYNCREATE(FailingFrame)
protected:
    // A result of -1 makes the window creation fail, this time at the frame itself.
    int OnCreate() override { return -1; }
};
VL_IMPLEMENT_DYNCREATE(FailingFrame, CMDIChildWnd)

TEST_F(ScriptedRunTest, FailedViewOrFrameCreationOpensNothingAndLeaksNothing) {
    CStringTable::Instance().Add(142, "\nBad\nBad");
    auto *badView = new CMultiDocTemplate(142, VL_RUNTIME_CLASS(EditDoc), VL_RUNTIME_CLASS(ChildFrame),
                                          VL_RUNTIME_CLASS(RefusingView));
    auto *badFrame = new CMultiDocTemplate(142, VL_RUNTIME_CLASS(EditDoc), VL_RUNTIME_CLASS(FailingFrame),
                                           VL_RUNTIME_CLASS(UiTestView));
    app->AddDocTemplate(badView);
    app->AddDocTemplate(badFrame);
    EXPECT_EQ(badView->OpenDocumentFile({}), nullptr);
    EXPECT_EQ(badFrame->OpenDocumentFile({}), nullptr);
    // The document comes into being before its frame and view, so a failure in either has to take
    // it out of the template again.
    EXPECT_TRUE(badView->GetDocuments().empty());
    EXPECT_TRUE(badFrame->GetDocuments().empty());
    EXPECT_TRUE(main->GetMDIChildren().empty());
}

// Classes without dynamic creation come from the template's factories.
class FactoryDoc : public CDocument {
public:
    // Without a default constructor the class cannot be created dynamically; the tag tells which
    // factory call made the object.
    explicit FactoryDoc(int tag) : tag(tag) {}
    int tag;
};

TEST_F(ScriptedRunTest, TemplatesBuildDocumentsFramesAndViewsFromFactories) {
    CStringTable::Instance().Add(143, "\nFact\nFact");
    // No runtime classes are given, so the factories have to be set before the first document is
    // opened.
    auto *tpl = new CMultiDocTemplate(143, nullptr, nullptr, nullptr);
    int made = 0;
    tpl->SetFactories([&] { return new FactoryDoc(++made); }, [] { return new ChildFrame; },
                      [] { return new UiTestView; });
    app->AddDocTemplate(tpl);
    auto *doc = dynamic_cast<FactoryDoc *>(tpl->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    // Tag 1 shows that this document came from the first call of the factory.
    EXPECT_EQ(doc->tag, 1);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    EXPECT_NE(DynamicDowncast<UiTestView>(doc->GetViews().front()), nullptr);
    EXPECT_EQ(main->GetActiveDocument(), doc);
}

TEST(UiScreenlessRunTest, DialogsAndMenusTakeDefaultsWithoutWaiting) {
    UiContext::Reset();
    std::vector<std::string> log;
    UiContext::Get().SetLogSink([&](const std::string &l) { log.push_back(l); });
    AgeDialog::Register();
    AgeDialog dlg;
    // Without a scripted answer or a screen, DoModal returns Cancel at once, and the age keeps its
    // initial 30.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.age, 30);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("dialog 200 (CDialog) [Age] -> Cancel (no screen)"), std::string::npos) << log[0];
    UiContext::Reset();
}

// --- Command ranges and placement-restoring child frames ---

class RangeApp : public TestApp {
public:
    RangeApp() {
        // A later range registration (a derived class's) wins over the framework's.
        MapCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](UINT id) { recent.push_back(id); });
        // The handler stores the offset into the range and not the id: 40166 is recorded as 1.
        MapCommandRange(40165, 40196, [this](UINT id) { plugins.push_back(id - 40165); });
        // With count at 2, the offsets 0 and 1 are enabled and 40167, offset 2, is not. The
        // unsigned subtraction cannot wrap because the range starts at 40165.
        MapUpdateRange(40165, 40196, [this](CCmdUI *ui) { ui->Enable(ui->m_nID - 40165 < count); });
    }
    std::vector<UINT> recent, plugins;
    UINT count = 2;
};

TEST_F(ScriptedRunTest, CommandRangesPassTheIdAndDerivedRangesWin) {
    RangeApp ranges;
    CWnd *oldMain = ranges.m_pMainWnd = main;
    EXPECT_TRUE(main->ExecuteCommand(40166));
    EXPECT_FALSE(main->GetCommandState(40167).enabled);
    EXPECT_FALSE(main->ExecuteCommand(40167));
    // The disabled 40167 left no entry: the update range is asked before the command range runs.
    EXPECT_EQ(ranges.plugins, (std::vector<UINT>{1}));
    EXPECT_TRUE(main->ExecuteCommand(ID_FILE_MRU_FIRST + 2));
    EXPECT_EQ(ranges.recent, (std::vector<UINT>{ID_FILE_MRU_FIRST + 2}));
    // The frame belongs to the fixture's application, so this second application gives up its
    // pointer before it is destroyed.
    ranges.m_pMainWnd = nullptr;
    (void)oldMain;
}

// A child frame that restores a saved placement, as the program's frames do.
struct SavedPlacement {
    CRect rect;
    // Holds WS_MAXIMIZE and WS_VISIBLE bits. Zero is read as nothing saved, and a new frame then
    // keeps its default place and is shown.
    DWORD flags = 0;
};
// Shared by all PlacedFrame objects: one frame writes it on closing and the next one reads it on
// creation, so a test has to clear it first.
SavedPlacement g_saved;

// Carries placement from one frame to the next in three steps: PreCreateWindow takes the saved
// rectangle and flags, ActivateFrame turns the flags into a show command, and DestroyWindow saves
// the current state.
class PlacedFrame : public CMDIChildWnd {
    VL_DECLARE_DYNCREATE(PlacedFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override {
        if (g_saved.flags) {
            m_show = g_saved.flags;
            // This is the normal rectangle even for a maximized frame, so restoring the window
            // later brings back its old size. Maximizing itself is left to ActivateFrame.
            cs.x = g_saved.rect.left, cs.y = g_saved.rect.top;
            cs.cx = g_saved.rect.Width(), cs.cy = g_saved.rect.Height();
        }
        return CMDIChildWnd::PreCreateWindow(cs);
    }
    void ActivateFrame(int cmd) override {
        if (m_show & WS_MAXIMIZE)
            cmd = SW_SHOWMAXIMIZED;
        // Read before m_show is overwritten on the next line. A hidden state wins over a maximized
        // one, since SW_HIDE replaces whatever command was chosen.
        bool hidden = !(m_show & WS_VISIBLE);
        // The saved state applies to the first activation only; later ones use the caller's
        // command.
        m_show = WS_VISIBLE;
        CMDIChildWnd::ActivateFrame(hidden ? SW_HIDE : cmd);
    }
    BOOL DestroyWindow() override {
        WINDOWPLACEMENT wp;
        // Read before the base class destroys the window, because placement and visibility can no
        // longer be asked for afterwards.
        if (GetWindowPlacement(&wp))
            g_saved = {wp.rcNormalPosition,
                       (IsZoomed() ? WS_MAXIMIZE : 0u) | (IsWindowVisible() ? WS_VISIBLE : 0u)};
        return CMDIChildWnd::DestroyWindow();
    }
    DWORD m_show = WS_VISIBLE;
};
VL_IMPLEMENT_DYNCREATE(PlacedFrame, CMDIChildWnd)

TEST_F(ScriptedRunTest, ChildFramesRestoreTheirPlacementAndShowState) {
    CStringTable::Instance().Add(137, "\nBrowser\nBrowser");
    auto *tpl = new CMultiDocTemplate(137, VL_RUNTIME_CLASS(EditDoc), VL_RUNTIME_CLASS(PlacedFrame),
                                      VL_RUNTIME_CLASS(UiTestView));
    app->AddDocTemplate(tpl);
    // Clears what an earlier frame may have saved, so that the first open uses the defaults.
    g_saved = {};
    CDocument *doc = tpl->OpenDocumentFile({});
    CFrameWnd *frame = doc->GetViews().front()->GetParentFrame();
    // Moved first and maximized second, so the normal rectangle and the one on screen differ and
    // the test can tell which was saved.
    frame->MoveWindow(CRect{30, 40, 330, 240});
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_EQ(frame->GetNonChildAncestor(), main);
    doc->OnCloseDocument();
    EXPECT_EQ(g_saved.rect, (CRect{30, 40, 330, 240}));
    EXPECT_EQ(g_saved.flags, WS_MAXIMIZE | WS_VISIBLE);

    doc = tpl->OpenDocumentFile({});
    frame = doc->GetViews().front()->GetParentFrame();
    EXPECT_TRUE(frame->IsZoomed());
    WINDOWPLACEMENT wp;
    frame->GetWindowPlacement(&wp);
    EXPECT_EQ(wp.rcNormalPosition, (CRect{30, 40, 330, 240}));
    // The frame is still maximized when it is hidden, so WS_MAXIMIZE is saved without WS_VISIBLE.
    // The flags are therefore not zero, and the next frame takes them over and stays hidden.
    frame->ShowWindow(SW_HIDE);
    doc->OnCloseDocument();
    doc = tpl->OpenDocumentFile({});
    EXPECT_FALSE(doc->GetViews().front()->GetParentFrame()->IsWindowVisible()); // hidden when last closed
}

class HintView : public CView {
    VL_DECLARE_DYNCREATE(HintView)
public:
    void OnUpdate(CView *sender, LPARAM hint, CObject *obj) override {
        // An update without a grid hint, such as the initial one, leaves no entry.
        if (auto *h = DynamicDowncast<CGXGridHint>(obj))
            hints.push_back(h->m_id);
    }
    std::vector<UINT> hints;
};
VL_IMPLEMENT_DYNCREATE(HintView, CView)

TEST_F(ScriptedRunTest, UpdateAllViewsSkipsTheSenderAndCarriesGridHints) {
    CStringTable::Instance().Add(139, "\nHint\nHint");
    auto *tpl = new CMultiDocTemplate(139, VL_RUNTIME_CLASS(EditDoc), VL_RUNTIME_CLASS(ChildFrame),
                                      VL_RUNTIME_CLASS(HintView));
    app->AddDocTemplate(tpl);
    CDocument *doc = tpl->OpenDocumentFile({});
    auto *first = static_cast<HintView *>(doc->GetViews().front());
    // A second frame on the same document.
    CFrameWnd *second = tpl->CreateNewFrame(doc, nullptr);
    ASSERT_NE(second, nullptr);
    // CreateNewFrame only builds the frame and its view; this call gives the new view its initial
    // update and completes the opening.
    tpl->InitialUpdateFrame(second, doc);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    auto *other = static_cast<HintView *>(doc->GetViews()[1]);
    CGXGridHint hint(38);
    // The first view is named as the sender and is left out; the second view receives the hint and
    // records its id.
    doc->UpdateAllViews(first, 0, &hint);
    EXPECT_TRUE(first->hints.empty());
    EXPECT_EQ(other->hints, (std::vector<UINT>{38}));
    // Closing one frame keeps the document; closing the last one ends it.
    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(tpl->GetDocuments().size(), 1u);
    first->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_TRUE(tpl->GetDocuments().empty());
}

} // namespace

namespace {

// The child used before takes over when the active one goes, a minimized one only when
// no other is left; a closed child is never chosen.
TEST_F(ScriptedRunTest, TheChildUsedBeforeTakesOverWhenTheActiveOneCloses) {
    // The index is the order of creation, with the two templates taking turns, so the hand-over is
    // also checked across document types.
    std::vector<CMDIChildWnd *> kids;
    for (int i = 0; i < 4; ++i) {
        CDocument *doc = Tpl(i % 2)->OpenDocumentFile({});
        ASSERT_NE(doc, nullptr);
        kids.push_back(static_cast<CMDIChildWnd *>(doc->GetViews().front()->GetParentFrame()));
    }
    // Used in the order 1, 3, 0, 2: closing 2 hands over to 0, then to 3 (1 is minimized).
    for (int i : {1, 3, 0, 2})
        kids[static_cast<size_t>(i)]->MDIActivate();
    // Gone from here on, so kids[2] must not be used again. The most recent of the remaining
    // children is 0, then 3, then 1.
    kids[2]->DestroyWindow();
    EXPECT_EQ(main->MDIGetActive(), kids[0]);
    kids[1]->ShowWindow(SW_SHOWMINIMIZED);
    // Child 0 is made active again after 1 has been minimized, so that closing it leaves a choice
    // between 3 and the minimized 1.
    kids[0]->MDIActivate();
    kids[0]->DestroyWindow();
    EXPECT_EQ(main->MDIGetActive(), kids[3]) << "not the minimized one while another is there";
    kids[3]->DestroyWindow();
    // With 3 gone the minimized child is the only one left, and it takes over after all.
    EXPECT_EQ(main->MDIGetActive(), kids[1]);
}

// A right click the grid does not take becomes the window's context-menu message, which
// goes up from a child window to the parent that shows a menu.
TEST_F(ScriptedRunTest, ARightClickTheGridLeavesReachesTheParentsContextMenu) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "Static", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 300, 200}, nullptr, 0));
    int menus = 0;
    parent.MapMessage(WM_CONTEXTMENU, [&](WPARAM, LPARAM) -> LRESULT {
        ++menus;
        return 0;
    });
    CGXGridWnd grid;
    // Created as a child of the parent window, which is the path the context-menu message takes
    // upward.
    ASSERT_TRUE(grid.Create("", "", WS_CHILD | WS_VISIBLE, CRect{0, 0, 200, 100}, &parent, 5));
    grid.SetRowCount(3);
    grid.SetColCount(2);
    grid.UserRightClick(1, 1, CPoint{10, 10});
    // Exactly one: the message reaches the parent and is not delivered a second time.
    EXPECT_EQ(menus, 1);
    // The child is destroyed while its parent still exists, before the parent's own window goes.
    grid.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
