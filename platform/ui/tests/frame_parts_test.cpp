// Menus, tool and status bars, splitters, child property sheets, grid drag and drop
// and printing, tab hit testing and the rich edit's accept query.
#include "ui_app.h"
#include "ui_ctrlbars.h"
#include "ui_doctemplate.h"
#include "ui_dump.h"
#include "ui_gridwnd.h"
#include "ui_menu.h"
#include "ui_print.h"
#include "ui_propsheet.h"
#include "ui_richedit.h"
#include "ui_test_support.h"

namespace {

// Drives the parts around a frame window with scripted user actions and checks what the commands,
// panes and pages do in response. A fresh frame is built for each test; its command map and its
// marked flag decide what menus and tool bars show. Menu choices are queued before the menu opens,
// and a drop is planned before the drag starts, since the tracking and drag calls return only when
// the action is over. State kept in singletons, such as menus, dialog templates and print jobs, is
// filled by the test that needs it.
constexpr UINT kCut = ID_EDIT_CUT, kCopy = ID_EDIT_COPY, kPaste = ID_EDIT_PASTE, kMark = 40047;

// The three commands cover three cases: Copy has a handler but no update handler and so is
// enabled, Mark has both, and Cut has neither and so is greyed. The tests rely on this, so mapping
// Cut here would break them.
class Frame : public CFrameWnd {
public:
    Frame() {
        MapCommand(kCopy, [this] { ++copies; });
        MapCommand(kMark, [this] { ++marks; });
        // Runs whenever a menu or bar asks for Mark's state, so the check and the text follow the
        // flag at that moment. With marked true a menu shows a checked "Un&mark" in place of the
        // registered "&Mark".
        MapUpdate(kMark, [this](CCmdUI *ui) {
            ui->SetCheck(marked);
            ui->SetText(marked ? "Un&mark" : "&Mark");
        });
    }
    int copies = 0, marks = 0;
    // Starts out true, so the menu and tool bar tests see a checked item without first sending a
    // command.
    bool marked = true;
};

class FramePartsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Must come from the heap and is not deleted in TearDown, because destroying its window
        // also ends the object.
        frame = new Frame;
        frame->CreateEx(0, "Frame", "F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect{0, 0, 400, 300}, nullptr, 0);
        // The position of each entry counts: Cut is 0, Copy 1, the separator 2, Paste 3 and Mark
        // 4. The menu test looks up the separator by position 2.
        RegisterMenuBar(162, "Edit",
                        {{kCut, "Cu&t"},
                         {kCopy, "&Copy"},
                         {kMenuSeparator, nullptr},
                         {kPaste, "&Paste"},
                         {kMark, "&Mark"}});
    }
    // The window is destroyed while the base fixture's environment is still up, so the base
    // teardown comes last.
    void TearDown() override {
        if (frame->IsWindow())
            frame->DestroyWindow();
        UiTest::TearDown();
    }
    Frame *frame = nullptr; // deletes itself
};

// Goes through the ways a popup can end: a picked command is sent and returned, returned only,
// dismissed with 0, or refused because the item is greyed.
TEST_F(FramePartsTest, PopupMenuUpdatesFromTheRouteAndSendsThePickedCommand) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(162));
    CMenu *popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuItemID(2), 0u); // the separator

    // This callback plays the user: it gets the menu while it is open, after the update handlers
    // have run, and the id it returns is the pick.
    prompts->ExpectMenu([&](const CMenu &m) {
        EXPECT_TRUE(m.GetMenuState(kCut, MF_BYCOMMAND) & MF_GRAYED); // nobody handles Cut
        EXPECT_FALSE(m.GetMenuState(kCopy, MF_BYCOMMAND) & MF_GRAYED);
        EXPECT_TRUE(m.GetMenuState(kMark, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_EQ(m.GetMenuString(kMark, MF_BYCOMMAND), "Un&mark");
        return kCopy;
    });
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, frame), kCopy);
    EXPECT_EQ(frame->copies, 1);

    prompts->ExpectMenu(kMark);
    // TPM_RETURNCMD hands the choice to the caller and skips the command route, so Mark's handler
    // must not have counted anything.
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, frame), kMark);
    EXPECT_EQ(frame->marks, 0); // returned, not sent

    prompts->ExpectMenu(0u);
    EXPECT_EQ(popup->TrackPopupMenu(0, 0, 0, frame), 0u);

    std::vector<std::string> failures;
    // Collects the complaint about the bad pick, so that the test can count it as an expected
    // result.
    prompts->SetFailureHandler([&](const std::string &w) { failures.push_back(w); });
    prompts->ExpectMenu(kCut); // greyed: the script may not pick it
    EXPECT_EQ(popup->TrackPopupMenu(0, 0, 0, frame), 0u);
    EXPECT_EQ(failures.size(), 1u);
}

// The menu goes from separator, Plugins to separator, First plug-in, Plugins; the two deletions
// then leave First plug-in alone at position 0.
TEST_F(FramePartsTest, MenuEditingByPositionAndCommand) {
    CMenu m;
    m.AppendMenu(MF_SEPARATOR);
    m.AppendMenu(MF_STRING, 40164, "<Plugins>");
    // Inserting at position 1 puts the new item before the one that held that position, which is
    // why it can be read back at 1.
    m.InsertMenu(1, MF_BYPOSITION, 40165, "First plug-in");
    EXPECT_EQ(m.GetMenuItemID(1), 40165u);
    EXPECT_TRUE(m.DeleteMenu(40164, MF_BYCOMMAND));
    EXPECT_TRUE(m.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(m.GetMenuItemCount(), 1);
    // EnableMenuItem and CheckMenuItem return the state from before the change. The first call
    // therefore answers enabled while it greys the item, and the combined new state shows only in
    // GetMenuState.
    EXPECT_EQ(m.EnableMenuItem(40165, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(m.CheckMenuItem(40165, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(m.GetMenuState(40165, MF_BYCOMMAND), MF_GRAYED | MF_CHECKED);
    // An id that is not in the menu gives -1 as an unsigned value, which cannot be confused with
    // MF_ENABLED, which is 0.
    EXPECT_EQ(m.EnableMenuItem(999, MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_FALSE(m.LoadMenu(4242));
}

TEST_F(FramePartsTest, ToolBarFollowsUpdateStatesAndClicksRunCommands) {
    CToolBar bar;
    ASSERT_TRUE(bar.Create(frame));
    // Separators take up an index too, so Mark is button 3 and not 2.
    bar.SetButtons({kCut, kCopy, ID_SEPARATOR, kMark});
    // Asks the frame's command map for the state of each button; the enabled and checked results
    // below come from this call.
    bar.UpdateButtons(*frame);
    EXPECT_FALSE(bar.IsButtonEnabled(0));
    EXPECT_TRUE(bar.IsButtonEnabled(1));
    EXPECT_TRUE(bar.IsButtonChecked(3));
    EXPECT_FALSE(bar.ClickButton(0));
    // Index 2 is the separator, which has no command to run.
    EXPECT_FALSE(bar.ClickButton(2));
    EXPECT_TRUE(bar.ClickButton(1));
    EXPECT_EQ(frame->copies, 1);
    bar.ShowWindow(SW_HIDE);
    // Copy is still enabled here, so the refusal comes from the bar being hidden.
    EXPECT_FALSE(bar.ClickButton(1));

    // The string must be in the table before SetIndicators, as a pane takes its first text from
    // the string with its own id.
    CStringTable::Instance().Add(2201, "       %d Marked");
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    status.SetIndicators({ID_SEPARATOR, 2201});
    EXPECT_EQ(status.GetPaneText(1), "       %d Marked");
    // CommandToIndex turns the id 2201 into pane 1, so the caller need not know the order of the
    // indicators.
    status.SetPaneText(status.CommandToIndex(2201), "3 Marked");
    EXPECT_EQ(status.GetPaneText(1), "3 Marked");
    // There are two panes, 0 and 1, so index 5 is out of range and is refused.
    EXPECT_FALSE(status.SetPaneText(5, "x"));
}

// A static splitter on `frame` of `rows` rows in one column, each pane a UiTestView.
void SplitIntoPaneViews(CSplitterWnd &split, CFrameWnd *frame, int rows, CCreateContext &ctx) {
    // A failed ASSERT returns from this helper only, not from the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(split.CreateStatic(frame, rows, 1));
    for (int r = 0; r < rows; ++r)
        ASSERT_TRUE(split.CreateView(r, 0, VL_RUNTIME_CLASS(UiTestView), CSize{400, 100}, &ctx));
}

TEST_F(FramePartsTest, StaticSplitterLaysOutTheVisibleRows) {
    CSplitterWnd split;
    CCreateContext ctx;
    ASSERT_NO_FATAL_FAILURE(SplitIntoPaneViews(split, frame, 3, ctx));
    EXPECT_FALSE(split.CreateView(0, 0, VL_RUNTIME_CLASS(UiTestView), CSize{}, &ctx)); // taken
    // Pane ids advance by 16 for each row and by 1 for each column, so row 1, column 0 is the
    // first id plus 16.
    EXPECT_EQ(split.GetPane(1, 0)->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 16);
    split.SetRowInfo(0, 120, 0);
    // With the middle row hidden, two rows and a single bar share the height of 300: row 0 keeps
    // its 120 and row 2 gets what is left under the bar.
    split.GetPane(1, 0)->ShowWindow(SW_HIDE);
    // The new row height and the hidden pane are turned into a layout here, before the heights are
    // read back.
    split.RecalcLayout();
    int cur = 0, min = 0;
    split.GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, 120);
    split.GetRowInfo(2, cur, min);
    EXPECT_EQ(cur, 300 - 120 - CSplitterWnd::kBarHeight); // below the bar
    frame->InitialUpdateFrame(nullptr, TRUE); // the panes' views get their initial update
    EXPECT_EQ(static_cast<UiTestView *>(split.GetPane(2, 0))->initialUpdates, 1);
    split.SetActivePane(2, 0);
    int row = -1;
    // Only the row is asked for; the column pointer may be left out.
    EXPECT_EQ(split.GetActivePane(&row), split.GetPane(2, 0));
    EXPECT_EQ(row, 2);
}

// A splitter sized by its frame (a maximized window) lays its panes out again: the
// last row (below the bar) and every column take the new room.
TEST_F(FramePartsTest, StaticSplitterFollowsItsSize) {
    CSplitterWnd split;
    CCreateContext ctx;
    ASSERT_NO_FATAL_FAILURE(SplitIntoPaneViews(split, frame, 2, ctx));
    // No RecalcLayout follows, since this test checks that a change of size alone lays out the
    // panes.
    split.SetRowInfo(0, 120, 0);
    split.MoveWindow(CRect{0, 0, 400, 300});
    // The second move is the real check: the window grows from 400 x 300 to 1500 x 900, the top
    // row stays at 120 and the bottom row takes all the extra height.
    split.MoveWindow(CRect{0, 0, 1500, 900});
    CRect top, bottom;
    split.GetPane(0, 0)->GetClientRect(&top);
    split.GetPane(1, 0)->GetClientRect(&bottom);
    EXPECT_EQ(top.Width(), 1500);
    EXPECT_EQ(top.Height(), 120);
    EXPECT_EQ(bottom.Width(), 1500);
    EXPECT_EQ(bottom.Height(), 900 - 120 - CSplitterWnd::kBarHeight);
}

// A plain window as a pane: nothing deletes it but the splitter that made it.
class PanePlain : public CWnd {
    // The splitter makes its panes from a runtime class, so the class needs dynamic creation and a
    // constructor without arguments.
    VL_DECLARE_DYNCREATE(PanePlain)
public:
    PanePlain() { ++alive; }
    ~PanePlain() override { --alive; }
    // Counts live objects, not windows. That lets the test tell the end of a pane's window from
    // the end of its object.
    static inline int alive = 0;
};
VL_IMPLEMENT_DYNCREATE(PanePlain, CWnd)

TEST_F(FramePartsTest, PlainWindowPanesGoWithTheirSplitter) {
    {
        // The inner block runs the splitter's destructor before the last check, which is where the
        // plain pane must be deleted.
        CSplitterWnd split;
        ASSERT_TRUE(split.CreateStatic(frame, 2, 1));
        CCreateContext ctx;
        ASSERT_TRUE(split.CreateView(0, 0, VL_RUNTIME_CLASS(UiTestView), CSize{400, 100}, &ctx));
        // Row 0 holds a view and row 1 a plain window, so the splitter has to deal with both kinds
        // of pane at once.
        ASSERT_TRUE(split.CreateView(1, 0, VL_RUNTIME_CLASS(PanePlain), CSize{400, 100}, &ctx));
        EXPECT_EQ(PanePlain::alive, 1);
        split.DestroyWindow();
        EXPECT_EQ(PanePlain::alive, 1); // the object outlives its window until the splitter goes
    }
    EXPECT_EQ(PanePlain::alive, 0);
}

TEST_F(FramePartsTest, AChildSheetShowsPagesWithoutButtons) {
    // One template object serves both pages: only the id and caption change between the two
    // Register calls, so the pages have the same edit control.
    UiDlgTemplate t;
    t.id = 7001;
    t.caption = "In-Text Citations";
    t.Add(UiControlKind::Edit, 1, "", 0, 0, 50, 12);
    UiDialogTemplates::Instance().Register(t);
    t.id = 7000;
    t.caption = "Bibliography";
    UiDialogTemplates::Instance().Register(t);
    CPropertyPage intext(7001), biblio(7000);
    // Declared after the pages and so destroyed before them; the sheet was given their addresses
    // and they must outlive it.
    CPropertySheet sheet;
    sheet.AddPage(&intext);
    sheet.AddPage(&biblio);
    ASSERT_TRUE(sheet.Create(frame, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(sheet.GetParent(), frame);
    EXPECT_TRUE(intext.IsWindow());
    EXPECT_FALSE(biblio.IsWindow()); // created when first shown
    EXPECT_EQ(sheet.GetTabControl()->GetItemText(1), "Bibliography");
    // The button exists even in a child sheet, so GetDlgItem finds it, but it is not shown.
    EXPECT_FALSE(sheet.GetDlgItem(IDOK)->IsWindowVisible());
    // Selecting the tab as a user would must create the second page's window on demand, show it
    // and hide the first page.
    sheet.GetTabControl()->UserSelect(1);
    EXPECT_EQ(sheet.GetActivePage(), &biblio);
    EXPECT_TRUE(biblio.IsWindowVisible());
    EXPECT_FALSE(intext.IsWindowVisible());
    sheet.DestroyWindow();
}

// A sheet that notes where its largest page and its buttons lie, then closes.
class MeasuredSheet : public CPropertySheet {
public:
    // All in the sheet's client coordinates. They are copied out during OnInitDialog because the
    // windows are gone once DoModal returns.
    CRect page, tab, ok, cancel, client;
    BOOL OnInitDialog() override {
        // The base call comes first: the page, the tabs and the buttons have to be in place before
        // they can be measured.
        CPropertySheet::OnInitDialog();
        // GetWindowRect answers in screen coordinates, so both corners are converted to make the
        // result comparable with GetClientRect.
        auto childRect = [this](CWnd *w) {
            CRect r;
            w->GetWindowRect(&r);
            CPoint tl{r.left, r.top}, br{r.right, r.bottom};
            ScreenToClient(&tl);
            ScreenToClient(&br);
            return CRect{tl.x, tl.y, br.x, br.y};
        };
        page = childRect(GetActivePage());
        tab = childRect(GetTabControl());
        ok = childRect(GetDlgItem(IDOK));
        cancel = childRect(GetDlgItem(IDCANCEL));
        GetClientRect(&client);
        // Ends the modal loop from within its own start, so DoModal comes back without any
        // scripted input.
        EndDialog(IDCANCEL);
        return TRUE;
    }
};

TEST_F(FramePartsTest, ASheetMakesRoomForItsLargestPageUnderTheTabsAndAboveTheButtons) {
    UiDlgTemplate big;
    big.id = 7010;
    big.caption = "General";
    big.cx = 300; // 450 x 406 pixels: larger than a sheet's usual page area
    big.cy = 250;
    big.Add(UiControlKind::Edit, 1, "", 0, 0, 50, 12);
    UiDialogTemplates::Instance().Register(big);
    // Copies the large template and changes its size, so both pages carry the same control and
    // differ in the room they need.
    UiDlgTemplate small = big;
    small.id = 7011;
    small.caption = "Page";
    small.cx = 100;
    small.cy = 50;
    UiDialogTemplates::Instance().Register(small);
    CPropertyPage general(7010), pagePage(7011);
    MeasuredSheet sheet;
    // The large page is added first, which makes it the active page that OnInitDialog measures.
    sheet.AddPage(&general);
    sheet.AddPage(&pagePage);
    sheet.DoModal();
    // The page may come out larger than its template but not smaller, hence the comparisons with
    // "at least".
    const CRect tpl = DialogUnitsToPixels(0, 0, 300, 250);
    EXPECT_GE(sheet.page.Width(), tpl.Width());
    EXPECT_GE(sheet.page.Height(), tpl.Height());
    EXPECT_GE(sheet.page.top, sheet.tab.top + 26) << "the page lies under the tab labels";
    EXPECT_LE(sheet.page.bottom, sheet.tab.bottom);
    EXPECT_GE(sheet.ok.top, sheet.page.bottom) << "the page does not cover OK";
    EXPECT_GE(sheet.cancel.top, sheet.page.bottom);
    EXPECT_LE(sheet.cancel.bottom, sheet.client.bottom);
    EXPECT_LE(sheet.cancel.right, sheet.client.right);
}

class DropGrid : public CGXGridWnd {
public:
    DWORD OnGridDragOver(COleDataObject *data, DWORD keys, CPoint pt) override {
        ROWCOL r = 0, c = 0;
        // Takes a drop only on a real cell and only if the data offers text; headers and other
        // formats give no effect.
        if (HitTest(pt, &r, &c) != GX_CELLHIT || !data->IsDataAvailable(CF_TEXT))
            return DROPEFFECT_NONE;
        return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    // Counts on OnGridDragOver having accepted this point and this data: the hit test's answer is
    // not looked at again and the text is used without a check.
    BOOL OnGridDrop(COleDataObject *data, DWORD, CPoint pt) override {
        ROWCOL r = 0, c = 0;
        HitTest(pt, &r, &c);
        return PasteTextAt(r, c, *data->GetText());
    }
};

TEST_F(FramePartsTest, GridsExchangeCellsByDragAndDrop) {
    DropGrid source, target;
    // Both grids lie on the same rectangle. That does no harm, since the planned drop names its
    // target by window handle and not by screen position.
    source.Create("GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 300, 200}, frame, 1);
    target.Create("GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 300, 200}, frame, 2);
    for (DropGrid *g : {&source, &target}) {
        g->SetRowCount(5);
        g->SetColCount(3);
    }
    ASSERT_TRUE(target.RegisterDropTarget());
    source.SetValueRange(CGXRange::Span(1, 1, 1, 2), "a");
    source.SelectRange(CGXRange::Span(1, 1, 1, 2));
    // Drop on cell (2, 2): x 64 + 64 + 10, y 20 + 20 + 5.
    CRect cell = target.CalcRectFromRowCol(2, 2);
    // Has to be set up before StartDrag, which plays the whole drag in one call. Ctrl among the
    // keys makes OnGridDragOver answer copy instead of move.
    UiDragDrop::Instance().PlanDrop(target.GetSafeHwnd(), {{cell.left + 2, cell.top + 2}},
                                    MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(source.StartDrag(), DROPEFFECT_COPY);
    EXPECT_EQ(target.GetValueRowCol(2, 2), "a");
    // The two selected cells keep their shape: the first lands on the drop cell and the second one
    // column to its right.
    EXPECT_EQ(target.GetValueRowCol(2, 3), "a");
    // Over the header nothing is dropped.
    UiDragDrop::Instance().PlanDrop(target.GetSafeHwnd(), {{5, 5}}, MK_LBUTTON);
    // The point (5, 5) lies in the header, so the hit test reports no cell and the drag ends
    // without effect.
    EXPECT_EQ(source.StartDrag(), DROPEFFECT_NONE);
}

class PrintGridView : public CGXGridView {
    VL_DECLARE_DYNCREATE(PrintGridView)
public:
    void OnInitialUpdate() override {
        SetRowCount(100);
        SetColCount(2);
        for (ROWCOL r = 1; r <= 100; ++r)
            SetValueRange(CGXRange::Cell(r, 1), "row " + std::to_string(r));
        // Hides ten of the hundred rows, which leaves 90 to print.
        HideRows(50, 59);
    }
};
VL_IMPLEMENT_DYNCREATE(PrintGridView, CGXGridView)

TEST_F(FramePartsTest, GridViewPrintsItsShownRowsOnPages) {
    CWinApp app("Grid App");
    CDocument *doc = OpenNewDocument(app, 151, "\nGrid\nGrid", VL_RUNTIME_CLASS(UiTestDocument),
                                     VL_RUNTIME_CLASS(PrintGridView));
    auto *view = static_cast<PrintGridView *>(doc->GetViews().front());
    view->GetParam()->m_printMargins = CRect{72, 72, 72, 72};
    // The printer is shared by the whole process; jobs left by another test would spoil the count
    // below.
    UiPrinter::Instance().Clear();
    view->OnFilePrint();
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    const CDC &job = UiPrinter::Instance().Jobs()[0];
    // 6600 dots, an inch of margin each side, a 125-dot header: 40 rows of 125 dots.
    EXPECT_EQ(view->GetRowsPerPage(), 40u);
    // With 40 rows to a page the 90 shown rows make pages of 40, 40 and 10. A hundred rows would
    // also need three pages, so the texts are checked as well.
    ASSERT_EQ(job.GetPages().size(), 3u); // 90 shown rows
    const auto &last = job.GetPages()[2].ops;
    bool found = false;
    for (const UiDrawOp &op : last)
        found = found || op.text == "row 100";
    EXPECT_TRUE(found);
    // The second page holds rows 41 to 49 and 60 to 90, so this is where row 55 would appear if
    // hidden rows were printed.
    for (const UiDrawOp &op : job.GetPages()[1].ops)
        EXPECT_NE(op.text, "row 55"); // hidden
    // Closes the document's own frame while the local application object still exists.
    doc->GetViews().front()->GetParentFrame()->DestroyWindow();
}

TEST_F(FramePartsTest, TabHitTestFollowsTheFirstVisibleTab) {
    CTabCtrl tabs;
    tabs.Create(WS_CHILD | WS_VISIBLE, CRect{}, frame, 3);
    tabs.InsertItem(0, "Refs");     // 36 pixels
    tabs.InsertItem(1, "Imported"); // 60 pixels
    // The first tab covers x 0 to 35 and the second 36 to 95, so 35, 36 and 96 test each edge.
    EXPECT_EQ(tabs.HitTest(CPoint{35, 3}), 0);
    EXPECT_EQ(tabs.HitTest(CPoint{36, 3}), 1);
    EXPECT_EQ(tabs.HitTest(CPoint{96, 3}), -1);
    // Scrolls the first tab out of sight, so the second one now begins at x 0 but keeps its index.
    tabs.SetFirstVisible(1);
    EXPECT_EQ(tabs.HitTest(CPoint{0, 3}), 1);
    tabs.SetItemColors(0, 0x111111, 0x222222);
    COLORREF in = 0, act = 0;
    ASSERT_TRUE(tabs.GetItemColors(0, in, act));
    EXPECT_EQ(act, 0x222222u);
}

class PickyEdit : public CRichEditCtrl {
protected:
    BOOL QueryAcceptData(COleDataObject &data, BOOL) override {
        // Refuses by the presence of one format, even if the data also offers text the control
        // could take.
        return !data.IsDataAvailable(RegisterClipboardFormat("VL 8.00 Reference List Format"));
    }
};

TEST_F(FramePartsTest, RichEditAsksBeforeAcceptingData) {
    PickyEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE, CRect{}, frame, 4);
    auto list = std::make_shared<COleDataSource>();
    // The text is there on purpose: it shows that the refusal comes from the query and not from a
    // lack of usable data.
    list->CacheText(CF_TEXT, "refs");
    list->CacheData(RegisterClipboardFormat("VL 8.00 Reference List Format"), UiBytes{1});
    COleDataObject obj;
    obj.Attach(list);
    EXPECT_FALSE(edit.PasteFrom(obj));
    auto text = std::make_shared<COleDataSource>();
    text->CacheText(CF_TEXT, "words");
    obj.Attach(text);
    EXPECT_TRUE(edit.PasteFrom(obj));
    EXPECT_EQ(edit.GetWindowText(), "words");
}

TEST_F(FramePartsTest, IdleTimeUpdatesTheToolBarsOfTheMainFrame) {
    CWinApp app("Idle");
    // OnIdle finds the tool bars through the main window, so without this link nothing would be
    // updated.
    app.m_pMainWnd = frame;
    CToolBar bar;
    bar.Create(frame);
    bar.SetButtons({kCopy, kMark});
    frame->marked = false;
    app.OnIdle(0);
    EXPECT_TRUE(bar.IsButtonEnabled(0));
    EXPECT_FALSE(bar.IsButtonChecked(1));
    frame->marked = true;
    // The flag has changed but a count of 1 leaves the bar as it was, so the button still shows
    // the old state until OnIdle(0).
    app.OnIdle(1); // only the first idle call updates
    EXPECT_FALSE(bar.IsButtonChecked(1));
    app.OnIdle(0);
    EXPECT_TRUE(bar.IsButtonChecked(1));
    // The frame belongs to the fixture and outlives this local application, so the link is cut
    // before the application goes.
    app.m_pMainWnd = nullptr;
}

TEST_F(FramePartsTest, RegisteredMessagesDroppedFilesAndTheWholeDump) {
    UINT terminate = UiContext::Get().RegisterWindowMessage("VL11.TerminateRequest");
    // Registering a name again must give the same id, which is how separate parts of a program can
    // agree on a message.
    EXPECT_EQ(UiContext::Get().RegisterWindowMessage("VL11.TerminateRequest"), terminate);
    EXPECT_NE(UiContext::Get().RegisterWindowMessage("Other"), terminate);
    int closes = 0;
    frame->MapMessage(terminate, [&](WPARAM, LPARAM) -> LRESULT { return ++closes, 0; });
    // The message goes to each top-level window, but only the frame has a handler, so the count is
    // 1.
    for (CWnd *w : UiContext::Get().TopLevelWindows())
        w->SendMessage(terminate);
    EXPECT_EQ(closes, 1);

    std::vector<std::string> got;
    frame->MapMessage(WM_DROPFILES, [&](WPARAM w, LPARAM) -> LRESULT {
        // The message carries a pointer to the list of paths; the list is copied so that it can be
        // checked after the call.
        got = *reinterpret_cast<const std::vector<std::string> *>(w);
        return 0;
    });
    EXPECT_FALSE(frame->UserDropFiles({"/tmp/a.pdf"})); // not accepting yet
    frame->DragAcceptFiles();
    EXPECT_TRUE(frame->UserDropFiles({"/tmp/a.pdf", "/tmp/b.pdf"}));
    EXPECT_EQ(got.size(), 2u);

    std::string all = UiDumpAllWindows();
    // A match at position 0 means the dump starts with this frame. It appears as CFrameWnd because
    // Frame declares no runtime class of its own.
    EXPECT_EQ(all.rfind("CFrameWnd id=0 \"F\" visible", 0), 0u) << all;
}

} // namespace
