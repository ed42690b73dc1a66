// The layer's foundations: run-time classes, strings, windows and messages, the
// backend seam, the command line, clipboard and drag and drop, and printing.
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_dataobject.h"
#include "ui_dialog.h"
#include "ui_doctemplate.h"
#include "ui_input.h"
#include "ui_ownerdata.h"
#include "ui_print.h"
#include "ui_system.h"
#include "ui_test_support.h"

#include <thread>

namespace {

// Two levels below CObject give the kinship checks a chain to climb: Circle to Shape to CObject.
class Shape : public CObject {
    VL_DECLARE_DYNCREATE(Shape)
};
VL_IMPLEMENT_DYNCREATE(Shape, CObject)

class Circle : public Shape {
    VL_DECLARE_DYNCREATE(Circle)
};
VL_IMPLEMENT_DYNCREATE(Circle, Shape)

TEST(UiObjectTest, KindOfAndCreationByName) {
    // FromName finds the class by its string alone, and CreateObject hands back a new object that
    // the unique_ptr has to free.
    std::unique_ptr<CObject> c(CRuntimeClass::FromName("Circle")->CreateObject());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsKindOf(VL_RUNTIME_CLASS(Shape)));
    EXPECT_TRUE(c->IsKindOf(VL_RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(c->GetRuntimeClass()->m_lpszClassName, "Circle");
    Shape s;
    // Kinship runs only from derived to base. A plain Shape is no Circle, so the checked downcast
    // gives null instead of a wrongly typed pointer.
    EXPECT_FALSE(s.IsKindOf(VL_RUNTIME_CLASS(Circle)));
    EXPECT_EQ(DynamicDowncast<Circle>(&s), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    EXPECT_EQ(VL_RUNTIME_CLASS(CWnd)->CreateObject(), nullptr); // not dynamically creatable
}

TEST(UiStringsTest, TableLookupAndBothFormattingStyles) {
    auto &st = CStringTable::Instance();
    st.Add(1168, "Delete \"%s\" database.  Are you sure?");
    st.Add(1166, "&Close %1 Database");
    // Filled beforehand to show that a failed Load leaves the caller's string untouched, so a
    // default set earlier survives a missing id.
    std::string out = "default";
    EXPECT_FALSE(st.Load(4242, out));
    EXPECT_EQ(out, "default");
    EXPECT_EQ(LoadStringFormat(1168, "Refs"), "Delete \"Refs\" database.  Are you sure?");
    EXPECT_EQ(FormatPlaceholders(st.Get(1166), {"Imported"}), "&Close Imported Database");
    // Placeholders go by number, not by position: %2 takes "b", %1 takes "a", and %3 has no
    // argument and becomes empty, which leaves "b-a-".
    EXPECT_EQ(FormatPlaceholders("%2-%1-%3", {"a", "b"}), "b-a-");
    EXPECT_EQ(StringFormat("%d%c", 33, '%'), "33%");
    EXPECT_EQ(LoadStringFormat(4242), "");
}

// Writes its window text to a shared log on WM_APP + 5 and then passes the message on. Logging
// comes before the base call, so the entry is made whatever a handler mapped on the same window
// does afterwards.
class Recorder : public CWnd {
public:
    explicit Recorder(std::vector<std::string> *log) : log_(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_APP + 5)
            log_->push_back(GetWindowText());
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Not owned. The four windows of a test write to one vector, which is what makes the order
    // between windows visible; it must outlive them.
    std::vector<std::string> *log_;
};

class WindowTest : public UiTest {};

TEST_F(WindowTest, BroadcastReachesDescendantsParentsFirstAndSurvivesDestruction) {
    std::vector<std::string> log;
    Recorder top(&log), a(&log), a1(&log), b(&log);
    top.CreateEx(0, "T", "top", WS_POPUP, CRect{}, nullptr, 0);
    a.CreateEx(0, "T", "a", WS_CHILD, CRect{}, &top, 1);
    a1.CreateEx(0, "T", "a1", WS_CHILD, CRect{}, &a, 2);
    b.CreateEx(0, "T", "b", WS_CHILD, CRect{}, &top, 3);
    // TRUE goes down the whole tree: a1, the child of a, comes before a's sibling b. The sending
    // window itself gets nothing, so "top" is not in the log.
    top.SendMessageToDescendants(WM_APP + 5, 0, 0, TRUE);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a1", "b"}));
    log.clear();
    // FALSE stops at the direct children, which drops the grandchild a1.
    top.SendMessageToDescendants(WM_APP + 5, 0, 0, FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // A handler that destroys a later sibling does not break the broadcast.
    log.clear();
    a.MapMessage(WM_APP + 5, [&](WPARAM, LPARAM) -> LRESULT {
        b.DestroyWindow();
        return 0;
    });
    top.SendMessageToDescendants(WM_APP + 5, 0, 0, TRUE);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a1"}));
    // Id 3 was b, so the destroyed window has also left its parent's children. Id 2 is a1, a
    // grandchild, which FindDescendant reaches below the first level.
    EXPECT_EQ(top.GetDlgItem(3), nullptr);
    EXPECT_EQ(top.FindDescendant(2), &a1);
    EXPECT_TRUE(top.IsChild(&a1));
}

TEST_F(WindowTest, VisibilityPlacementFocusAndOwners) {
    CWnd frame, child, popup;
    frame.CreateEx(0, "F", "Frame", WS_OVERLAPPEDWINDOW, CRect{10, 10, 110, 60}, nullptr, 0);
    child.CreateEx(0, "C", {}, WS_CHILD | WS_VISIBLE, CRect{5, 5, 25, 15}, &frame, 7);
    // With WS_POPUP the window passed as parent becomes the owner: GetParent gives null and
    // GetOwner gives the child. GetSafeOwner climbs on from there to the top-level frame.
    popup.CreateEx(0, "P", {}, WS_POPUP, CRect{}, &child, 0);
    EXPECT_FALSE(child.IsWindowVisible()); // the frame is hidden
    frame.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_EQ(popup.GetParent(), nullptr);
    EXPECT_EQ(popup.GetOwner(), &child);
    EXPECT_EQ(popup.GetSafeOwner(), &frame);
    // Offsets add up along the parents: 10 for the frame, 5 for the child and 1 for the point make
    // 16 on each axis. No caption or border is counted in.
    CPoint p{1, 1};
    child.ClientToScreen(&p);
    EXPECT_EQ(p, (CPoint{16, 16}));

    frame.ShowWindow(SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(frame.GetWindowPlacement(&wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // The normal rectangle stays the one given at creation while the frame is maximised, so the
    // size to restore is not lost.
    EXPECT_EQ(wp.rcNormalPosition, (CRect{10, 10, 110, 60}));
    EXPECT_TRUE(frame.GetStyle() & WS_MAXIMIZE);
    frame.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(frame.IsZoomed());

    child.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &child);
    child.DestroyWindow();
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(popup.GetOwner(), nullptr); // the owner died
}

TEST_F(WindowTest, PostFromAWorkerThreadIsDeliveredOnThePump) {
    CWnd hidden;
    hidden.CreateEx(0, "Hidden", {}, WS_POPUP, CRect{}, nullptr, 0);
    std::vector<WPARAM> got;
    hidden.MapMessage(WM_USER + 1, [&](WPARAM w, LPARAM) -> LRESULT {
        got.push_back(w);
        return 0;
    });
    // The worker gets the handle by value and never touches the CWnd object, which belongs to the
    // test's thread.
    HWND h = hidden.GetSafeHwnd();
    std::thread worker([h] {
        for (WPARAM i = 0; i < 50; ++i)
            UiContext::Get().Post(h, WM_USER + 1, i, 0);
    });
    // Joining first means all 50 posts are already queued when the next check finds nothing
    // delivered. It also keeps the two threads from using the vector at once.
    worker.join();
    EXPECT_TRUE(got.empty()); // nothing runs on the worker
    UiContext::Get().PumpMessages();
    ASSERT_EQ(got.size(), 50u);
    // Values run from 0 to 49, so the last one posted is also the last one delivered.
    EXPECT_EQ(got.back(), 49u);
}

TEST_F(WindowTest, QueuedClicksReachAButtonWhenTheQueueIsDrained) {
    CWnd dlg;
    dlg.CreateEx(0, "D", {}, WS_POPUP | WS_VISIBLE, CRect{}, nullptr, 0);
    CButton stop;
    stop.Create("S&top", WS_CHILD | WS_VISIBLE, CRect{0, 0, 50, 14}, &dlg, 5);
    int clicks = 0;
    dlg.MapNotify(5, BN_CLICKED, [&] { ++clicks; });
    // The click is only queued here; the count stays 0 until something takes the messages out and
    // sends them.
    UiInput::PostClick(&stop);
    EXPECT_EQ(clicks, 0);
    // A long operation drains the queue: peek, take, deliver.
    UiMsg msg;
    int delivered = 0;
    while (UiContext::Get().PeekMessage(msg, false)) {
        // The peek in the loop condition leaves the message in the queue, and this one removes it.
        // Without the removal the loop would see the same message for ever.
        UiContext::Get().PeekMessage(msg, true);
        // The handle is looked up at delivery, and a message whose window is no longer found is
        // dropped but still counted.
        if (CWnd *w = CWnd::FromHandle(msg.hwnd))
            w->SendMessage(msg.message, msg.wParam, msg.lParam);
        ++delivered;
    }
    // One click travels as two messages, yet the parent hears a single BN_CLICKED.
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(clicks, 1);
}

// A backend that records what its peers were told: the seam a screen backend uses.
class RecordingBackend : public UiHeadlessBackend {
public:
    struct Peer : UiPeer {
        Peer(RecordingBackend *b, CWnd &w) : backend(b), wnd(&w) {}
        // The text is read at the moment of the call, so an entry shows what the window already
        // held when its peer was told.
        void Update(UiPeerChange c) override { backend->updates.push_back({wnd->GetWindowText(), c}); }
        RecordingBackend *backend;
        CWnd *wnd;
    };
    std::unique_ptr<UiPeer> CreatePeer(CWnd &w) override {
        ++created;
        return std::make_unique<Peer>(this, w);
    }
    int created = 0;
    std::vector<std::pair<std::string, UiPeerChange>> updates;
};

TEST_F(WindowTest, ABackendGetsAPeerPerWindowAndHearsEveryChange) {
    auto backend = std::make_unique<RecordingBackend>();
    // Ownership moves to the context on the next line, so this plain pointer is the test's way
    // back to the records. It holds only while this backend stays installed.
    RecordingBackend *rb = backend.get();
    UiContext::Get().SetBackend(std::move(backend));
    CWnd w;
    w.CreateEx(0, "W", "one", WS_POPUP, CRect{}, nullptr, 0);
    w.SetWindowText("two");
    w.ShowWindow(SW_SHOW);
    w.EnableWindow(FALSE);
    EXPECT_EQ(rb->created, 1);
    // Creation makes a peer but reports no change, so the three entries match the three calls
    // after CreateEx, in their order.
    ASSERT_EQ(rb->updates.size(), 3u);
    EXPECT_EQ(rb->updates[0], (std::pair<std::string, UiPeerChange>{"two", UiPeerChange::Text}));
    EXPECT_EQ(rb->updates[1].second, UiPeerChange::Visibility);
    EXPECT_EQ(rb->updates[2].second, UiPeerChange::Enabled);
    w.DestroyWindow();
}

// Both list views tell their screen when a column goes, as they do when one comes.
template <class List> void ExpectColumnChangesReachThePeer(const char *kind) {
    // Both list types run through these same lines, so the trace tells which of them a failure
    // belongs to.
    SCOPED_TRACE(kind);
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend *rb = backend.get();
    UiContext::Get().SetBackend(std::move(backend));
    List list;
    list.Create(WS_POPUP | LVS_REPORT, CRect{}, nullptr, 1);
    list.InsertColumn(0, "Name");
    list.InsertColumn(1, "Year");
    // Inserting columns may report changes too. Clearing here leaves only what DeleteColumn
    // causes, so the check below cannot pass on older entries.
    rb->updates.clear();
    ASSERT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(list.GetColumnCount(), 1);
    ASSERT_FALSE(rb->updates.empty());
    EXPECT_EQ(rb->updates.back().second, UiPeerChange::Content);
    list.DestroyWindow();
}

TEST_F(WindowTest, ARemovedListColumnReachesTheScreen) {
    ExpectColumnChangesReachThePeer<CListCtrl>("list view");
    ExpectColumnChangesReachThePeer<COwnerDataListCtrl>("owner-data list view");
}

TEST(UiCommandLineTest, FlagsAndFileNames) {
    UiContext::Reset();
    CWinApp app("x");
    struct Info : CCommandLineInfo {
        void ParseParam(const char *p, BOOL flag, BOOL last) override {
            // The flag arrives without its leading slash or dash. Anything not recognised must go
            // on to the base class, or the standard flags and the file name would be lost.
            if (flag && std::string(p) == "ServicesHelper")
                services = true;
            else
                CCommandLineInfo::ParseParam(p, flag, last);
        }
        bool services = false;
    } info;
    app.ParseCommandLine(info, {"/Automation", "-ServicesHelper", "C:\\refs\\My Refs.vld"});
    EXPECT_TRUE(info.m_bRunAutomated);
    EXPECT_FALSE(info.m_bShowSplash);
    EXPECT_TRUE(info.services);
    // Arguments come as a ready-split list, so a path with a space stays one file name.
    // m_lpCmdLine joins them again with single spaces and adds no quotes.
    EXPECT_EQ(info.m_strFileName, "C:\\refs\\My Refs.vld");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(app.m_lpCmdLine, "/Automation -ServicesHelper C:\\refs\\My Refs.vld");

    Info embedded;
    app.ParseCommandLine(embedded, {"-embedding"});
    EXPECT_TRUE(embedded.m_bRunEmbedded);
    EXPECT_EQ(embedded.m_nShellCommand, CCommandLineInfo::FileNothing);
}

// --- Clipboard and drag and drop ---

class RenderingSource : public COleDataSource {
public:
    int renders = 0;

protected:
    // Counts each request, even for a format it then refuses; the return value is true for CF_TEXT
    // alone.
    BOOL OnRenderData(UINT format, UiBytes &data) override {
        ++renders;
        data = TextToBytes("rendered");
        return format == CF_TEXT;
    }
};

TEST_F(WindowTest, ClipboardFormatsCachingAndDelayedRendering) {
    UINT ref = RegisterClipboardFormat("VL 8.00 Reference Format");
    EXPECT_EQ(RegisterClipboardFormat("VL 8.00 Reference Format"), ref);
    // Windows gives registered formats ids from 0xC000 up, clear of the predefined ones such as
    // CF_TEXT.
    EXPECT_GE(ref, 0xC000u);
    EXPECT_EQ(GetClipboardFormatName(ref), "VL 8.00 Reference Format");

    auto src = std::make_shared<RenderingSource>();
    src->CacheData(ref, UiBytes{1, 2, 3});
    // Only a promise: the format is listed as available, but its bytes are made when someone asks
    // for them.
    src->DelayRenderData(CF_TEXT);
    ASSERT_TRUE(UiContext::Get().Clipboard().SetDataSource(src));
    COleDataObject obj;
    ASSERT_TRUE(obj.AttachClipboard());
    EXPECT_TRUE(obj.IsDataAvailable(ref));
    EXPECT_TRUE(obj.IsDataAvailable(CF_TEXT));
    EXPECT_FALSE(obj.IsDataAvailable(RegisterClipboardFormat(CF_RTF_NAME)));
    EXPECT_EQ(*obj.GetData(ref), (UiBytes{1, 2, 3}));
    // Neither the availability checks nor reading the cached format calls for rendering. GetText
    // below causes the first one.
    EXPECT_EQ(src->renders, 0);
    EXPECT_EQ(obj.GetText(), "rendered");
    EXPECT_EQ(src->renders, 1);

    // While a window holds the clipboard open, others can neither read nor write it.
    CWnd holder;
    holder.CreateEx(0, "H", {}, WS_POPUP, CRect{}, nullptr, 0);
    ASSERT_TRUE(UiContext::Get().Clipboard().Open(holder.GetSafeHwnd()));
    COleDataObject blocked;
    EXPECT_FALSE(blocked.AttachClipboard());
    EXPECT_FALSE(UiContext::Get().Clipboard().SetDataSource(std::make_shared<COleDataSource>()));
    UiContext::Get().Clipboard().Close();
    EXPECT_TRUE(blocked.AttachClipboard());
}

class TabDropTarget : public COleDropTarget {
public:
    DWORD OnDragEnter(CWnd *, COleDataObject *data, DWORD, CPoint pt) override {
        path.push_back(pt);
        // Decided once on entry and kept for the moves that follow, so OnDragOver need not look at
        // the data again.
        accepted = data->IsDataAvailable(RegisterClipboardFormat("VL 8.00 Reference Format"));
        return accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DWORD OnDragOver(CWnd *, COleDataObject *, DWORD keys, CPoint pt) override {
        path.push_back(pt);
        return !accepted ? DROPEFFECT_NONE : (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    BOOL OnDrop(CWnd *, COleDataObject *data, DWORD effect, CPoint) override {
        dropped = effect;
        return TRUE;
    }
    void OnDragLeave(CWnd *) override { ++leaves; }
    std::vector<CPoint> path;
    bool accepted = false;
    DWORD dropped = 0;
    int leaves = 0;
};

TEST_F(WindowTest, DragAndDropFollowsThePlannedPathToTheRegisteredTarget) {
    CWnd target;
    target.CreateEx(0, "Tabs", {}, WS_POPUP, CRect{}, nullptr, 0);
    TabDropTarget dt;
    ASSERT_TRUE(dt.Register(&target));

    COleDataSource refs;
    refs.CacheData(RegisterClipboardFormat("VL 8.00 Reference Format"), UiBytes{9});
    // A plan holds the target, the points and the key state for one drag. Three points give one
    // OnDragEnter and two OnDragOver calls, hence a path of 3.
    UiDragDrop::Instance().PlanDrop(target.GetSafeHwnd(), {{1, 1}, {5, 2}, {9, 2}}, MK_LBUTTON);
    EXPECT_EQ(refs.DoDragDrop(), DROPEFFECT_MOVE);
    EXPECT_EQ(dt.path.size(), 3u);
    EXPECT_EQ(dt.dropped, DROPEFFECT_MOVE);

    // Copy with Ctrl; a copy-only drag turns a move into no drop.
    UiDragDrop::Instance().PlanDrop(target.GetSafeHwnd(), {{1, 1}, {2, 2}}, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(refs.DoDragDrop(), DROPEFFECT_COPY);
    UiDragDrop::Instance().PlanDrop(target.GetSafeHwnd(), {{1, 1}, {2, 2}}, MK_LBUTTON);
    EXPECT_EQ(refs.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
    // Only the refused drag has left the target so far; the two before it ended in OnDrop, which
    // brings no leave call.
    EXPECT_EQ(dt.leaves, 1);

    // Other data is refused; an unplanned drag goes nowhere.
    auto text = std::make_shared<COleDataSource>();
    text->CacheText(CF_TEXT, "x");
    EXPECT_EQ(UiDragDrop::Instance().Drag(text, target.GetSafeHwnd(), {{1, 1}}, 0), DROPEFFECT_NONE);
    EXPECT_EQ(refs.DoDragDrop(), DROPEFFECT_NONE);

    dt.Revoke();
    EXPECT_EQ(UiDragDrop::Instance().TargetOf(target.GetSafeHwnd()), nullptr);
}

TEST(UiSystemTest, FixedColoursMetricsAndFonts) {
    EXPECT_EQ(UiGetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(UiGetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(UiGetDoubleClickTime(), 500u);
    int symbols = 0;
    // Each comparison adds 0 or 1, so the sum is the number of fonts with that character set.
    for (const UiFontInfo &f : UiInstalledFonts())
        symbols += f.charSet == 2;
    EXPECT_EQ(symbols, 2);
    EXPECT_EQ(UiInstalledFonts().front().face, "Arial");
}

// --- Printing ---

TEST(UiPrintTest, FixedMetricsForScreenAndPrinter) {
    CDC screen, printer(CDC::Printer);
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 600);
    // At 600 dots per inch, 5100 dots are 8.5 inches of paper. HORZRES is the printable part, 200
    // dots less.
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(printer.GetDeviceCaps(HORZRES), 4900);
    UiFont f;
    f.height = -20;
    screen.SelectFont(f);
    // The font is 20 high and every character counts as half of that, so four characters take 4 x
    // 10 = 40.
    EXPECT_EQ(screen.GetTextExtent("abcd"), (CSize{40, 20}));
    UiTextMetrics tm;
    ASSERT_TRUE(screen.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    CRect r{0, 0, 100, 30};
    EXPECT_EQ(screen.DrawText("ab", &r, DT_CENTER), 20);
    // "ab" is 20 wide in a rectangle of 100, so centring leaves (100 - 20) / 2 = 40 on its left.
    // DrawText itself returned the height, 20.
    EXPECT_EQ(screen.GetPages().back().ops.back().rect.left, 40);
    EXPECT_EQ(screen.StartDoc("not a printer"), -1);
}

class PagedView : public CView {
    VL_DECLARE_DYNCREATE(PagedView)
public:
    BOOL OnPreparePrinting(CPrintInfo *info) override {
        // The page count has to be set before DoPreparePrinting, which takes the same info object.
        // It decides how often OnPrint runs.
        info->SetMaxPage(3);
        return DoPreparePrinting(info);
    }
    void OnPrint(CDC *dc, CPrintInfo *info) override {
        dc->TextOut(0, 0, "page " + std::to_string(info->m_nCurPage));
    }
};
VL_IMPLEMENT_DYNCREATE(PagedView, CView)

TEST_F(WindowTest, ThePrintCommandRunsTheViewOverEveryPage) {
    CWinApp app("Printer Test");
    CDocument *doc = OpenNewDocument(app, 150, "\nList\nList", VL_RUNTIME_CLASS(UiTestDocument),
                                     VL_RUNTIME_CLASS(PagedView));
    ASSERT_NE(doc, nullptr);
    // The printer is shared by the whole process, so jobs left by other tests would upset the
    // count and the index used below.
    UiPrinter::Instance().Clear();
    CFrameWnd *frame = doc->GetViews().front()->GetParentFrame();
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_PRINT));
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    const CDC &job = UiPrinter::Instance().Jobs()[0];
    EXPECT_EQ(job.GetDocName(), "List1");
    ASSERT_EQ(job.GetPages().size(), 3u);
    // Pages are numbered from 1 but stored from 0, so index 2 holds "page 3".
    EXPECT_EQ(job.GetPages()[2].ops[0].text, "page 3");
    ASSERT_FALSE(prompts->Transcript().empty());
    EXPECT_EQ(prompts->Transcript().back(), "print dialog [List1]");
    // After this call neither doc nor frame may be used; the check goes through the template's
    // document list instead.
    frame->DestroyWindow(); // the document goes with its last view
    EXPECT_TRUE(app.GetDocTemplates()[0]->GetDocuments().empty());
}

} // namespace
