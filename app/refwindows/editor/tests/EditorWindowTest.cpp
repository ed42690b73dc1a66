// The editor window over a native database: open, type, save through the command, the
// close question, and the docked editor following the list's current reference.
#include <functional>

#include "CFileAttachmentList.h"
#include "COptionsPropSheet.h"
#include "COrvidPayPerView.h"
#include "CRefEditDoc.h"
#include "CRefEditGrid.h"
#include "CRefEditView.h"
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "RefEditCodes.h"
#include "RefListContext.h"
#include "RefWindowsTestEnv.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_app.h"
#include "ui_doctemplate.h"
#include "ui_input.h"
#include "ui_menu.h"
#include "ui_prompt.h"
#include "ui_system.h"

using namespace refedit;

namespace {

// Fixture for driving the editor through its real windows. SetUp builds an application object, a
// main MDI frame and two document templates, one for the editor window and one for the list window
// that contains a docked editor. A test adds records to a database, opens one of the windows, acts
// on the view or its grid as a user would, and then mostly reads the stored field back, so that a
// pass depends on what reached the database and not on what the grid shows.
class EditorWindowTest : public RefWindowsTest {
protected:
    void SetUp() override {
        RefWindowsTest::SetUp();
        RegisterRefEditor();
        app = std::make_unique<CWinApp>("Vellicor");
        main = new CMDIFrameWnd();
        // A fatal failure here leaves both templates null. GoogleTest then skips the test body but
        // still runs TearDown, which therefore relies only on members that have default values.
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        app->m_pMainWnd = main;
        editTpl = new CMultiDocTemplate(shellstr::kTplRefEdit, VL_RUNTIME_CLASS(CRefEditDoc),
                                        VL_RUNTIME_CLASS(CRefEditFrame), VL_RUNTIME_CLASS(CRefEditView));
        app->AddDocTemplate(editTpl);
        listTpl =
            new CMultiDocTemplate(shellstr::kTplRefList, VL_RUNTIME_CLASS(CZorlDoc),
                                  VL_RUNTIME_CLASS(CRefListGridFrame), VL_RUNTIME_CLASS(CRefListGridView));
        app->AddDocTemplate(listTpl);
    }
    void TearDown() override {
        // The main window goes while the application object still exists, and only then is the
        // application released. The null check covers a SetUp that stopped before the frame was
        // made.
        if (main && main->IsWindow())
            main->DestroyWindow();
        app.reset();
        // These registrations live outside the fixture, so they are cleared after each test. SetUp
        // calls RegisterRefEditor again for the next one.
        SetRefEditWindowClasses(nullptr, nullptr, nullptr, nullptr);
        SetDockedEditorViewClass(nullptr);
        RefWindowsTest::TearDown();
    }
    // Opens an untitled editor document and then points it at a record; record 0 starts a new
    // reference. The helper returns a value, so it cannot use the ASSERT macros: it records a
    // failure and returns null, which ViewOf passes on as a null view.
    CRefEditDoc *OpenEditor(uint16_t db, uint32_t record) {
        auto *doc = DynamicDowncast<CRefEditDoc>(editTpl->OpenDocumentFile({}, TRUE));
        EXPECT_NE(doc, nullptr);
        if (doc) {
            // Set before the request is loaded, so every test that opens its editor through this
            // helper runs with the duplicate check off.
            doc->Settings().checkDuplicates = 0;
            doc->LoadRequest(CRefEditRequest{Handle(db), record, 0});
        }
        return doc;
    }
    // The list window open with its docked editor showing a record.
    struct Docked {
        CRefEditDoc *doc = nullptr;
        CRefListGridFrame *frame = nullptr;
        CDockedRefEditView *view = nullptr;
    };
    // Follows the chain from list document to docked document, list frame and docked view, filling
    // the result step by step. It returns void so that ASSERT can stop it halfway. An ASSERT
    // leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE before they
    // use the pointers.
    void OpenDocked(uint16_t db, uint32_t record, Docked &out) {
        auto *listDoc = DynamicDowncast<CZorlDoc>(listTpl->OpenDocumentFile({}, TRUE));
        ASSERT_NE(listDoc, nullptr);
        out.doc = dynamic_cast<CRefEditDoc *>(listDoc->GetDockedEditor());
        ASSERT_NE(out.doc, nullptr);
        out.frame = dynamic_cast<CRefListGridFrame *>(listDoc->GetListFrame());
        ASSERT_NE(out.frame, nullptr);
        out.view = DynamicDowncast<CDockedRefEditView>(out.frame->GetRefEditView());
        ASSERT_NE(out.view, nullptr);
        // The hint carries the record number in m_dwParam and the database id in m_nRow1. It is
        // handed straight to the docked view, so no row has to be selected in the list to make the
        // editor show the record.
        CGXGridHint hint(reflist::kHintShowRecord);
        hint.m_dwParam = record;
        hint.m_nRow1 = db;
        out.view->OnUpdate(nullptr, 0, &hint);
    }
    // Returns the document's first view, or null when the document is null, has no view, or has a
    // first view of another class.
    static CRefEditView *ViewOf(CDocument *doc) {
        return doc && !doc->GetViews().empty() ? DynamicDowncast<CRefEditView>(doc->GetViews().front())
                                               : nullptr;
    }

    std::unique_ptr<CWinApp> app;
    CMDIFrameWnd *main = nullptr;
    CMultiDocTemplate *editTpl = nullptr, *listTpl = nullptr;
};

TEST_F(EditorWindowTest, TypeAndSaveInTheEditorWindow) {
    const uint16_t id = OpenDatabase("Edit");
    const uint32_t rec = Add(id, "E1", "Old title", {"Doe,J."});
    CRefEditDoc *doc = OpenEditor(id, rec);
    CRefEditView *view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CRefEditGrid *grid = view->Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(doc->GetTitle().find("Reference ID E1"), std::string::npos);
    const ROWCOL title = static_cast<ROWCOL>(doc->FindRow(kFieldTitle));
    EXPECT_EQ(grid->GetValueRowCol(title, CRefEditGrid::kDataCol), "Old title");
    ASSERT_TRUE(grid->UserEditCell(title, CRefEditGrid::kDataCol, "New title"));
    // UserEditCell leaves the cell open, and Tab ends the edit. This test covers saving a finished
    // cell; TextTypedIntoAnOpenCellIsKept covers saving without the Tab.
    grid->UserKey(VK_TAB);
    EXPECT_TRUE(view->ExecuteCommand(kCmdSave));
    EXPECT_FALSE(doc->IsModified());
    // Read from the database and not from the grid, which would show the typed text even if the
    // save had written nothing.
    EXPECT_EQ(StoredText(id, rec, kFieldTitle), "New title");
}

// Edit > Paste reaches the current cell: the digits of a year set the date's year.
TEST_F(EditorWindowTest, EditPasteSetsTheYearOfTheDateCell) {
    const uint16_t id = OpenDatabase("Paste");
    const uint32_t rec = Add(id, "P1", "Title");
    CRefEditDoc *doc = OpenEditor(id, rec);
    CRefEditView *view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CRefEditGrid *grid = view->Grid();
    const ROWCOL date = static_cast<ROWCOL>(doc->FindRow(kFieldDate));
    // The cell is only made current and nothing is typed, so the paste command itself has to find
    // its target.
    ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
    // The clipboard is emptied first because it is shared state: text left there earlier would
    // make Paste available and spoil the check for the disabled state.
    UiContext::Get().Clipboard().Empty();
    EXPECT_FALSE(view->QueryCommandState(ID_EDIT_PASTE).enabled);
    UiContext::Get().Clipboard().SetText("1987");
    EXPECT_TRUE(view->QueryCommandState(ID_EDIT_PASTE).enabled);
    EXPECT_TRUE(view->ExecuteCommand(ID_EDIT_PASTE));
    EXPECT_TRUE(view->ExecuteCommand(kCmdSave));
    // The whole reference is read back so that the date can be checked by its parts and not by its
    // displayed text.
    TDBMReference stored;
    TDBMRecNum r(rec);
    ASSERT_EQ(Handle(id)->ReadWholeReference(r, stored), 0);
    const auto *value = dynamic_cast<const TDBMPubDateType *>(stored.GetField(kFieldDate));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetDate().GetYear(), 1987);
    // Pasting "1987" gives a year only, so the month stays 0, meaning not set.
    EXPECT_EQ(value->GetDate().GetMonth(), 0);
}

TEST_F(EditorWindowTest, ClosingAnEditedReferenceAsks) {
    const uint16_t id = OpenDatabase("Close");
    const uint32_t rec = Add(id, "C1", "Title");
    CRefEditDoc *doc = OpenEditor(id, rec);
    CRefEditView *view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    auto *frame = DynamicDowncast<CRefEditFrame>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CRefEditGrid *grid = view->Grid();
    ASSERT_TRUE(
        grid->UserEditCell(static_cast<ROWCOL>(doc->FindRow(kFieldTitle)), CRefEditGrid::kDataCol, "X"));
    grid->UserKey(VK_TAB);
    // An answer has to be queued before the call that raises the question. Cancel makes QueryClose
    // return false and keeps the edit, which is why the second call asks again. No lets the window
    // close and also clears the modified state, so the discarded edit raises no further question.
    prompts->ExpectMessageBox("Save changes?", IDCANCEL);
    EXPECT_FALSE(frame->QueryClose());
    prompts->ExpectMessageBox("Save changes?", IDNO);
    EXPECT_TRUE(frame->QueryClose());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(EditorWindowTest, NewReferenceGetsAnIdAndIsAdded) {
    const uint16_t id = OpenDatabase("New");
    Add(id, "1", "First");
    // Record 0 asks for a new reference. Its Ref ID is already filled in when the editor opens,
    // before anything is typed or saved.
    CRefEditDoc *doc = OpenEditor(id, 0);
    CRefEditGrid *grid = ViewOf(doc)->Grid();
    EXPECT_TRUE(doc->IsNewReference());
    EXPECT_FALSE(doc->GetRefIdText().empty());
    ASSERT_TRUE(
        grid->UserEditCell(static_cast<ROWCOL>(doc->FindRow(kFieldTitle)), CRefEditGrid::kDataCol, "Second"));
    grid->UserKey(VK_TAB);
    // The grid's own save is called here, because its result code tells a completed save from
    // other outcomes. Afterwards the same document is no longer new, and the database holds two
    // records: the one added above and this one.
    EXPECT_EQ(grid->OnSave(), kSaved);
    EXPECT_FALSE(doc->IsNewReference());
    EXPECT_EQ(Handle(id)->GetRecordCount(), 2u);
}

TEST_F(EditorWindowTest, DockedEditorFollowsTheList) {
    const uint16_t id = OpenDatabase("Dock");
    Add(id, "D1", "First");
    // The second record is the one requested, so an editor that simply showed the first record
    // added would fail.
    const uint32_t second = Add(id, "D2", "Second");
    Docked d;
    ASSERT_NO_FATAL_FAILURE(OpenDocked(id, second, d));
    CRefEditDoc *docked = d.doc;
    CDockedRefEditView *view = d.view;
    EXPECT_EQ(docked->GetRecordNumber(), second);
    EXPECT_TRUE(docked->IsDocked());
    EXPECT_EQ(view->Grid()->GetValueRowCol(static_cast<ROWCOL>(docked->FindRow(kFieldTitle)),
                                           CRefEditGrid::kDataCol),
              "Second");
}

// A click into the docked editor gives it the list window's commands: Save is offered
// as soon as a change is typed there, New stays offered, and a click back on the list
// returns them.
TEST_F(EditorWindowTest, ClickingIntoTheDockedEditorGivesItTheWindowsCommands) {
    const uint16_t id = OpenDatabase("DockSave");
    const uint32_t rec = Add(id, "DS1", "Docked");
    Docked d;
    ASSERT_NO_FATAL_FAILURE(OpenDocked(id, rec, d));
    const auto [docked, frame, view] = d;
    // The list view has to be fetched before the click, since the click makes the docked view the
    // active one. It is needed again at the end to click back.
    CView *list = frame->GetActiveView();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list, view);

    // The click goes to the grid, a child of the docked view, yet the view is what must become
    // active in the frame.
    UiInput::Click(view->Grid(), CPoint{40, 30});
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(frame->QueryCommandState(kCmdNewReference).enabled) << "a new reference is still offered";
    const ROWCOL title = static_cast<ROWCOL>(docked->FindRow(kFieldTitle));
    ASSERT_TRUE(view->Grid()->UserEditCell(title, CRefEditGrid::kDataCol, "Typed in the pane"));
    // Proves that the cell is still being edited. Save must therefore be offered because of the
    // open text alone, without waiting for the cell to be left.
    ASSERT_TRUE(view->Grid()->IsActiveCurrentCell());
    EXPECT_TRUE(frame->QueryCommandState(kCmdSave).enabled);
    // The command is given to the frame and not to the docked view, so the test also covers the
    // route from the window's commands to the active pane.
    ASSERT_TRUE(frame->ExecuteCommand(kCmdSave));
    EXPECT_EQ(StoredText(id, rec, kFieldTitle), "Typed in the pane");

    UiInput::Click(list, CPoint{40, 40});
    EXPECT_EQ(frame->GetActiveView(), list);
}

// Every way to save in the list window stores the docked editor's open cell: Ctrl+S typed
// in the cell, and Save given while the list pane is the active one.
TEST_F(EditorWindowTest, CtrlSAndTheListsSaveStoreTheDockedEditorsOpenCell) {
    const uint16_t id = OpenDatabase("DockKeys");
    const uint32_t rec = Add(id, "DK1", "Docked");
    Docked d;
    ASSERT_NO_FATAL_FAILURE(OpenDocked(id, rec, d));
    const auto [docked, frame, view] = d;
    CView *list = frame->GetActiveView();
    ASSERT_NE(list, view);
    const ROWCOL title = static_cast<ROWCOL>(docked->FindRow(kFieldTitle));

    UiInput::Click(view->Grid(), CPoint{40, 30});
    ASSERT_TRUE(view->Grid()->UserEditCell(title, CRefEditGrid::kDataCol, "Saved by the key"));
    ASSERT_TRUE(view->Grid()->IsActiveCurrentCell());
    // The key is sent to whichever window holds the focus while the cell is open, as a real
    // keystroke would be. Sending it to the view directly would skip the part of the route under
    // test.
    CWnd *focus = CWnd::GetFocus();
    ASSERT_NE(focus, nullptr);
    UiInput::PressKey('S', UI_MOD_CONTROL, focus);
    EXPECT_EQ(StoredText(id, rec, kFieldTitle), "Saved by the key");

    // The same cell is opened again after the first save, with different text, so that the second
    // stored value cannot be left over from the first.
    ASSERT_TRUE(view->Grid()->UserEditCell(title, CRefEditGrid::kDataCol, "Saved from the list"));
    // With the list active, Save no longer starts from the docked view. It must still be enabled
    // and must still collect the text of the cell left open there.
    frame->SetActiveView(list);
    ASSERT_EQ(frame->GetActiveView(), list);
    EXPECT_TRUE(frame->QueryCommandState(kCmdSave).enabled);
    ASSERT_TRUE(frame->ExecuteCommand(kCmdSave));
    EXPECT_EQ(StoredText(id, rec, kFieldTitle), "Saved from the list");
}

} // namespace

namespace {

TEST_F(EditorWindowTest, ContextMenuSaveAndNew) {
    const uint16_t id = OpenDatabase("Menu");
    const uint32_t rec = Add(id, "M1", "Old");
    CRefEditDoc *doc = OpenEditor(id, rec);
    CRefEditGrid *grid = ViewOf(doc)->Grid();
    const ROWCOL title = static_cast<ROWCOL>(doc->FindRow(kFieldTitle));
    ASSERT_TRUE(grid->UserEditCell(title, CRefEditGrid::kDataCol, "Kept"));
    grid->UserKey(VK_TAB);
    // The handler stands in for the user at the popup menu: it receives the menu and returns the
    // command to pick. It must be in place before the right click that opens the menu. The item
    // count is only a loose check that the menu is filled, so adding entries does not break the
    // test.
    prompts->ExpectMenu([](const CMenu &menu) {
        EXPECT_GT(menu.GetMenuItemCount(), 5);
        return kCmdSaveAndNew;
    });
    EXPECT_TRUE(grid->OnRButtonClickedRowCol(title, CRefEditGrid::kDataCol, 0, CPoint{10, 10}));
    EXPECT_EQ(StoredText(id, rec, kFieldTitle), "Kept");
    // Save and New first stores the old record and then turns the same document into an empty new
    // reference, which has record number 0 until it is saved.
    EXPECT_TRUE(doc->IsNewReference());
    EXPECT_EQ(doc->GetRecordNumber(), 0u);
}

} // namespace

namespace {

TEST_F(EditorWindowTest, PreviousAndNextFollowTheList) {
    const uint16_t id = OpenDatabase("Steps");
    const uint32_t first = Add(id, "S1", "First");
    Add(id, "S2", "Second");
    CRefEditDoc *doc = OpenEditor(id, first);
    CRefEditView *view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    int position = -1;
    // The test does not assume how the list is sorted. If the first record is at position 0,
    // Previous is the blocked direction and Next leads to the other record; if it is at position
    // 1, the two commands swap roles. With just two records, the first one is at one end either
    // way.
    ASSERT_EQ(Handle(id)->FindRecordPosition(first, position), 0);
    const bool firstIsTop = position == 0;
    const UINT back = firstIsTop ? kCmdPrevious : kCmdNext, ahead = firstIsTop ? kCmdNext : kCmdPrevious;
    EXPECT_FALSE(view->QueryCommandState(back).enabled); // at the end of the list
    ASSERT_TRUE(view->QueryCommandState(ahead).enabled);
    ASSERT_TRUE(view->ExecuteCommand(ahead));
    EXPECT_NE(doc->GetRecordNumber(), first);
    EXPECT_EQ(
        view->Grid()->GetValueRowCol(static_cast<ROWCOL>(doc->FindRow(kFieldTitle)), CRefEditGrid::kDataCol),
        "Second");
    // Having moved one step, the direction that was blocked at the start must now be open.
    EXPECT_TRUE(view->QueryCommandState(back).enabled);
}

} // namespace

namespace {

// What is typed into a cell that is still open counts: Save is offered at once, and saving,
// moving to another reference and closing the window all keep the text.
TEST_F(EditorWindowTest, TextTypedIntoAnOpenCellIsKept) {
    // Each case opens its own record, leaves "Testing" in an open cell, and then leaves that cell
    // in one of three ways. The checks after the call are shared: the document is unmodified and
    // the record that was edited holds the text.
    const uint16_t id = OpenDatabase("Open");
    const uint32_t other = Add(id, "O0", "Other");
    using Leave = std::function<void(CRefEditDoc &, CRefEditView &)>;
    const Leave save = [](CRefEditDoc &, CRefEditView &v) {
        EXPECT_TRUE(v.QueryCommandState(kCmdSave).enabled) << "offered before the cell is left";
        EXPECT_TRUE(v.ExecuteCommand(kCmdSave));
    };
    // Loading another request into an edited document asks first. Yes must save into the old
    // record before the document switches to the other one, so the order of these two steps
    // decides where the text lands.
    const Leave moveOn = [&](CRefEditDoc &d, CRefEditView &) {
        prompts->ExpectMessageBox("Save changes?", IDYES);
        d.LoadRequest(CRefEditRequest{Handle(id), other, 0});
        EXPECT_EQ(d.GetRecordNumber(), other);
    };
    // QueryClose settles the question but does not destroy the window, which is why the loop can
    // still use the view after this handler.
    const Leave close = [&](CRefEditDoc &, CRefEditView &v) {
        prompts->ExpectMessageBox("Save changes?", IDYES);
        EXPECT_TRUE(DynamicDowncast<CRefEditFrame>(v.GetParentFrame())->QueryClose());
    };
    struct Case {
        const char *name;
        int field;
        // Refers to one of the named handlers above, which outlive the table.
        const Leave &leave;
    };
    const Case cases[] = {{"Save in the title", kFieldTitle, save},
                          {"Save in the periodical", kFieldPeriodical, save},
                          {"another reference", kFieldTitle, moveOn},
                          {"closing", kFieldPeriodical, close}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The running number gives the records the ids O1 to O4, next to O0 for the reference that
        // the move case goes to.
        const uint32_t rec = Add(id, "O" + std::to_string(++n), "Title");
        CRefEditDoc *doc = OpenEditor(id, rec);
        CRefEditView *view = ViewOf(doc);
        ASSERT_NE(view, nullptr);
        const ROWCOL row = static_cast<ROWCOL>(doc->FindRow(c.field));
        // Makes sure that the field has a row in this reference's grid before the row is edited.
        ASSERT_LE(static_cast<int>(row), doc->GetRowCount());
        ASSERT_TRUE(view->Grid()->UserEditCell(row, CRefEditGrid::kDataCol, "Testing"));
        ASSERT_TRUE(view->Grid()->IsActiveCurrentCell()); // the cell is still open
        c.leave(*doc, *view);
        EXPECT_FALSE(doc->IsModified());
        // Checked through the record number kept in rec, because after the move case the document
        // already shows a different reference.
        EXPECT_EQ(StoredText(id, rec, c.field), "Testing");
        // Each round closes its own editor window, so no open editor is carried into the next
        // case.
        view->GetParentFrame()->DestroyWindow();
    }
}

// A new reference saved with the cursor still in the periodical is stored with it.
TEST_F(EditorWindowTest, ANewReferenceKeepsThePeriodicalBeingTyped) {
    const uint16_t id = OpenDatabase("Fresh");
    CRefEditDoc *doc = OpenEditor(id, 0);
    CRefEditGrid *grid = ViewOf(doc)->Grid();
    ASSERT_TRUE(grid->UserEditCell(static_cast<ROWCOL>(doc->FindRow(kFieldTitle)), CRefEditGrid::kDataCol,
                                   "A hand-made reference"));
    // Only the title is finished with Tab. The periodical below stays open, so one save has to
    // combine a finished cell with one still being typed.
    grid->UserKey(VK_TAB);
    ASSERT_TRUE(grid->UserEditCell(static_cast<ROWCOL>(doc->FindRow(kFieldPeriodical)),
                                   CRefEditGrid::kDataCol, "Journal of Testing"));
    ASSERT_TRUE(ViewOf(doc)->ExecuteCommand(kCmdSave));
    // A record number other than 0 shows that the save added the reference. That number is then
    // used to read it back.
    ASSERT_NE(doc->GetRecordNumber(), 0u);
    TDBMReference stored;
    TDBMRecNum r(doc->GetRecordNumber());
    ASSERT_EQ(Handle(id)->ReadWholeReference(r, stored), 0);
    EXPECT_EQ(TextOf(stored, kFieldTitle), "A hand-made reference");
    EXPECT_EQ(TextOf(stored, kFieldPeriodical), "Journal of Testing");
}

} // namespace

namespace {

// Link To: the chosen file's "file://" link goes at the end of a link cell after ";" and is
// stored with the reference; outside a link cell the command is off. OpenURL Record Link
// hands the working copy, as typed, to the resolver, and only while it is switched on.
TEST_F(EditorWindowTest, LinkToAddsAFileLinkAndOpenUrlTakesTheWorkingCopy) {
    constexpr int kFieldUrl = 33;
    const uint16_t id = OpenDatabase("Links");
    const uint32_t rec = Add(id, "L1", "Linked");
    CRefEditDoc *doc = OpenEditor(id, rec);
    CRefEditView *view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CRefEditGrid *grid = view->Grid();
    const ROWCOL title = static_cast<ROWCOL>(doc->FindRow(kFieldTitle));
    const ROWCOL url = static_cast<ROWCOL>(doc->FindRow(kFieldUrl));
    ASSERT_LE(static_cast<int>(url), doc->GetRowCount());
    // Link To depends on the current cell: it is disabled on the title and becomes enabled once
    // the url cell is being edited.
    ASSERT_TRUE(grid->SetCurrentCell(title, CRefEditGrid::kDataCol));
    EXPECT_FALSE(view->QueryCommandState(kCmdLinkTo).enabled);

    ASSERT_TRUE(grid->UserEditCell(url, CRefEditGrid::kDataCol, "http://a.example/x"));
    EXPECT_TRUE(view->QueryCommandState(kCmdLinkTo).enabled);
    // The first answer picks a file and the second cancels the dialog. Cancelling still counts as
    // a handled command, so ExecuteCommand returns true both times, and the stored text at the end
    // shows that just one link was added.
    prompts->ExpectFile(UiFileAnswer{true, {"/data/paper one.pdf"}}, "Insert File");
    EXPECT_TRUE(view->ExecuteCommand(kCmdLinkTo));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(view->QueryCommandState(kCmdSave).enabled);
    prompts->ExpectFile(UiFileAnswer{false, {}}, "Insert File"); // cancelled: nothing changes
    EXPECT_TRUE(view->ExecuteCommand(kCmdLinkTo));

    std::vector<std::string> opened;
    // The replacement opener records what it is given and opens nothing. It refers to a local
    // vector, so it must be removed before the test returns.
    SetRecordLinkOpener([&](const std::string &text) { opened.push_back(text); });
    optset::SetInt("General\\OpenURL", "OpenURLEnabled", 0);
    EXPECT_FALSE(view->QueryCommandState(kCmdOpenUrlLink).enabled);
    optset::SetInt("General\\OpenURL", "OpenURLEnabled", 1);
    EXPECT_TRUE(view->QueryCommandState(kCmdOpenUrlLink).enabled);
    // The title is typed but not saved, so finding it in the opener's text shows that the link is
    // built from the working copy and not from the stored record.
    ASSERT_TRUE(grid->UserEditCell(title, CRefEditGrid::kDataCol, "Typed title"));
    EXPECT_TRUE(view->ExecuteCommand(kCmdOpenUrlLink));
    // The opener and the option are put back before the ASSERT that follows, because a failed
    // ASSERT returns at once and would leave both set for later tests.
    SetRecordLinkOpener({});
    optset::Remove("General\\OpenURL", "OpenURLEnabled");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("Typed title"), std::string::npos) << opened[0];

    EXPECT_TRUE(view->ExecuteCommand(kCmdSave));
    EXPECT_EQ(StoredText(id, rec, kFieldUrl), "http://a.example/x;file:///data/paper one.pdf");
}

} // namespace

namespace {

// However wide the editor is, its cells reach the right edge: the last column takes the
// rest of the width beside the view's scroll bar (and keeps 120 pixels in a narrow window).
TEST_F(EditorWindowTest, TheLastColumnTakesTheWidthOfTheWindow) {
    const uint16_t id = OpenDatabase("Wide");
    CRefEditDoc *doc = OpenEditor(id, Add(id, "W1", "Wide"));
    CRefEditGrid *grid = ViewOf(doc)->Grid();
    ASSERT_NE(grid, nullptr);
    // Adds up the columns before the last one and compares the last with what remains. For
    // example, if those columns take 500 pixels and the scroll bar 17, a width of 1400 leaves 1400
    // - 500 - 17 - 4 - 1 = 878, while a width of 300 gives -222 and so falls back to 120.
    auto lastFills = [&](int width) {
        int used = 0;
        for (ROWCOL c = CRefEditGrid::kLabelCol; c < CRefEditGrid::kOtherCol; ++c)
            used += grid->GetColWidth(c);
        return grid->GetColWidth(CRefEditGrid::kOtherCol) ==
               std::max(120, width - used - UiGetSystemMetrics(SM_CXVSCROLL) - 4 - 1);
    };
    // Measured before any MoveWindow, since a resize would hide a layout that is only right after
    // a size change.
    CRect first;
    grid->GetClientRect(&first);
    EXPECT_TRUE(lastFills(first.Width())) << "from the start, before any size change";
    // The widths shrink from step to step, so the last column also has to give up space it took
    // earlier. The other columns are measured again after each resize.
    for (int width : {1400, 700, 300}) {
        SCOPED_TRACE(width);
        grid->MoveWindow(CRect{0, 0, width, 400});
        int used = 0;
        for (ROWCOL c = CRefEditGrid::kLabelCol; c < CRefEditGrid::kOtherCol; ++c)
            used += grid->GetColWidth(c);
        const int bar = UiGetSystemMetrics(SM_CXVSCROLL);
        EXPECT_EQ(grid->GetColWidth(CRefEditGrid::kOtherCol), std::max(120, width - used - bar - 4 - 1));
    }
}

// The citation-index link opens the working copy's record link, typed and not yet saved, in
// the service's gateway; the editor's context menu offers it under the service's name; the
// service's errors are shown in its words.
TEST_F(EditorWindowTest, CitationIndexLinkTakesTheWorkingCopy) {
    constexpr int kFieldUrl = 33;
    const uint16_t id = OpenDatabase("Cited");
    const uint32_t rec = Add(id, "C1", "Stored title");
    CRefEditDoc *doc = OpenEditor(id, rec);
    CRefEditView *view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // The menu template is checked directly, without opening a popup. The item is looked up by its
    // command and not by its position, so reordering the menu does not matter.
    const CMenu *menu = UiMenuTemplates::Instance().Find(150);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetSubMenu(0), nullptr);
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuString(kCmdCitationIndexLink, MF_BYCOMMAND),
              COrvidPayPerView::GetLinkMenuText());
    EXPECT_TRUE(view->QueryCommandState(kCmdCitationIndexLink).enabled);

    std::vector<std::string> launched;
    // The launcher records the address and returns true, which counts as a successful launch. No
    // browser is started.
    SetLinkLauncher([&](const std::string &url) {
        launched.push_back(url);
        return true;
    });
    // With no link in the record, the command must explain itself in a message and launch nothing.
    // It still counts as handled.
    prompts->ExpectMessageBox("without a UT number", IDOK); // no record link yet
    EXPECT_TRUE(view->ExecuteCommand(kCmdCitationIndexLink));
    EXPECT_TRUE(launched.empty());

    const ROWCOL url = static_cast<ROWCOL>(doc->FindRow(kFieldUrl));
    // The part after the colon is the key: "Orvid:A1B2" must appear in the launched address as
    // "RecKey=A1B2". The cell is left open and unsaved, so the key can only come from the working
    // copy.
    ASSERT_TRUE(view->Grid()->UserEditCell(url, CRefEditGrid::kDataCol, "Orvid:A1B2"));
    EXPECT_TRUE(view->ExecuteCommand(kCmdCitationIndexLink));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_NE(launched[0].find("RecKey=A1B2"), std::string::npos) << launched[0];

    // A launcher that returns false stands for a failed launch, which must be shown to the user.
    // It also replaces the one that refers to the local vector, and the reset below keeps it from
    // lasting beyond this test.
    SetLinkLauncher([](const std::string &) { return false; });
    prompts->ExpectMessageBox("An error occurred launching the URL.", IDOK);
    EXPECT_TRUE(view->ExecuteCommand(kCmdCitationIndexLink));
    SetLinkLauncher({});
    EXPECT_TRUE(doc->IsModified()) << "nothing was saved on the way";
}

} // namespace
