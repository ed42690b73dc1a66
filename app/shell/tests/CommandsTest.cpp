// Application and frame commands: database deletion, update rules, window switches and
// placements, the about box, help documents and the terminate message.
#include <filesystem>
#include <fstream>

#include "CAboutDlg.h"
#include "ProgramHelpers.h"
#include "ShellAppSupport.h"
#include "ShellDocuments.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/testsupport/SynonymForms.h"
#include "foreign/tests/ForeignTestSupport.h"
#include "maintenance/ui/CNewDBOptionsDlg.h"
#include "maintenance/ui/CVLDBDirectoryPanel.h"
#include "maintenance/ui/JournalCopy.h"
#include "maintenance/ui/SiblingConversion.h"
#include "ui_input.h"
#include "ui_listctrls.h"

namespace {

class CommandsTest : public StartedShellTest {
protected:
    // Returns the result instead of checking it, so each test can stop on a failed open. The path
    // has no extension, as CopySample gives it.
    int Open(const std::string &path) {
        COpenDatabaseRequest r{path, 3, 0, 2};
        return app->OpenDatabaseFile(r);
    }
    // Goes from the template's first document to its first view and that view's parent. The result
    // is null without a document or view, or if the parent is not an MDI child frame; with several
    // documents only the first is looked at.
    CMDIChildWnd *FrameOf(CMultiDocTemplate *tpl) {
        if (tpl->GetDocuments().empty() || tpl->GetDocuments().front()->GetViews().empty())
            return nullptr;
        return DynamicDowncast<CMDIChildWnd>(tpl->GetDocuments().front()->GetViews().front()->GetParent());
    }
    // The access panel of the open dialog: `pick` an entry, or -1 to keep the setting's.
    void ExpectAccessPanel(int pick) {
        // The callback runs after this function has returned, so it holds pick by value.
        prompts->ExpectDialog(CVLDBDirectoryPanel::kAccessTemplate, [pick](CDialog &d) {
            if (pick >= 0)
                DynamicDowncast<CComboBox>(d.GetDlgItem(CVLDBDirectoryPanel::kAccessList))->UserSelect(pick);
            d.ClickButton(IDOK);
        });
    }
};

TEST_F(CommandsTest, DeleteDatabaseAsksAndRemovesTheFiles) {
    std::string a = CopySample("Gone");
    prompts->ExpectFile({true, {a + ".vld"}}, "Delete Database");
    // The first round answers No and must leave the file alone; the same command is then run again
    // with Yes.
    prompts->ExpectMessageBox("Delete \"" + a + "\" database.  Are you sure?", IDNO);
    frame->ExecuteCommand(40111);
    EXPECT_TRUE(std::filesystem::exists(a + ".vld"));

    prompts->ExpectFile({true, {a + ".vld"}}, "Delete Database");
    prompts->ExpectMessageBox("Are you sure?", IDYES);
    frame->ExecuteCommand(40111);
    EXPECT_FALSE(std::filesystem::exists(a + ".vld"));
    // The .vlx file beside the database has to go with it.
    EXPECT_FALSE(std::filesystem::exists(a + ".vlx"));
}

TEST_F(CommandsTest, DeleteDatabaseRefusesAnOpenOne) {
    std::string a = CopySample("Busy");
    ASSERT_EQ(Open(a), 0);
    prompts->ExpectFile({true, {a + ".vld"}}, "Delete Database");
    // The refusal comes after the file is chosen and takes the place of the confirming question.
    prompts->ExpectMessageBox("Cannot delete a database that is currently open.", IDOK);
    frame->ExecuteCommand(40111);
    EXPECT_TRUE(std::filesystem::exists(a + ".vld"));
}

TEST_F(CommandsTest, DatabaseCommandsAreEnabledOnlyWithAnOpenDatabase) {
    for (UINT id : {40065u, 40078u, 40123u, 40133u, 40131u})
        EXPECT_FALSE(frame->GetCommandState(id).enabled) << id;
    ASSERT_EQ(Open(CopySample("A")), 0);
    // The last four ids are tested only with a database open; the loop above does not cover them.
    for (UINT id : {40065u, 40078u, 40123u, 40133u, 40131u, 40105u, 1141u, 1142u, 1143u})
        EXPECT_TRUE(frame->GetCommandState(id).enabled) << id;
    // Field and type editing needs exclusive use.
    EXPECT_FALSE(frame->GetCommandState(40032).enabled);
}

TEST_F(CommandsTest, TheSearchWindowsCloseBoxHidesItAndF4BringsItBack) {
    ASSERT_EQ(Open(CopySample("A")), 0);
    CMDIChildWnd *search = FrameOf(app->m_pRetrieveTemplate);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->IsWindowVisible());
    // The close box arrives as a system command. The window must survive it, because the lines
    // below go on using the same pointer.
    search->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(search->IsWindow());
    EXPECT_FALSE(search->IsWindowVisible());
    frame->ExecuteCommand(1143);
    EXPECT_TRUE(search->IsWindowVisible());
    frame->ExecuteCommand(1135);
    EXPECT_FALSE(search->IsWindowVisible());
}

TEST_F(CommandsTest, ChildFramesRememberTheirPlacement) {
    ASSERT_EQ(Open(CopySample("A")), 0);
    CMDIChildWnd *list = FrameOf(app->m_pRefListTemplate);
    ASSERT_NE(list, nullptr);
    // The cast is unchecked and relies on the list template creating this frame class. False is
    // expected because no placement has been stored for this window yet.
    EXPECT_FALSE(static_cast<CZorlMDIChildWnd *>(list)->WasPlacementRestored());

    CDocument *editor = app->m_pRefEditTemplate->OpenDocumentFile({}, TRUE);
    ASSERT_NE(editor, nullptr);
    CMDIChildWnd *edit = FrameOf(app->m_pRefEditTemplate);
    ASSERT_NE(edit, nullptr);
    // The rectangle is set before maximizing, so the saved one can be told apart from the
    // maximized size: it must be the normal position, with the maximized state kept separately in
    // the flags.
    edit->MoveWindow(CRect{40, 50, 440, 350});
    edit->ShowWindow(SW_SHOWMAXIMIZED);
    // Closing the document is what stores the placement. The frame goes with it, so edit must be
    // fetched again before its next use.
    editor->OnCloseDocument();
    CRect saved;
    int flags = 0;
    ASSERT_EQ(app->GetSettings().GetWindowPlacement(shellstr::kSecReferenceEdit, shellstr::kValWindowInfo,
                                                    &saved, &flags),
              0);
    EXPECT_EQ(saved, (CRect{40, 50, 440, 350}));
    EXPECT_TRUE(flags & WS_MAXIMIZE);

    ASSERT_NE(app->m_pRefEditTemplate->OpenDocumentFile({}, TRUE), nullptr);
    edit = FrameOf(app->m_pRefEditTemplate);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsZoomed());
}

TEST_F(CommandsTest, AboutBoxShowsTheBuildDigits) {
    struct tm t {};
    // tm_year counts from 1900 and tm_mon from 0, so these values mean 15 March 2008, which the
    // text shows as 031508. Noon keeps the local date well away from midnight.
    t.tm_year = 2008 - 1900, t.tm_mon = 2, t.tm_mday = 15, t.tm_hour = 12;
    EXPECT_EQ(CAboutDlg::BuildText(mktime(&t)), "031508 Ver. 12.0.0 (Bld 2401)");
    prompts->ExpectDialog(IDD_ABOUTBOX, [](CDialog &d) {
        // Only the text after the date is looked for, so the check does not depend on which date
        // the box shows.
        EXPECT_NE(d.GetDlgItemText(1015).find(" Ver. 12.0.0 (Bld 2401)"), std::string::npos);
        EXPECT_EQ(d.GetWindowText(), "About Vellicor");
        d.ClickButton(IDOK);
    });
    frame->ExecuteCommand(57664);
}

TEST_F(CommandsTest, MissingHelpDocumentIsReported) {
    // The expected answer is queued before the command, because the message box comes up while
    // ExecuteCommand is still running.
    prompts->ExpectMessageBox("VLGettingStartedGuide.pdf could not be opened", IDOK);
    frame->ExecuteCommand(40146);
    prompts->ExpectMessageBox("The WiseUpdt.exe cannot be found.", IDOK);
    frame->ExecuteCommand(40148);
}

TEST_F(CommandsTest, TerminateMessageClosesThroughTheNormalSteps) {
    std::string a = CopySample("A");
    ASSERT_EQ(Open(a), 0);
    UINT msg = UiContext::Get().RegisterWindowMessage("VL11.TerminateRequest");
    // Without a window the expression yields 1, so the comparison with 0 fails instead of a
    // message going to no window.
    EXPECT_EQ(frame->GetSafeHwnd() ? frame->SendMessage(msg) : 1, 0);
    // A fatal failure inside the helper ends only the helper; the wrapper makes it end this test
    // too.
    ASSERT_NO_FATAL_FAILURE(ExpectQuitRecording(a));
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 0);
}

} // namespace

namespace {

TEST_F(CommandsTest, AnEditorForAShownRecordIsOnlyBroughtForward) {
    ASSERT_EQ(Open(CopySample("A")), 0);
    CView *first = app->FindOrOpenReferenceEditor(1, 5, TRUE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app->m_pRefEditTemplate->GetDocuments().size(), 1u);
    auto *editor = DynamicDowncast<CRefEditDocBase>(first->GetDocument());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitleText(), " Database: A Reference ID 5");

    // Both ways of asking for record 5 must reuse its editor: this call returns the same view, and
    // OpenReferenceEditor below leaves the document count at 1.
    EXPECT_EQ(app->FindOrOpenReferenceEditor(1, 5, TRUE), first);
    CDBHDatabase *handle = nullptr;
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(1, handle), 0);
    app->OpenReferenceEditor(CRefEditRequest{handle, 5, 0});
    EXPECT_EQ(app->m_pRefEditTemplate->GetDocuments().size(), 1u);

    // Another record goes into the active editor unless a new window is asked for.
    app->m_bForceNewWindow2 = 1;
    app->OpenReferenceEditor(CRefEditRequest{handle, 6, 0});
    EXPECT_EQ(app->m_pRefEditTemplate->GetDocuments().size(), 2u);
    EXPECT_EQ(app->m_bForceNewWindow2, 0);
    EXPECT_EQ(app->FindDocumentByFrameWindow(first->GetParent()), first->GetDocument());
    // The main frame belongs to no single document, so the lookup gives null for it.
    EXPECT_EQ(app->FindDocumentByFrameWindow(frame), nullptr);
}

TEST_F(CommandsTest, ChildFrameCommandsAndShiftF10) {
    ASSERT_EQ(Open(CopySample("A")), 0);
    auto *list = static_cast<CZorlMDIChildWnd *>(FrameOf(app->m_pRefListTemplate));
    ASSERT_NE(list, nullptr);
    // A tiny rectangle is set first, so the position checked below can only come from command
    // 1144.
    list->MoveWindow(CRect{1, 2, 3, 4});
    list->ExecuteCommand(1144);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(list->GetWindowPlacement(&wp));
    EXPECT_EQ(wp.rcNormalPosition, (CRect{60, 60, 700, 350}));
    // The command hides the frame without destroying it, so list can still receive the key message
    // below.
    list->ExecuteCommand(40029);
    EXPECT_FALSE(list->IsWindowVisible());

    // The modifiers are held by the shared UiContext and stay set until changed. Clearing them
    // below also shows that F10 without Shift is passed on.
    UiContext::Get().SetModifiers(UI_MOD_SHIFT);
    UiMsg key{list->GetSafeHwnd(), WM_KEYDOWN, VK_F10, 0, 0};
    EXPECT_TRUE(list->PreTranslateMessage(key)); // consumed even without a menu
    UiContext::Get().SetModifiers(0);
    EXPECT_FALSE(list->PreTranslateMessage(key));
}

TEST_F(CommandsTest, ReferenceListTitleFollowsTheDockedEditor) {
    ASSERT_EQ(Open(CopySample("Titled")), 0);
    auto *doc = DynamicDowncast<CZorlDoc>(app->m_pRefListTemplate->GetDocuments().front());
    ASSERT_NE(doc, nullptr);
    // Without an editor the title is built from the database name.
    doc->UpdateTitle(nullptr);
    EXPECT_EQ(doc->GetTitle(), "Reference List - Titled Database");
    // This editor is a local object that no template opened; UpdateTitle needs only the title it
    // gives after loading record 12.
    CRefEditDocBase editor;
    editor.SetShellServices(app.get());
    CDBHDatabase *handle = nullptr;
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(1, handle), 0);
    editor.LoadRequest(CRefEditRequest{handle, 12, 0});
    doc->UpdateTitle(&editor);
    // The two spaces after the dash are expected: the list's prefix ends in a space and the
    // editor's own title begins with one.
    EXPECT_EQ(doc->GetTitle(), "Reference List -  Database: Titled Reference ID 12");
}

TEST_F(CommandsTest, YearAndMonthOfATime) {
    struct tm t {};
    t.tm_year = 2008 - 1900, t.tm_mon = 2, t.tm_mday = 15, t.tm_hour = 12;
    time_t when = mktime(&t);
    EXPECT_EQ(GetYearOfTime(when), 2008);
    // The month counts from 1, so tm_mon 2 gives 3. A negative time gives 0 for both year and
    // month.
    EXPECT_EQ(GetMonthOfTime(when), 3);
    EXPECT_EQ(GetYearOfTime(-5), 0);
    EXPECT_EQ(GetMonthOfTime(-5), 0);
}

} // namespace

namespace {

TEST_F(CommandsTest, AcceleratorsReachTheirCommands) {
    ASSERT_EQ(Open(CopySample("A")), 0);
    CMDIChildWnd *search = FrameOf(app->m_pRetrieveTemplate);
    ASSERT_NE(search, nullptr);
    // Hidden first, so that its being visible afterwards shows that Ctrl+R reached the command.
    search->ShowWindow(SW_HIDE);
    UiInput::PressKey('R', UI_MOD_CONTROL, frame);
    EXPECT_TRUE(search->IsWindowVisible());
    bool shown = false;
    prompts->ExpectDialogClass("COptionsPropSheet", [&](CDialog &d) {
        shown = true;
        d.EndDialog(IDCANCEL);
    });
    // The function key codes are consecutive, so F1 plus 10 is F11.
    UiInput::PressKey(VK_F1 + 10, 0, frame);
    EXPECT_TRUE(shown) << "F11 opens the options";
}

TEST_F(CommandsTest, SpellingSettingsGoToTheUserNeverToTheMachine) {
    vl::settings::Key machine;
    // Open does not create a missing key, so kNotFound shows that starting the program left no
    // spelling key for the machine. The next check goes further: the machine's settings file must
    // not exist at all.
    EXPECT_EQ(vl::settings::Key::Open(vl::settings::Root::LocalMachine,
                                      "Software\\Orvid Kestrelwood\\Vellicor 12.0\\Spell", machine),
              vl::settings::kNotFound);
    EXPECT_FALSE(
        std::filesystem::exists(vl::settings::Store::DefaultFilePath(vl::settings::Root::LocalMachine)));
    std::string userFiles;
    EXPECT_EQ(app->GetSettings().GetProfileString(shellstr::kSecSpell, shellstr::kValUserLexFiles, userFiles),
              0);
    EXPECT_EQ(userFiles, "userdic.tlx,correct.tlx,html.tlx,accent.tlx");
}

} // namespace

namespace {

// Writes the paths as "Published DB0", "Published DB1" and so on, without extensions. It must run
// before the open command that is to find them.
void PublishAll(const std::vector<std::string> &paths) {
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser,
                                        "Software\\Orvid Kestrelwood\\Vellicor 12.0\\Plugins\\SOAP", key),
              0);
    for (size_t i = 0; i < paths.size(); ++i)
        key.SetString("Published DB" + std::to_string(i), paths[i]);
}

TEST_F(CommandsTest, OpeningSeveralFilesNamesEveryRefusedOneInOneMessage) {
    std::string a = CopySample("A"), p1 = CopySample("P1"), p2 = CopySample("P2");
    PublishAll({p1, p2});
    prompts->ExpectFile({true, {a + ".vld", p1 + ".vld", p2 + ".vld"}}, "Open Vellicor Database");
    // One access panel serves all three chosen files.
    ExpectAccessPanel(-1);
    prompts->ExpectMessageBox(
        "The database, P1.vld, P2.vld, is set up for Web publishing access and cannot be "
        "opened as read-write exclusive.",
        IDOK);
    frame->ExecuteCommand(57601);
    // The two refusals do not stop the rest: A is opened although P1 and P2 are turned away.
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 1);
}

TEST_F(CommandsTest, OpenDatabaseTakesTheOtherProductsFilesByTheirExtension) {
    // Points the cache directory into the test's own root, so that anything cached during the
    // conversion stays out of the user's cache.
    Set("XDG_CACHE_HOME", root + "/cache");
    std::string a = CopySample("A");
    // The upper-case extension shows that the kind is recognised whatever the letter case.
    std::string lib = root + "/dbs/Library.QVL";
    std::string bytes =
        foreigntest::ReadHexFixture(std::string(VL_SOURCE_DIR) + "/app/foreign/fixtures/one_record.qvl.hex");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it. A stream creates no directories, so dbs must exist by now.
    std::ofstream(lib, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    prompts->ExpectFile({true, {a + ".vld", lib}}, "Open Vellicor Database");
    ExpectAccessPanel(-1);
    prompts->ExpectDialog(CSiblingConversionQueryDlg::kQuiverlyTemplate,
                          [](CDialog &d) { d.ClickButton(CSiblingConversionQueryDlg::kQuiverlyReadOnly); });
    frame->ExecuteCommand(57601);
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 2);
    // The library is opened last and so is the current database; the type and access mode checked
    // below are its own.
    TDBMDataBase *db = app->GetDatabaseList()->GetCurrentDatabase()->GetDatabase();
    EXPECT_EQ(db->GetType(), TDBMDataBase::kKindQuiverly);
    EXPECT_EQ(db->GetAccessMode(), 3);
}

TEST_F(CommandsTest, OpenDatabaseTakesTheAccessChosenInTheDialog) {
    std::string a = CopySample("A"), b = CopySample("B");
    prompts->ExpectFile({true, {a + ".vld"}}, "Open Vellicor Database");
    ExpectAccessPanel(1); // "Read-Only Share"
    frame->ExecuteCommand(57601);
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetDatabase()->GetAccessMode(), 3);
    // A name of no known kind is refused and asked again.
    prompts->ExpectFile({true, {root + "/notes.txt"}}, "Open Vellicor Database");
    prompts->ExpectMessageBox("notes.txt is not a valid database!", IDOK);
    // The refused name brings the file dialog up again within the same command, so both answers
    // have to be queued before it runs.
    prompts->ExpectFile({true, {b + ".vld"}}, "Open Vellicor Database");
    ExpectAccessPanel(-1);
    frame->ExecuteCommand(57601);
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 2);
}

TEST_F(CommandsTest, NewDatabaseIsCreatedAndOpened) {
    prompts->ExpectFile({true, {root + "/dbs/Fresh.vld"}}, "New Vellicor Database");
    prompts->ExpectDialog(CVLDBDirectoryPanel::kAdvancedTemplate, [](CDialog &d) { d.ClickButton(IDOK); });
    // The folder has to exist before the command runs, as the new file is written into it.
    std::filesystem::create_directories(root + "/dbs");
    frame->ExecuteCommand(57600);
    EXPECT_TRUE(std::filesystem::exists(root + "/dbs/Fresh.vld"));
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetPathString(), root + "/dbs/Fresh");
    // The program's default sort order (fields 4 then 5, ascending) is the new database's.
    int32_t stored[6] = {};
    app->GetDatabaseList()->GetCurrentDatabase()->GetDatabase()->GetStoredSortOrder(stored);
    // The six values are three pairs of field and direction, where 1 is ascending: field 4, then
    // field 5, then field 0 for an unused third key.
    const int32_t expected[6] = {4, 1, 5, 1, 0, 1};
    EXPECT_TRUE(std::equal(stored, stored + 6, expected));
}

TEST_F(CommandsTest, NewDatabaseTakesTheAdvancedOptions) {
    std::filesystem::create_directories(root + "/dbs");
    prompts->ExpectFile({true, {root + "/dbs/Options.vld"}}, "New Vellicor Database");
    // The click on Advanced brings up the options dialog, which the expectation below answers; OK
    // here then goes on to create the database. Both expectations must be queued before the
    // command.
    prompts->ExpectDialog(CVLDBDirectoryPanel::kAdvancedTemplate, [](CDialog &d) {
        d.ClickButton(CVLDBDirectoryPanel::kAdvanced);
        d.ClickButton(IDOK);
    });
    prompts->ExpectDialog(CNewDBOptionsDlg::kTemplateId, [](CDialog &d) {
        d.SetDlgItemText(CNewDBOptionsDlg::kAuthor, "The Author");
        d.SetDlgItemText(CNewDBOptionsDlg::kSubject, "The Subject");
        DynamicDowncast<CComboBox>(d.GetDlgItem(CNewDBOptionsDlg::kField1))->UserSelect(6); // field 7
        // Checks the last button named and clears the others from the first to the second, which
        // leaves the first sort key descending.
        d.CheckRadioButton(CNewDBOptionsDlg::kAsc1, CNewDBOptionsDlg::kDesc1, CNewDBOptionsDlg::kDesc1);
        d.ClickButton(IDOK);
    });
    frame->ExecuteCommand(57600);
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    TDBMDataBase *db = app->GetDatabaseList()->GetCurrentDatabase()->GetDatabase();
    std::string text;
    EXPECT_EQ(db->GetDatabaseAuthor(text), "The Author");
    EXPECT_EQ(db->GetDatabaseSubject(text), "The Subject");
    int32_t stored[6] = {};
    db->GetStoredSortOrder(stored);
    // List index 6 is stored as field 7, and the descending choice as direction 0.
    EXPECT_EQ(stored[0], 7);
    EXPECT_EQ(stored[1], 0);
}

// The shell's merge question, answered from the test: the forms the entry keeps.
class ScriptedMerge : public CShellSubsystems {
public:
    journalcopy::Merger PeriodicalMerger(CWnd *) override {
        // The function holds this object's address, so it may only be called while the
        // ScriptedMerge exists.
        return [this](const journalcopy::Forms &existing, const journalcopy::Forms &incoming,
                      journalcopy::Forms &merged) {
            asked.push_back(incoming[1]);
            // Starting from the existing forms keeps the name and first abbreviation; only slot 2
            // changes. "Alpha Journal", "Alpha J" with "Alpha Jrnl" coming in becomes "Alpha
            // Journal", "Alpha J", "Alpha Jrnl".
            merged = existing;
            merged[2] = incoming[1]; // the other abbreviation becomes the user's own
            return int(journalcopy::kMerge);
        };
    }
    std::vector<std::string> asked;
};

// Starts the app itself, because the scripted merge has to be handed over at the start.
class NewDatabasePeriodicalsTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        auto seam = std::make_unique<ScriptedMerge>();
        // The pointer is taken before ownership moves to StartApp, since seam is empty afterwards.
        // It may be used only while the new owner keeps the object.
        merge = seam.get();
        ASSERT_TRUE(StartApp(Options(), std::move(seam)));
    }
    ScriptedMerge *merge = nullptr;
};

// A term list chosen for a new database is copied in: a line whose abbreviation differs from
// the entry an earlier line made is put to the merge question, and the answer is kept.
TEST_F(NewDatabasePeriodicalsTest, ATermListIsCopiedAskingAboutDifferentForms) {
    std::filesystem::create_directories(root + "/dbs");
    std::filesystem::create_directories(root + "/program/Term Lists");
    {
        // Binary mode keeps the line ends as written, and the inner block closes the file before
        // the program reads it. The file name without its extension is the entry offered in the
        // options dialog.
        std::ofstream list(root + "/program/Term Lists/Sciences.pst", std::ios::binary);
        list << "Alpha Journal\tAlpha J\r\nBeta Letters\tBeta Lett\r\nAlpha Journal\tAlpha Jrnl\r\n";
    }
    prompts->ExpectFile({true, {root + "/dbs/Lists.vld"}}, "New Vellicor Database");
    prompts->ExpectDialog(CVLDBDirectoryPanel::kAdvancedTemplate, [](CDialog &d) {
        d.ClickButton(CVLDBDirectoryPanel::kAdvanced);
        d.ClickButton(IDOK);
    });
    prompts->ExpectDialog(CNewDBOptionsDlg::kTemplateId, [](CDialog &d) {
        auto *choice = DynamicDowncast<CComboBox>(d.GetDlgItem(CNewDBOptionsDlg::kPeriodicalChoice));
        ASSERT_EQ(choice->GetCount(), 3); // None, Database, Sciences
        choice->UserSelect(2);
        d.ClickButton(IDOK);
    });
    app->GetMainFrame()->ExecuteCommand(57600);
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    // Only the third line raises the question: the first two lines create their entries, and the
    // third brings another abbreviation for "Alpha Journal".
    EXPECT_EQ(merge->asked, std::vector<std::string>{"Alpha Jrnl"});
    TDBMSimpKey *journals = app->GetDatabaseList()->GetCurrentDatabase()->GetDatabase()->GetKey(3);
    ASSERT_NE(journals, nullptr);
    EXPECT_EQ(EntryForms(*journals, "Alpha Journal"),
              (std::vector<std::string>{"Alpha Journal", "Alpha J", "Alpha Jrnl", ""}));
    // No second line mentioned this journal, so its last two forms stay empty.
    EXPECT_EQ(EntryForms(*journals, "Beta Letters"),
              (std::vector<std::string>{"Beta Letters", "Beta Lett", "", ""}));
}

TEST_F(CommandsTest, RecentFileEntriesOpenByTheirExtension) {
    std::string a = CopySample("Recent");
    // The upper-case extension must be recognised too, and the opened path comes back without it.
    app->AddToRecentFileList(a + ".VLD");
    frame->ExecuteCommand(57616);
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetPathString(), a);
    // An older-format entry is recognised and opened by its own reader.
    app->AddToRecentFileList(root + "/old/Refs.VL");
    prompts->ExpectMessageBox("Unable to find the specified database", IDOK);
    // The entry added last takes the first place, so the same command that opened "Recent" now
    // tries Refs.VL. The test does not create that file, hence the message.
    frame->ExecuteCommand(57616);
    frame->ExecuteCommand(57631); // no such entry: nothing happens
}

} // namespace
