// The reference list window driven headless: tabs in the order of the open databases
// with the result lists after them, the tab operations, removing tabs when a database
// closes, header sorting, marks per list, the status panes, the cells and the hints that
// tell the docked views which reference is current.
#include "CCopyRefToDBDlg.h"
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "CRefListOSView.h"
#include "CRefListVisualisation.h"
#include "OptionPageBase.h"
#include "RefListFormats.h"
#include "RefViewFormatting.h"
#include "RefWindowsTestEnv.h"
#include "database/native/TZorlDataBase.h"
#include "ui_app.h"
#include "ui_doctemplate.h"
#include "ui_input.h"
#include "ui_listctrls.h"
#include "ui_menu.h"
#include "ui_pointer.h"
#include "ui_print.h"

#include <fstream>

namespace {

// A test opens its databases and sets the current one first and then calls OpenWindow, because the
// window builds its tabs from what is open at that moment. The document and frame pointers are not
// owned here and are good until the main frame is closed.
class ListWindowTest : public RefWindowsTest {
protected:
    void SetUp() override {
        RefWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartMainFrame(
            new CMultiDocTemplate(shellstr::kTplRefList, VL_RUNTIME_CLASS(CZorlDoc),
                                  VL_RUNTIME_CLASS(CRefListGridFrame), VL_RUNTIME_CLASS(CRefListGridView))));
    }
    void TearDown() override {
        CloseMainFrame();
        RefWindowsTest::TearDown();
    }
    CRefListGridFrame *OpenWindow() {
        doc = DynamicDowncast<CZorlDoc>(tpl->OpenDocumentFile({}, TRUE));
        EXPECT_NE(doc, nullptr);
        // The document hands out its list frame through another type, so a dynamic_cast first gets
        // to the window base class, and the runtime class check then confirms the frame. Either
        // step can yield null, and callers assert on the result.
        frame = doc ? DynamicDowncast<CRefListGridFrame>(
                          doc->GetListFrame() ? dynamic_cast<CWnd *>(doc->GetListFrame()) : nullptr)
                    : nullptr;
        return frame;
    }
    std::vector<std::pair<WORD_ID, std::string>> Tabs() {
        std::vector<std::pair<WORD_ID, std::string>> out;
        WORD_ID id = 0;
        std::string label;
        // Reads the tabs through the frame's own enumeration, which answers 0 for as long as there
        // is a tab. The frame remembers the position, so after this call the enumeration stands at
        // the end. OpenWindow must have succeeded before.
        for (int rc = frame->GetFirstDatabaseTab(id, label); rc == 0;
             rc = frame->GetNextDatabaseTab(id, label))
            out.push_back({id, label});
        return out;
    }
    // Row 0 holds the headers and data rows start at 1. Column 1 holds the marks, so the first
    // field is in column 2.
    std::string Cell(CRefListGridView *v, ROWCOL row, ROWCOL col) { return v->GetValueRowCol(row, col); }

    CZorlDoc *doc = nullptr;
    CRefListGridFrame *frame = nullptr;
};

TEST_F(ListWindowTest, TabsFollowTheOpenDatabasesAndResultListsComeAfter) {
    const uint16_t a = OpenDatabase("Alpha"), b = OpenDatabase("Beta"), c = OpenDatabase("Gamma");
    // This is set before the window opens, because the first activation looks at it to choose the
    // tab.
    list->SetCurrentDatabase(b);
    ASSERT_NE(OpenWindow(), nullptr);
    std::vector<std::pair<WORD_ID, std::string>> enumerated;
    // The expected order is taken from the database list's own enumeration rather than from the
    // order in which the test opened the databases.
    list->BeginEnum(0);
    WORD_ID next = 0;
    CDBHDatabase *h = nullptr;
    while (list->GetNext(next, h) == 0)
        enumerated.push_back({next, list->GetDatabaseName(next, 1)});
    ASSERT_EQ(enumerated.size(), 3u);
    EXPECT_EQ(Tabs(), enumerated);
    (void)a, (void)c;
    EXPECT_EQ(frame->GetActiveListId(), b); // the current database's tab at the first activation

    frame->ShowRetrievedTab();
    frame->ShowDatabaseTab(reflist::kDuplicatesId);
    // Delta is opened when the result tabs are already there, so its tab comes last, at index 5,
    // and not among the first three databases.
    const uint16_t d = OpenDatabase("Delta");
    EXPECT_EQ(frame->AddDatabaseTab(d), 1);
    EXPECT_EQ(frame->AddDatabaseTab(d), 0); // an id has one tab
    const auto tabs = Tabs();
    ASSERT_EQ(tabs.size(), 6u);
    EXPECT_EQ(tabs[3], (std::pair<WORD_ID, std::string>{255, "Retrieved"}));
    EXPECT_EQ(tabs[4], (std::pair<WORD_ID, std::string>{253, "Duplicates"}));
    EXPECT_EQ(tabs[5].first, d);
    EXPECT_EQ(frame->GetActiveListId(), d);
    // Tabs has just run the enumeration to its end, so the first call here already answers -1 and
    // the second shows that the position does not wrap round.
    WORD_ID id = 0;
    std::string label;
    EXPECT_EQ(frame->GetNextDatabaseTab(id, label), -1); // after the last it stays at the end
    EXPECT_EQ(frame->GetNextDatabaseTab(id, label), -1);
    EXPECT_EQ(frame->GetActiveId(), d); // the transfer index dialog's view of the frame
}

TEST_F(ListWindowTest, AClosedDatabaseTakesItsTabAndItsResultTabs) {
    const uint16_t a = OpenDatabase("Alpha"), b = OpenDatabase("Beta");
    // The Retrieved list now shows hits from Beta, which ties its tab to that database: when Beta
    // goes, the tab has to go as well.
    list->SetRetrievalDatabase(b);
    ASSERT_NE(OpenWindow(), nullptr);
    frame->ShowRetrievedTab();
    // Beta's tab is made the active one so that the removal also has to choose a new active tab.
    frame->ActivateTab(frame->GetTabWnd()->FindTab(b));
    ASSERT_EQ(frame->GetActiveListId(), b);

    // The database leaves the list first and the windows are told afterwards, so by the time they
    // handle the message the id can no longer be looked up.
    ASSERT_EQ(list->RemoveDatabase(b), 0);
    main->SendMessageToDescendants(reflist::kMsgDbClosed, b, 0);
    EXPECT_EQ(Tabs(), (std::vector<std::pair<WORD_ID, std::string>>{{a, "Alpha"}}));
    EXPECT_EQ(frame->GetActiveListId(), a);

    // The last tab stays; a tab that is not there answers 0.
    EXPECT_EQ(frame->RemoveDatabaseTab(a), 1);
    EXPECT_EQ(Tabs().size(), 1u);
    EXPECT_EQ(frame->RemoveDatabaseTab(9), 0);
}

TEST_F(ListWindowTest, AnEmptiedResultListLosesItsTab) {
    const uint16_t a = OpenDatabase("Alpha");
    ASSERT_NE(OpenWindow(), nullptr);
    frame->ShowDatabaseTab(reflist::kDuplicatesId);
    ASSERT_EQ(Tabs().size(), 2u);
    // The Duplicates list holds nothing, so a change message makes its view find it empty. The
    // queue is pumped before the tabs are read, so that a removal posted by the view has been
    // carried out.
    frame->FindDatabaseTab(reflist::kDuplicatesId)->SendMessage(reflist::kMsgRefChanged, 0, 0);
    UiContext::Get().PumpMessages();
    EXPECT_EQ(Tabs(), (std::vector<std::pair<WORD_ID, std::string>>{{a, "Alpha"}}));
}

TEST_F(ListWindowTest, CellsShowTheColumnsAndTheHeaderSortsAscendingThenDescending) {
    const uint16_t a = OpenDatabase("Alpha");
    // The records go in as B2, A1, C3, which is neither ascending nor descending. Each click on
    // the header therefore has to change something.
    Add(a, "B2", "Banana", {"Berry, B."});
    Add(a, "A1", "Apple", {"Apfel, A.", "Second, S."});
    Add(a, "C3", "Cherry");
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *v = frame->GetActiveGridView();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->GetRowCount(), 3u);
    ASSERT_EQ(v->GetColCount(), 4u); // marks + the three default columns
    EXPECT_EQ(Cell(v, 0, 2), "Ref ID");
    EXPECT_EQ(Cell(v, 0, 3), "Authors");

    v->UserClick(0, 2); // Ref ID, ascending
    // The ids are read from the database and not from the grid: a header click reorders the list
    // itself, and the cells follow.
    EXPECT_EQ(RefIds(a), (std::vector<std::string>{"A1", "B2", "C3"}));
    // The first entry is the field and not the column: Ref ID is field 2, and the click on column
    // 4 further down gives field 3. The second entry is the direction, 1 for ascending and 0 for
    // descending.
    EXPECT_EQ(v->GetSortOrder()[0], 2);
    EXPECT_EQ(v->GetSortOrder()[1], 1);
    EXPECT_EQ(v->GetSortOrder()[2], 5);
    EXPECT_EQ(Cell(v, 1, 2), "A1");
    EXPECT_EQ(Cell(v, 1, 3), "Apfel,A."); // the list reads the first term of a term field
    EXPECT_EQ(Cell(v, 1, 4), "Apple");
    // Cherry was added without authors, and a field with no terms reads as an empty cell.
    EXPECT_EQ(Cell(v, 3, 3), "");

    v->UserClick(0, 2); // the same column again: reversed
    EXPECT_EQ(RefIds(a), (std::vector<std::string>{"C3", "B2", "A1"}));
    EXPECT_EQ(v->GetSortOrder()[1], 0);
    EXPECT_EQ(Cell(v, 1, 2), "C3");

    v->UserClick(0, 4); // another column starts ascending
    EXPECT_EQ(v->GetSortOrder()[0], 3);
    EXPECT_EQ(v->GetSortOrder()[1], 1);
    EXPECT_EQ(Cell(v, 1, 4), "Apple");
    // The tip shown while scrolling uses the field of the latest sort, so it follows the click on
    // the title header.
    EXPECT_EQ(v->GetScrollTipField(), 3);
}

TEST_F(ListWindowTest, MarksBelongToEachListAndShowInTheStatusBar) {
    const uint16_t a = OpenDatabase("Alpha"), b = OpenDatabase("Beta");
    for (const char *id : {"A1", "A2", "A3"})
        Add(a, id, "T");
    Add(b, "B1", "T");
    list->SetCurrentDatabase(a);
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *va = frame->FindDatabaseTab(a), *vb = frame->FindDatabaseTab(b);
    ASSERT_EQ(frame->GetActiveGridView(), va);
    // A click in column 1 toggles the mark, while the click in column 2 of row 3 only moves the
    // current row there. The space bar then marks that row, which makes two marks.
    va->UserClick(2, 1); // the mark cell of row 2
    va->UserClick(3, 2);
    va->UserKey(VK_SPACE); // the current row's mark
    EXPECT_EQ(va->GetMarkedCount(), 2);
    EXPECT_EQ(Cell(va, 2, 1), "1");
    EXPECT_EQ(Cell(va, 1, 1), "0");
    CStatusBar &bar = frame->GetStatusBar();
    // Panes are found by their command id, so the checks do not depend on the order of the panes
    // in the bar.
    EXPECT_EQ(bar.GetPaneText(bar.CommandToIndex(CRefListGridFrame::kPaneMarked)), "2 Marked");
    EXPECT_EQ(bar.GetPaneText(bar.CommandToIndex(CRefListGridFrame::kPaneRecord)), "Reference 3 of 3");

    // The status bar belongs to the frame and is shared by the tabs, so its texts have to change
    // with the active list: Beta shows 0 while Alpha keeps its 2.
    frame->ActivateTab(frame->GetTabWnd()->FindTab(b));
    EXPECT_EQ(vb->GetMarkedCount(), 0);
    EXPECT_EQ(bar.GetPaneText(bar.CommandToIndex(CRefListGridFrame::kPaneMarked)), "0 Marked");
    vb->ExecuteCommand(kCmdMarkAll);
    EXPECT_EQ(list->GetMarkedCount(b, 1), 1);
    EXPECT_EQ(list->GetMarkedCount(a, 1), 2); // the other list keeps its own marks

    frame->ActivateTab(frame->GetTabWnd()->FindTab(a));
    va->ExecuteCommand(kCmdClearMarks);
    EXPECT_EQ(list->GetMarkedCount(a, 1), 0);
    EXPECT_EQ(list->GetMarkedCount(b, 1), 1);

    // The mark header brings the marked references together.
    va->UserClick(3, 1);
    // The marks were cleared above and A3 is the only marked reference again. Sorting by the mark
    // brings it from the last place to the first.
    va->UserClick(0, 1);
    EXPECT_EQ(RefIds(a).front(), "A3");
}

TEST_F(ListWindowTest, TheCurrentReferenceReachesTheDockedViewsAfterTheDebounce) {
    const uint16_t a = OpenDatabase("Alpha");
    const uint32_t first = Add(a, "R1", "One");
    const uint32_t second = Add(a, "R2", "Two");
    ASSERT_NE(OpenWindow(), nullptr);
    auto *docked = DynamicDowncast<CRefListRefEditView>(frame->GetRefEditView());
    ASSERT_NE(docked, nullptr);
    // The first reference is shown as soon as the window opens, without the clock being moved.
    EXPECT_EQ(docked->GetShownRecord(), first);
    EXPECT_EQ(docked->GetShownDatabase(), a);

    CRefListGridView *v = frame->GetActiveGridView();
    v->UserKey(VK_DOWN);
    EXPECT_EQ(docked->GetShownRecord(), first); // not before the row has settled
    // The clock is the test's own, so no real time passes. 350 ms is more than the view waits
    // after the last move before it tells the docked views.
    UiContext::Get().AdvanceClock(350);
    EXPECT_EQ(docked->GetShownRecord(), second);
    // The view's current record carries the member id in its top bits, while the docked view keeps
    // record and database apart.
    EXPECT_EQ(v->GetCurrentRecord(), reflist::PackRecord(second, a));
}

TEST_F(ListWindowTest, AnEmptyDatabaseShowsNoCurrentReference) {
    OpenDatabase("Empty");
    ASSERT_NE(OpenWindow(), nullptr);
    auto *docked = DynamicDowncast<CRefListRefEditView>(frame->GetRefEditView());
    ASSERT_NE(docked, nullptr);
    // Record 0 stands for no reference.
    EXPECT_EQ(docked->GetShownRecord(), 0u);
    EXPECT_TRUE(frame->GetActiveGridView()->GetSelectedDataRows().empty());
}

TEST_F(ListWindowTest, ShiftClickSelectsTheRowsFromTheLastClickAndCtrlClickAddsToThem) {
    const uint16_t a = OpenDatabase("Alpha");
    for (const char *id : {"R1", "R2", "R3", "R4", "R5"})
        Add(a, id, id);
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *v = frame->GetActiveGridView();
    // This click sets the row from which a later Shift+click counts. The range runs upwards here,
    // from 4 to 2, and still comes back in ascending order.
    v->UserClick(4, 2);
    v->UserClick(2, 3, UI_MOD_SHIFT);
    EXPECT_EQ(v->GetSelectedDataRows(), (std::vector<int>{2, 3, 4}));
    // Ctrl+click adds row 1 and also becomes the new starting point, which the next Shift+click
    // relies on to give rows 1 to 3.
    v->UserClick(1, 2, UI_MOD_CONTROL);
    EXPECT_EQ(v->GetSelectedDataRows(), (std::vector<int>{1, 2, 3, 4}));
    // A later Shift+click starts from the Ctrl+click and replaces the selection.
    v->UserClick(3, 2, UI_MOD_SHIFT);
    EXPECT_EQ(v->GetSelectedDataRows(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(v->CollectSelectedRecords().size(), 3u);
    v->UserClick(5, 2);
    EXPECT_EQ(v->GetSelectedDataRows(), (std::vector<int>{5}));
}

TEST_F(ListWindowTest, CopyPutsTheSelectedRecordsOnTheClipboardWithTheirMemberIds) {
    const uint16_t a = OpenDatabase("Alpha");
    const uint32_t r1 = Add(a, "R1", "One"), r2 = Add(a, "R2", "Two");
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *v = frame->GetActiveGridView();
    v->UserClick(1, 2);
    v->UserClick(2, 2, UI_MOD_CONTROL);
    v->ExecuteCommand(kCmdCopy);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    std::vector<uint32_t> records;
    ASSERT_TRUE(GetReferenceListData(data, records));
    // The records come in row order, each with the number of its database packed in, so that a
    // program window receiving them knows where to read them.
    EXPECT_EQ(records, (std::vector<uint32_t>{reflist::PackRecord(r1, a), reflist::PackRecord(r2, a)}));
    ASSERT_TRUE(data.GetText().has_value());
    // In the text form a tab follows the Ref ID and separates it from the next cell.
    EXPECT_NE(data.GetText()->find("R2\t"), std::string::npos);
}

TEST_F(ListWindowTest, DroppingAListOnAnotherDatabaseMovesItsReferences) {
    const uint16_t a = OpenDatabase("Alpha"), b = OpenDatabase("Beta");
    const uint32_t r1 = Add(a, "R1", "One");
    Add(a, "R2", "Two");
    ASSERT_NE(OpenWindow(), nullptr);
    // Beta's grid is asked directly although its tab is not the active one, and the data object is
    // filled by hand, so no mouse drag is needed.
    CRefListGridView *target = frame->FindDatabaseTab(b);
    auto source = std::make_shared<COleDataSource>();
    CacheReferenceListData(*source, {reflist::PackRecord(r1, a)});
    COleDataObject data;
    data.Attach(source);
    // Between two databases a plain drag moves and Ctrl makes it a copy. The Retrieved list shows
    // hits that live elsewhere, so it refuses drops altogether.
    EXPECT_EQ(target->QueryDropEffect(data, 0), DROPEFFECT_MOVE);
    EXPECT_EQ(target->QueryDropEffect(data, MK_CONTROL), DROPEFFECT_COPY);
    frame->ShowDatabaseTab(reflist::kRetrievedId);
    EXPECT_EQ(frame->FindDatabaseTab(reflist::kRetrievedId)->QueryDropEffect(data, 0), DROPEFFECT_NONE);

    // The answer has to be waiting before the drop, because the confirmation is asked inside
    // DropReferences.
    AnswerConfirm(reflist::kYes);
    EXPECT_TRUE(target->DropReferences(data, DROPEFFECT_MOVE));
    EXPECT_EQ(RefIds(a), std::vector<std::string>{"R2"});
    EXPECT_EQ(RefIds(b), std::vector<std::string>{"R1"});
}

// The bar between the upper pane and the tabs is dragged with the mouse, the upper pane takes
// the new height (also when the display mode changes), and the window stores it for the next
// time it opens.
TEST_F(ListWindowTest, TheSplitBarGivesTheEditorPaneItsHeightWhichTheWindowKeeps) {
    // The stored height is written before the window opens, since that is when the splitter reads
    // it.
    optset::SetInt("ReferenceList", "SplitterWindow", 120);
    OpenDatabase("Alpha");
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListSplitter &split = frame->GetSplitter();
    // Pane 0 is the editor, pane 1 the output-style view that can take its place, and pane 2 the
    // tabs.
    auto height = [&](int row) {
        CRect r;
        split.GetPane(row, 0)->GetWindowRect(&r);
        return r.Height();
    };
    // Window rectangles are in screen coordinates. They are converted to the splitter's own so
    // that they can be compared with the bar's rectangle.
    auto top = [&](int row) {
        CRect r;
        split.GetPane(row, 0)->GetWindowRect(&r);
        CPoint at{r.left, r.top};
        split.ScreenToClient(&at);
        return at.y;
    };
    EXPECT_EQ(height(0), 120);
    const CRect bar = split.GetBarRect(0);
    EXPECT_EQ(bar.top, 120);
    EXPECT_EQ(bar.Height(), CSplitterWnd::kBarHeight);
    EXPECT_EQ(top(2), bar.bottom) << "the tabs begin below the bar";

    const int x = bar.Width() / 2;
    // Two pixels into the bar the cursor shows that it can be dragged up and down. Ten pixels
    // above it, over the pane, the cursor is the ordinary arrow.
    EXPECT_EQ(split.SendMessage(WM_SETCURSOR, 0, MakePointParam({x, bar.top + 2})), UI_CURSOR_SIZENS);
    EXPECT_EQ(split.SendMessage(WM_SETCURSOR, 0, MakePointParam({x, bar.top - 10})), UI_CURSOR_ARROW);
    struct Drag {
        int to;     // where the pointer is released, from the bar's top
        int height; // the upper pane's height then
    };
    // The bottom edge of the tabs less the bar itself is the greatest height the upper pane can be
    // given.
    const int room = top(2) + height(2) - CSplitterWnd::kBarHeight; // the bar at the bottom
    // The bar starts at 120, so the first drag ends at 180. A release at -50 is held to 0 and one
    // at 10000 to the room available. The last drag ends at 160, the height that the rest of the
    // test expects.
    for (const Drag &d :
         {Drag{bar.top + 60, 180}, Drag{-50, 0}, Drag{10000, room}, Drag{bar.top + 40, 160}}) {
        // Each drag starts where the one before left the bar, so its position is read afresh.
        const CRect from = split.GetBarRect(0);
        // The bar is taken hold of 2 pixels below its top edge. The same 2 pixels are added to the
        // move and the release, so the bar's top, and not the pointer, lands on the wanted height.
        split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam({x, from.top + 2}));
        split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointParam({x, d.to + 2}));
        CRect tracker;
        EXPECT_TRUE(split.SendMessage(UI_WM_GETTRACKER, 0, reinterpret_cast<LPARAM>(&tracker)));
        EXPECT_EQ(tracker.top, d.height) << "the outline follows the pointer";
        EXPECT_EQ(height(0), from.top) << "the panes wait for the release";
        split.SendMessage(WM_LBUTTONUP, 0, MakePointParam({x, d.to + 2}));
        // After the release there is no outline left to report, and only now do the panes have
        // their new sizes.
        EXPECT_FALSE(split.SendMessage(UI_WM_GETTRACKER, 0, reinterpret_cast<LPARAM>(&tracker)));
        EXPECT_EQ(height(0), d.height) << "released at " << d.to;
        EXPECT_EQ(top(2), d.height + CSplitterWnd::kBarHeight);
    }
    // Esc gives a drag up.
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam({x, 162}));
    // The bar is at 160, so the press at 162 caught it and this move would bring it to 298. Escape
    // ends the drag before any button release, and the height stays at 160.
    split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointParam({x, 300}));
    UiInput::PressKey(VK_ESCAPE, 0, &split);
    EXPECT_EQ(height(0), 160);

    // The output-style view takes the editor's height, and gives it back.
    split.ShowStyleViewLayout();
    EXPECT_EQ(height(1), 160);
    split.ShowEditorLayout();
    EXPECT_EQ(height(0), 160);

    // Closing the window is what writes the height, so the setting is read after it. TearDown
    // calls CloseMainFrame once more, on a frame that is already closed.
    CloseMainFrame();
    EXPECT_EQ(optset::GetInt("ReferenceList", "SplitterWindow", 0), 160);
    // The setting is removed so that windows opened by other tests start with the default height.
    optset::Remove("ReferenceList", "SplitterWindow");
}

TEST_F(ListWindowTest, TheStyleViewShowsTheCurrentReferenceOnlyInItsDisplayMode) {
    const uint16_t a = OpenDatabase("Alpha");
    const uint32_t r1 = Add(a, "R1", "One");
    const uint32_t r2 = Add(a, "R2", "Two");
    const std::string style = root + "/Allflds.os";
    // The file just has to exist. The formatter below takes the place of the real one and does not
    // read it.
    std::ofstream(style) << "style";
    SetReferenceViewStyleName(style);
    std::vector<uint32_t> formatted;
    SetReferenceViewFormatter([&](const std::string &path, uint16_t db, uint32_t rec) {
        EXPECT_EQ(path, style);
        EXPECT_EQ(db, a);
        formatted.push_back(rec);
        return std::string("{\\rtf1 Ref ") + std::to_string(rec) + "}";
    });
    ASSERT_NE(OpenWindow(), nullptr);
    auto *styleView = DynamicDowncast<CRefListOSView>(frame->GetStyleView());
    ASSERT_NE(styleView, nullptr);
    EXPECT_EQ(formatted, std::vector<uint32_t>{r1}); // the first reference, once
    frame->GetActiveGridView()->UserKey(VK_DOWN);
    UiContext::Get().AdvanceClock(350);
    // The move to the second reference did not reach the formatter, because the style view is
    // hidden while the editor is shown.
    EXPECT_EQ(formatted.size(), 1u); // not in use while the editor is shown

    frame->ExecuteCommand(kCmdStyleDisplay);
    EXPECT_FALSE(frame->GetSplitter().IsEditorLayout());
    // Switching the display catches up: the view formats the reference that is current now, not
    // the one it showed last.
    EXPECT_EQ(formatted.back(), r2);
    EXPECT_TRUE(styleView->IsWindowEnabled());
    frame->ExecuteCommand(kCmdStandardDisplay);
    EXPECT_TRUE(frame->GetSplitter().IsEditorLayout());
    SetReferenceViewFormatter({});

    // A missing style leaves the display as it is.
    std::filesystem::remove(style);
    prompts->ExpectMessageBox("does not exist", IDOK);
    // The file is gone although its name is still set. The command reports this and does not
    // switch, so the person is not left with an empty pane.
    frame->ExecuteCommand(kCmdStyleDisplay);
    EXPECT_TRUE(frame->GetSplitter().IsEditorLayout());
}

} // namespace

namespace {

TEST_F(ListWindowTest, CopyBetweenDatabasesChecksItsChoicesAndCopiesTheChosenReferences) {
    const uint16_t a = OpenDatabase("Alpha"), b = OpenDatabase("Beta");
    for (const char *id : {"A1", "A2", "A3"})
        Add(a, id, "T");
    list->SetCurrentDatabase(a);
    ASSERT_NE(OpenWindow(), nullptr);
    ASSERT_EQ(frame->GetActiveListId(), a);
    // Positions count from 0 here, so this marks the second reference, A2.
    list->SetMark(a, 1, 1);

    // The same database on both sides is refused and the dialog stays; then all
    // references of Alpha go to Beta, marked there.
    prompts->ExpectDialog(CCopyRefToDBDlg::kTemplateId, [&](CDialog &d) {
        auto *source = dynamic_cast<CComboBox *>(d.GetDlgItem(CCopyRefToDBDlg::kSourceId));
        auto *dest = dynamic_cast<CComboBox *>(d.GetDlgItem(CCopyRefToDBDlg::kDestId));
        ASSERT_NE(source, nullptr);
        // The dialog proposes the active list as the source and another database as the
        // destination, so its defaults are already a valid pair.
        EXPECT_EQ(source->GetItemData(source->GetCurSel()), a);
        EXPECT_EQ(dest->GetItemData(dest->GetCurSel()), b);
        EXPECT_TRUE(d.GetDlgItem(CCopyRefToDBDlg::kMarked)->IsWindowEnabled());
        // The entry is looked up by its stored database id, so the test does not depend on the
        // order of the box.
        for (int i = 0; i < dest->GetCount(); ++i)
            if (dest->GetItemData(i) == a)
                dest->SetCurSel(i);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // The first OK was refused with the message queued below, and the dialog must still be
        // running for the second attempt to work.
        EXPECT_TRUE(d.IsModalLoopRunning());
        for (int i = 0; i < dest->GetCount(); ++i)
            if (dest->GetItemData(i) == b)
                dest->SetCurSel(i);
        // The Marked choice limits the copy to A2, and the check box makes the copy arrive marked
        // in Beta.
        d.CheckRadioButton(CCopyRefToDBDlg::kHighlighted, CCopyRefToDBDlg::kAll, CCopyRefToDBDlg::kMarked);
        d.CheckDlgButton(CCopyRefToDBDlg::kMarkId, 1);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // This answer and the confirmation are queued after the dialog handler but still before the
    // command, which is when they are needed.
    prompts->ExpectMessageBox("into their own database", IDOK);
    AnswerConfirm(reflist::kYes);
    frame->ExecuteCommand(kCmdCopyBetween);
    EXPECT_EQ(RefIds(b), std::vector<std::string>{"A2"});
    EXPECT_EQ(list->GetMarkedCount(b, 1), 1);
    // Beta's grid is not the active one. Its cached row count shows that it was told about the new
    // reference all the same.
    EXPECT_EQ(frame->FindDatabaseTab(b)->GetCachedRowCount(), 1);
}

// A found reference is copied from the Retrieved list's context menu: the dialog opens
// with that list as the source, and the copy lands in the other database.
TEST_F(ListWindowTest, TheRetrievedListsContextMenuCopiesAFoundReferenceIntoADatabase) {
    const uint16_t a = OpenDatabase("Alpha"), b = OpenDatabase("Beta");
    Add(a, "A1", "T");
    const uint32_t found = Add(a, "A2", "T");
    list->SetRetrievalDatabase(a);
    // The hit is entered straight into the result list in place of a search. Refresh then brings
    // the list up to date before the window opens and shows it.
    list->GetRetrievalResults()->AddHit(found);
    list->GetRetrievalResults()->Refresh(0);
    ASSERT_NE(OpenWindow(), nullptr);
    frame->ShowRetrievedTab();
    ASSERT_EQ(frame->GetActiveListId(), reflist::kRetrievedId);
    ASSERT_EQ(frame->GetActiveGridView()->GetCachedRowCount(), 1);

    // The value the handler returns is the command that the person picks from the menu.
    prompts->ExpectMenu([](const CMenu &menu) -> UINT {
        EXPECT_EQ(menu.GetMenuString(kCmdCopyBetween, MF_BYCOMMAND), "&Copy Between Databases...");
        return kCmdCopyBetween;
    });
    prompts->ExpectDialog(CCopyRefToDBDlg::kTemplateId, [&](CDialog &d) {
        auto *source = dynamic_cast<CComboBox *>(d.GetDlgItem(CCopyRefToDBDlg::kSourceId));
        auto *dest = dynamic_cast<CComboBox *>(d.GetDlgItem(CCopyRefToDBDlg::kDestId));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetItemData(source->GetCurSel()), reflist::kRetrievedId);
        EXPECT_EQ(dest->GetItemData(dest->GetCurSel()), b); // not the found reference's own
        // With the Retrieved list as source, taking all means its one hit, so A1 stays behind
        // although it is in the same database.
        d.CheckRadioButton(CCopyRefToDBDlg::kHighlighted, CCopyRefToDBDlg::kAll, CCopyRefToDBDlg::kAll);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    AnswerConfirm(reflist::kYes);
    // The right click runs the menu, the dialog and the confirmation before it returns, which is
    // why all the answers are queued above.
    frame->GetActiveGridView()->OnRButtonClickedRowCol(1, 2, 0, CPoint{10, 10});
    EXPECT_EQ(RefIds(b), std::vector<std::string>{"A2"});
}

TEST_F(ListWindowTest, CopyBetweenDatabasesNeedsTwoDatabases) {
    // With a single database there is nothing to copy into, so a message comes up in place of the
    // dialog.
    OpenDatabase("Alone");
    ASSERT_NE(OpenWindow(), nullptr);
    prompts->ExpectMessageBox("at least 2 databases", IDOK);
    frame->ExecuteCommand(kCmdCopyBetween);
}

} // namespace

namespace {

TEST_F(ListWindowTest, TheContextMenuNamesTheListAndItsCommandsReachTheList) {
    const uint16_t a = OpenDatabase("Alpha");
    Add(a, "A1", "T");
    Add(a, "A2", "T");
    ASSERT_NE(OpenWindow(), nullptr);
    prompts->ExpectMenu([](const CMenu &menu) -> UINT {
        EXPECT_EQ(menu.GetMenuString(kCmdCloseList, MF_BYCOMMAND), "&Close Alpha Database");
        return kCmdMarkAll;
    });
    CRefListGridView *v = frame->GetActiveGridView();
    v->OnRButtonClickedRowCol(1, 2, 0, CPoint{10, 10});
    EXPECT_EQ(list->GetMarkedCount(a, 1), 2);

    // The result list has its own wording in the menu, "Reference List" in place of "Database".
    frame->ShowRetrievedTab();
    prompts->ExpectMenu([](const CMenu &menu) -> UINT {
        EXPECT_EQ(menu.GetMenuString(kCmdCloseList, MF_BYCOMMAND), "&Close Retrieved Reference List");
        return 0;
    });
    // Shift+F10 opens the same menu from the keyboard. The handler returns 0, which stands for
    // closing the menu without a choice.
    frame->GetActiveGridView()->UserKey(VK_F10, UI_MOD_SHIFT);
}

} // namespace

namespace {

TEST_F(ListWindowTest, ATemporaryListWarnsBeforeItClosesAndSaveAsKeepsIt) {
    const uint16_t keep = OpenDatabase("Keep");
    // Ownership goes to the handle and from there to the database list. The plain pointer is kept
    // to read the engine's path later and is good for as long as the list holds the database.
    auto *engine = new TTempZorlDatabase();
    engine->SetPath(TDBMString(root + "/dbs/Found"));
    ASSERT_EQ(engine->Create(1), 0);
    engine->SetType(TDBMDataBase::kKindTemporary);
    auto handle = std::make_unique<CDBHDatabase>();
    handle->SetDatabase(std::unique_ptr<TDBMDataBase>(engine));
    // AddDatabase writes the id it assigns into this variable. The value given here means that
    // there is none yet.
    WORD_ID temp = CDBHDatabaseList::kNoId;
    ASSERT_EQ(list->AddDatabase(handle, temp), 0);
    Add(temp, "WEB1", "From the web");
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *v = frame->FindDatabaseTab(temp);
    ASSERT_NE(v, nullptr);
    // The message carries the database id and an answer. The answer starts at 1, meaning the
    // database may close, and a window that objects sets it to 0.
    int32_t permission[2] = {temp, 1};
    auto ask = [&] {
        permission[1] = 1;
        // The message is sent and not posted: the array's address travels with it, and the answer
        // has to be there when the call returns.
        main->SendMessageToDescendants(reflist::kMsgMayCloseDb, temp, reinterpret_cast<LPARAM>(permission));
        return permission[1];
    };

    // Cancel keeps it open; Save As with the file dialog cancelled keeps it open too.
    prompts->ExpectDialog(169, [](CDialog &d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(ask(), 0);
    // Command 1105 is the dialog's Save As. The file dialog it opens is cancelled, so nothing has
    // been saved and the list may not close.
    prompts->ExpectDialog(169, [](CDialog &d) { d.SendMessage(WM_COMMAND, 1105, 0); });
    prompts->ExpectFile(UiFileAnswer{false, {}}, "Save \"Found\" as");
    EXPECT_EQ(ask(), 0);
    // Save As under a name of its own: the tab follows the new name and the close goes on.
    prompts->ExpectDialog(169, [](CDialog &d) { d.SendMessage(WM_COMMAND, 1105, 0); });
    prompts->ExpectFile(UiFileAnswer{true, {root + "/dbs/Kept.vld"}});
    prompts->ExpectMessageBox("were NOT performed on the Kept database", IDOK);
    EXPECT_EQ(ask(), 1);
    // The chosen file was Kept.vld, while the engine keeps its path without the extension. The
    // same database stays open under the new name.
    EXPECT_EQ(engine->GetPathString(), root + "/dbs/Kept");
    EXPECT_EQ(frame->GetTabWnd()->GetLabel(frame->GetTabWnd()->FindTab(temp)), "Kept");
    // A saved list is an ordinary database: no warning.
    EXPECT_EQ(ask(), 1);
    (void)keep;
}

} // namespace

namespace {

TEST_F(ListWindowTest, HoveringADragOverATabActivatesItAfter500MsAndADropThereMoves) {
    const uint16_t a = OpenDatabase("Alpha"), b = OpenDatabase("Beta");
    const uint32_t r1 = Add(a, "R1", "One");
    list->SetCurrentDatabase(a);
    ASSERT_NE(OpenWindow(), nullptr);
    CRISGXTabWnd *tabs = frame->GetTabWnd();
    // The drop target is registered on the strip that draws the tabs, and the test calls it
    // directly in place of a mouse drag.
    COleDropTarget *target = UiDragDrop::Instance().TargetOf(tabs->Beam().GetSafeHwnd());
    ASSERT_NE(target, nullptr);
    const int beta = tabs->FindTab(b);
    // The negative x means not found yet. The loop tries pixel after pixel along the strip until
    // one hits Beta's tab, then goes one pixel further to be clear of the edge.
    CPoint over{-1, 5};
    for (int x = 0; x < 2000 && over.x < 0; ++x)
        if (tabs->Beam().HitTest(CPoint{x, 5}) == beta)
            over = CPoint{x + 1, 5};
    ASSERT_GE(over.x, 0);

    auto source = std::make_shared<COleDataSource>();
    CacheReferenceListData(*source, {reflist::PackRecord(r1, a)});
    COleDataObject data;
    data.Attach(source);
    COleDataObject text;
    auto plain = std::make_shared<COleDataSource>();
    plain->CacheText(CF_TEXT, "not references");
    text.Attach(plain);
    // Data without the reference list format is refused even when it is over a tab.
    EXPECT_EQ(target->OnDragEnter(&tabs->Beam(), &text, 0, over), DROPEFFECT_NONE);

    ASSERT_NE(tabs->GetActive(), beta);
    EXPECT_EQ(target->OnDragEnter(&tabs->Beam(), &data, 0, over), DROPEFFECT_COPY);
    // The wait is measured when the target is called, so moving the clock alone does nothing. At
    // exactly 500 ms the tab has not changed; the time has to be exceeded.
    UiContext::Get().AdvanceClock(500);
    EXPECT_EQ(target->OnDragOver(&tabs->Beam(), &data, 0, over), DROPEFFECT_MOVE);
    EXPECT_NE(tabs->GetActive(), beta); // 500 ms is not yet enough
    // One pixel of movement restarts the wait. The 300 ms that follow are not enough, and with
    // another 201 ms the total of 501 activates the tab.
    const CPoint moved{over.x + 1, over.y};
    EXPECT_EQ(target->OnDragOver(&tabs->Beam(), &data, 0, moved), DROPEFFECT_MOVE);
    UiContext::Get().AdvanceClock(300);
    target->OnDragOver(&tabs->Beam(), &data, 0, moved);
    EXPECT_NE(tabs->GetActive(), beta); // moving the cursor started the wait again
    UiContext::Get().AdvanceClock(201);
    target->OnDragOver(&tabs->Beam(), &data, MK_CONTROL, moved);
    EXPECT_EQ(tabs->GetActive(), beta);

    // The drop goes through the same confirmation as a drop on the list itself, so the answer is
    // queued first.
    AnswerConfirm(reflist::kYes);
    EXPECT_TRUE(target->OnDrop(&tabs->Beam(), &data, DROPEFFECT_MOVE, moved));
    EXPECT_EQ(RefIds(b), std::vector<std::string>{"R1"});
    EXPECT_EQ(list->GetRecordCount(a), 0);
}

} // namespace

namespace {

TEST_F(ListWindowTest, PrintingTheListSharesThePageByFieldKindAndRestoresTheScreenWidths) {
    const uint16_t a = OpenDatabase("Alpha");
    Add(a, "PRINTED1", "A title to print");
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *v = frame->GetActiveGridView();
    const int screenTitle = v->GetColWidth(4);
    UiPrinter::Instance().Clear();
    // The value -1 means that the output function was not called. The width checks below are then
    // left out.
    int markWidth = -1, idWidth = -1, titleWidth = -1;
    // The widths are read while the job is being output, when those used for the page are still
    // set. After the command they are no longer visible.
    UiPrinter::Instance().SetOutput([&](const CDC &) {
        markWidth = v->GetColWidth(1);
        idWidth = v->GetColWidth(2);
        titleWidth = v->GetColWidth(4);
    });
    v->ExecuteCommand(40121);
    // The output function refers to locals of this test, so it is taken out as soon as the command
    // has returned.
    UiPrinter::Instance().SetOutput({});
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    bool found = false;
    for (const UiPage &page : UiPrinter::Instance().Jobs().front().GetPages())
        for (const UiDrawOp &op : page.ops)
            found = found || op.text == "PRINTED1";
    EXPECT_TRUE(found);
    if (markWidth >= 0) { // the job is handed over before the screen widths return
        // The mark column takes no room on paper. The rest is shared by kind of field: a Ref ID
        // column of 50 goes with a title column of 400.
        EXPECT_EQ(markWidth, 0);
        EXPECT_EQ(titleWidth, 8 * idWidth); // free text 8 units, a Ref ID 1
    }
    // On the screen the mark column and the title have their earlier widths again.
    EXPECT_EQ(v->GetColWidth(1), CRefListGridView::kMarkColumnWidth);
    EXPECT_EQ(v->GetColWidth(4), screenTitle);
}

} // namespace

namespace {

TEST_F(ListWindowTest, FilesDroppedOnTheListAttachToTheCurrentReferenceUpToTheLimit) {
    const uint16_t a = OpenDatabase("Alpha");
    std::string many;
    for (int i = 0; i < 44; ++i)
        many += (i ? ";" : "") + std::string("file:///old/") + std::to_string(i) + ".pdf";
    RefBuilder b;
    b.Id("FULL").Title("Nearly full").Text(34, many);
    TDBMRecNum rec;
    ASSERT_EQ(Handle(a)->AddReference(rec, b.ref), 0);
    for (const char *name : {"x.pdf", "y.pdf", "z.pdf"})
        std::ofstream(root + "/" + name) << name;
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *v = frame->GetActiveGridView();
    // One message is expected for the two files that do not fit. The drop still counts as handled,
    // because the first file was attached.
    prompts->ExpectMessageBox("at most 45 attached files", IDOK);
    EXPECT_TRUE(v->UserDropFiles({root + "/x.pdf", root + "/y.pdf", root + "/z.pdf"}));
    TDBMReference ref;
    TDBMRecNum r(rec.Get());
    ASSERT_EQ(Handle(a)->ReadWholeReference(r, ref), 0);
    const std::string field = TextOf(ref, 34);
    // The semicolon in front shows that the new link was added behind the 44 old ones and did not
    // replace them.
    EXPECT_NE(field.find(";file://" + root + "/x.pdf"), std::string::npos);
    EXPECT_EQ(field.find("y.pdf"), std::string::npos);
    EXPECT_EQ(Cell(v, 1, 2), "FULL");
}

} // namespace

// The engine's formatter gives the pane the reference in the style's form, as RTF; a
// database that is not open or a style that cannot be read give nothing.
TEST_F(ListWindowTest, TheEngineFormatsTheCurrentReferenceForThePane) {
    const uint16_t a = OpenDatabase("Alpha");
    const uint32_t rec = Add(a, "R1", "Quiet rivers of the north", {"Lindqvist, Maren"});
    const std::string style = std::string(VL_SHIPPED_STYLES) + "/Author-Date.os";
    std::string rtf = FormatReferenceForView(nullptr, style, a, rec);
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("Quiet rivers of the north"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Lindqvist"), std::string::npos) << rtf;
    // No database is open under this id. The cast is needed because the sum is an int. Both
    // failures give an empty string.
    EXPECT_EQ(FormatReferenceForView(nullptr, style, uint16_t(a + 7), rec), "");
    EXPECT_EQ(FormatReferenceForView(nullptr, root + "/missing.os", a, rec), "");
}

namespace {

// A saved change that moves a reference in the list's order: the highlight stays on the
// reference the pane shows, not on the row number it had.
TEST_F(ListWindowTest, TheHighlightFollowsTheShownReferenceWhenTheOrderChanges) {
    const uint16_t a = OpenDatabase("Order");
    const uint32_t adams = Add(a, "1", "One", {"Adams,A."});
    const uint32_t brown = Add(a, "2", "Two", {"Brown,B."});
    Add(a, "3", "Three", {"Clark,C."});
    ASSERT_NE(OpenWindow(), nullptr);
    CRefListGridView *v = frame->GetActiveGridView();
    auto *docked = DynamicDowncast<CRefListRefEditView>(frame->GetRefEditView());
    ASSERT_NE(docked, nullptr);
    int position = -1;
    ASSERT_EQ(Handle(a)->FindRecordPosition(brown, position), 0);
    // Positions start at 0 and grid rows at 1, since row 0 is the header. The position is looked
    // up because the list's order decides the row.
    v->UserClick(static_cast<ROWCOL>(position + 1), 2);
    UiContext::Get().AdvanceClock(350);
    ASSERT_EQ(docked->GetShownRecord(), brown);

    // Adams becomes Zimmer and goes to the end; Brown is one row up now.
    RefBuilder changed;
    changed.Id("1").Title("One").Authors({"Zimmer,Z."});
    // The record number tells the engine to replace Adams's reference. Without it the builder's
    // reference would not be tied to an existing record.
    changed.ref.GetRecNum() = TDBMRecNum(adams);
    ASSERT_EQ(Handle(a)->UpdateReference(changed.ref), 0);
    // The database was changed behind the window's back, so the view is told which record it was.
    v->SendMessage(reflist::kMsgRecordUpdated, a, static_cast<LPARAM>(adams));

    ASSERT_EQ(Handle(a)->FindRecordPosition(brown, position), 0);
    EXPECT_EQ(v->GetCurrentRow(), position + 1);
    EXPECT_EQ(v->GetSelectedDataRows(), std::vector<int>{position + 1});
    // Even after the waiting time the pane keeps Brown, so the change of row number was not taken
    // for a change of reference.
    UiContext::Get().AdvanceClock(350);
    EXPECT_EQ(docked->GetShownRecord(), brown);
}

} // namespace

namespace {

// Data Visualization hands the references to the visualisation library as VUZ text in
// the file it names: one selected row stands for the whole list, two to four are too few.
class VisualisationTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The functions look at the fixture's members when they are called, so a test can change
        // the availability after the window is open.
        lib.isAvailable = [this] { return available; };
        // The counter makes each name different, Alpha1.vuz and then Alpha2.vuz, which lets a test
        // tell the files of two uses apart.
        lib.tempFileName = [this](const std::string &base) -> std::string {
            return root + "/tmp/" + base + std::to_string(++made) + ".vuz";
        };
        lib.exportFile = [this](const std::string &path) { handed.push_back(path); };
        reflist::SetVisualisationLibraryForTests(&lib);
        id = OpenDatabase("Alpha");
        for (int i = 1; i <= 6; ++i)
            Add(id, std::to_string(i), "Title " + std::to_string(i));
        ASSERT_NE(OpenWindow(), nullptr);
        view = frame->GetActiveGridView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // The library object is a member of this fixture, so the program must stop using it before
        // the fixture is destroyed.
        reflist::SetVisualisationLibraryForTests(nullptr);
        ListWindowTest::TearDown();
    }
    void Select(int rows) {
        // The plain click drops whatever was selected before, so each call ends with exactly rows
        // 1 to the given number.
        view->UserClick(1, 2);
        for (int r = 2; r <= rows; ++r)
            view->UserClick(ROWCOL(r), 2, UI_MOD_CONTROL);
    }
    reflist::VisualisationLibrary lib;
    bool available = true;
    int made = 0;
    std::vector<std::string> handed;
    uint16_t id = 0;
    CRefListGridView *view = nullptr;
};

TEST_F(VisualisationTest, SelectedReferencesGoToTheVisualisationProgram) {
    EXPECT_TRUE(frame->GetCommandState(kCmdDataVisualization).enabled);
    struct {
        int selected;
        int handed; // references in the file handed over, 0: none handed over
    } cases[] = {{1, 6}, {3, 0}, {5, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        Select(c.selected);
        handed.clear();
        if (c.handed == 0)
            prompts->ExpectMessageBox("Currently only " + std::to_string(c.selected) + " records", IDOK);
        frame->ExecuteCommand(kCmdDataVisualization);
        ASSERT_EQ(handed.size(), c.handed ? 1u : 0u);
        if (c.handed) {
            std::ifstream in(handed[0]);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            size_t records = 0;
            // Each reference has one title of the form "Title 3", so the number of matches is the
            // number of references in the file.
            for (size_t at = text.find("Title "); at != std::string::npos; at = text.find("Title ", at + 1))
                ++records;
            EXPECT_EQ(records, size_t(c.handed));
        }
    }
    // Each use deletes the files of the uses before it.
    EXPECT_EQ(reflist::VisualisationTempFiles().size(), 1u);
    // The first case wrote Alpha1.vuz, and the hand-over of five references that came later has
    // removed it.
    EXPECT_FALSE(std::ifstream(root + "/tmp/Alpha1.vuz").good());
}

TEST_F(VisualisationTest, WithoutAVisualisationProgramTheCommandIsNotOffered) {
    // The window is already open at this point, so the command's state must be worked out from the
    // library each time it is asked.
    available = false;
    EXPECT_FALSE(frame->GetCommandState(kCmdDataVisualization).enabled);
}

} // namespace
