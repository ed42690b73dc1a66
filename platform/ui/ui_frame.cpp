// Frames: view creation and activation, accelerators, the command route, closing,
// and the MDI main frame with its child frames.
#include "ui_frame.h"
#include "ui_menu.h"

#include "ui_apphooks.h"
#include "ui_backend.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_strings.h"

#include <algorithm>

// Carries commands, activation and closing through the frame windows. A command starts at the
// active view, then tries the frame and the application; under an MDI main frame the active
// child's route comes first and stops short of the application, which the main frame asks itself.
// Activating a child updates m_active and m_recent, then sends WM_MDIACTIVATE, which the child
// turns into OnActivateView for its view. A dying child reports to ChildGone, which picks a
// successor through FindNextActive. Frames are created hidden by LoadFrame, get their views' first
// update in InitialUpdateFrame and are shown by ActivateFrame.
VL_IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
VL_IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
VL_IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {
// Without a line break find returns npos, and substr then gives the whole string.
std::string FirstLine(const std::string &s) {
    return s.substr(0, s.find('\n'));
}
} // namespace

// --- CFrameWnd ---

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd *parent, CCreateContext *context) {
    m_nIDHelp = resourceId;
    std::string title = FirstLine(CStringTable::Instance().Get(resourceId));
    // WS_VISIBLE is taken out so the frame does not appear before its view exists; ActivateFrame
    // shows it later.
    if (!CreateEx(0, "Frame", title, style & ~WS_VISIBLE, CRect{0, 0, 800, 600}, parent, 0))
        return FALSE;
    if (context && !OnCreateClient(context)) {
        // Destroying the window also deletes the frame through PostNcDestroy, so no member may be
        // used after this call, and a caller that gets FALSE must not delete the frame.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::OnCreateClient(CCreateContext *context) {
    // A context that names no view source is no failure: the frame is simply created without a
    // view.
    if (context && (context->m_pNewViewClass || context->m_viewFactory))
        return CreateView(context) != nullptr;
    return TRUE;
}

CWnd *CFrameWnd::CreateView(CCreateContext *context, UINT id) {
    CView *view = nullptr;
    // The factory wins when both sources are set. A class whose object is not a CView gives null
    // and fails the creation.
    if (context->m_viewFactory)
        view = context->m_viewFactory();
    else if (context->m_pNewViewClass)
        view = DynamicDowncast<CView>(context->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    // The view joins its document before its window exists, so GetDocument already works while the
    // window is being created.
    if (context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(view);
    CRect client;
    GetClientRect(&client);
    if (!view->CreateEx(0, "View", {}, WS_CHILD | WS_VISIBLE, client, this, id))
        return nullptr; // the view has deleted itself and left its document
    return view;
}

// The active view is kept as a handle and looked up at each call, so the frame holds no pointer
// that could outlast the view.
CView *CFrameWnd::GetActiveView() const {
    return DynamicDowncast<CView>(FromHandle(m_viewActive));
}

void CFrameWnd::SetActiveView(CView *view, BOOL notify) {
    CView *old = GetActiveView();
    if (old == view)
        return;
    // Set before the notifications, so a view that asks this frame for its active view from
    // OnActivateView gets the new one. The old view is told first, then the new one.
    m_viewActive = view ? view->GetSafeHwnd() : 0;
    if (!notify)
        return;
    if (old)
        old->OnActivateView(FALSE, view, old);
    if (view)
        view->OnActivateView(TRUE, view, old);
}

CDocument *CFrameWnd::GetActiveDocument() {
    CView *v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

namespace {
// The views below a window, depth first (views in splitter panes included).
void CollectViews(CWnd *w, std::vector<HWND> &out) {
    // Lists a view before any views nested inside it, and searches below views too.
    for (CWnd *c : w->GetChildren()) {
        if (DynamicDowncast<CView>(c))
            out.push_back(c->GetSafeHwnd());
        CollectViews(c, out);
    }
}
} // namespace

void CFrameWnd::InitialUpdateFrame(CDocument *doc, BOOL makeVisible) {
    std::vector<HWND> views;
    CollectViews(this, views);
    if (!GetActiveView()) {
        // The first pane's view, else the first view found.
        CView *first = DynamicDowncast<CView>(FindDescendant(AFX_IDW_PANE_FIRST));
        if (!first && !views.empty())
            first = DynamicDowncast<CView>(FromHandle(views.front()));
        // Chosen without notification, because the views have not had their initial update yet;
        // ActivateFrame sends the activation afterwards.
        if (first)
            SetActiveView(first, FALSE);
    }
    // Every view of this frame gets its initial update (handles: a view may close others).
    for (HWND h : views)
        if (auto *v = DynamicDowncast<CView>(FromHandle(h)))
            v->OnInitialUpdate();
    // Comes last so that the frame appears with its views already updated.
    if (makeVisible)
        ActivateFrame();
}

void CFrameWnd::ActivateFrame(int cmd) {
    ShowWindow(cmd == -1 ? SW_SHOW : cmd);
    // The visibility test keeps a call with SW_HIDE from activating a view, which would pull the
    // focus into a hidden frame.
    if (CView *v = GetActiveView(); v && IsWindowVisible())
        v->OnActivateView(TRUE, v, v);
}

void CFrameWnd::OnSetFocus(CWnd *) {
    // A frame passes the focus it receives on to its active view, so typing reaches the view.
    if (CView *v = GetActiveView())
        v->SetFocus();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    // The view also asks its document and the template, so this one call covers the first part of
    // the route.
    if (CView *v = GetActiveView(); v && v->OnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    if (DispatchOwnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    if (RoutesToApp())
        if (UiAppHooks *app = UiAppHooks::Current())
            return app->AppCommandTarget().OnCmdMsg(nID, nCode, pCmdUI, pHasHandler);
    return FALSE;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    // The bars of a child frame ask along the whole route, from the main frame down.
    CCmdTarget *route = this;
    // A child frame's own route does not reach the application. Asking from the main frame lets
    // the child's bars show the state of commands handled there.
    if (auto *child = DynamicDowncast<CMDIChildWnd>(this))
        if (CMDIFrameWnd *main = child->GetMDIFrame())
            route = main;
    for (CWnd *c : GetChildren())
        c->OnFrameIdle(*route);
    // The main frame passes the idle update on to its active child; other children are not
    // updated.
    if (auto *mdi = DynamicDowncast<CMDIFrameWnd>(this))
        if (CMDIChildWnd *active = mdi->MDIGetActive())
            active->OnIdleUpdateCmdUI();
}

BOOL CFrameWnd::PreTranslateMessage(const UiMsg &msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return FALSE;
    UINT mods = UiContext::Get().Modifiers();
    // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S. The first
    // matching entry decides.
    for (const UiAccel &a : m_accel)
        if (a.vk == msg.wParam && a.mods == mods) {
            // The command goes through the whole route, as a menu choice would.
            CWnd *top = this;
            if (auto *child = DynamicDowncast<CMDIChildWnd>(this))
                if (CMDIFrameWnd *main = child->GetMDIFrame())
                    top = main;
            // A disabled command is not sent, yet the key still counts as handled and does not
            // reach the focused control.
            if (top->QueryCommandState(a.cmd).enabled)
                top->SendMessage(WM_COMMAND, a.cmd, 0);
            return TRUE;
        }
    return FALSE;
}

void CFrameWnd::OnClose() {
    UiAppHooks *app = UiAppHooks::Current();
    // The active document can refuse first, before the application is asked about its other
    // documents.
    if (CDocument *doc = GetActiveDocument(); doc && !doc->CanCloseFrame(this))
        return;
    if (app && app->AppMainWindow() == this) {
        // All save prompts come before any document is closed, so a refusal here leaves every
        // document open.
        if (!app->AppSaveAllModified())
            return;
        app->AppCloseAllDocuments(FALSE);
        if (!IsWindow())
            return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    UiAppHooks *app = UiAppHooks::Current();
    // Ends the program when the main frame goes; other frames, MDI children among them, skip this.
    if (app && app->AppMainWindow() == this) {
        app->SetAppMainWindow(nullptr);
        UiContext::Get().PostQuit(0);
    }
}

// --- CMDIFrameWnd ---

CMDIFrameWnd::CMDIFrameWnd() {
    const UINT last = UI_IDM_FIRST_MDICHILD + UI_MDI_WINDOW_LIST_MAX - 1;
    MapCommandRange(UI_IDM_FIRST_MDICHILD, last, [this](UINT id) {
        // The list is built afresh when the command arrives, so the id is matched against the
        // children visible at that moment.
        for (const WindowListEntry &e : GetWindowList())
            if (e.id == id) {
                if (e.child->IsIconic())
                    e.child->ShowWindow(SW_RESTORE);
                e.child->MDIActivate();
                return;
            }
    });
    MapUpdateRange(UI_IDM_FIRST_MDICHILD, last, [this](CCmdUI *ui) {
        const std::vector<WindowListEntry> list = GetWindowList();
        // The range begins at UI_IDM_FIRST_MDICHILD, so the subtraction gives an index from 0.
        // With three visible children 0xFF02 gives 2 and is enabled, while 0xFF03 gives 3 and is
        // disabled.
        const size_t at = ui->m_nID - UI_IDM_FIRST_MDICHILD;
        ui->Enable(at < list.size());
        ui->SetCheck(at < list.size() && list[at].child == MDIGetActive());
    });
}

std::vector<CMDIFrameWnd::WindowListEntry> CMDIFrameWnd::GetWindowList() const {
    std::vector<WindowListEntry> out;
    for (CMDIChildWnd *c : GetMDIChildren()) {
        // Hidden children take no number, so the numbering has no gaps; visible children past the
        // ninth are left out.
        if (!c->IsWindowVisible() || out.size() >= size_t(UI_MDI_WINDOW_LIST_MAX))
            continue;
        const UINT n = static_cast<UINT>(out.size()) + 1;
        out.push_back({UI_IDM_FIRST_MDICHILD + n - 1, "&" + std::to_string(n) + " " + c->GetWindowText(), c});
    }
    return out;
}

void CMDIFrameWnd::UpdateWindowList(CMenu &menu) const {
    auto listed = [](UINT id) { return id >= UI_IDM_FIRST_MDICHILD && id < UI_IDM_FIRST_MDICHILD + 0x100; };
    const int before = menu.GetMenuItemCount();
    int count = before;
    // Removes entries from the end and stops at the first id outside the list's range, so the
    // menu's own items stay. With four own items, a separator and two entries, positions 6 and 5
    // go here and the separator at 4 goes below.
    while (count > 0 && listed(menu.GetMenuItemID(count - 1)))
        menu.DeleteMenu(UINT(--count), MF_BYPOSITION);
    // The separator the list brought along goes with it.
    if (count < before && count > 0 && menu.GetMenuItemID(count - 1) == 0)
        menu.DeleteMenu(UINT(--count), MF_BYPOSITION);
    const std::vector<WindowListEntry> list = GetWindowList();
    if (list.empty())
        return;
    menu.AppendMenu(MF_SEPARATOR);
    for (const WindowListEntry &e : list)
        menu.AppendMenu(MF_STRING, e.id, e.text);
}

std::vector<CMDIChildWnd *> CMDIFrameWnd::GetMDIChildren() const {
    std::vector<CMDIChildWnd *> out;
    for (CWnd *c : GetChildren())
        if (auto *m = DynamicDowncast<CMDIChildWnd>(c))
            out.push_back(m);
    return out;
}

namespace {
// The bars and menus show the commands of the new active child: a posted message
// starts idle processing again, also when nothing else comes after the change (a
// child closed by its close box).
void RestartIdle() {
    UiContext::Get().PostThreadMessage(WM_NULL, 0, 0);
}
} // namespace

CMDIChildWnd *CMDIFrameWnd::MDIGetActive(BOOL *maximized) const {
    auto *child = DynamicDowncast<CMDIChildWnd>(FromHandle(m_active));
    // The output is set to FALSE when there is no active child.
    if (maximized)
        *maximized = child && child->IsZoomed();
    return child;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd *child) {
    CMDIChildWnd *old = MDIGetActive();
    if (old == child)
        return;
    m_active = child ? child->GetSafeHwnd() : 0;
    if (m_active) {
        // Moves the child to the front without a duplicate: activating C in A, B, C gives C, A, B.
        std::erase(m_recent, m_active);
        m_recent.insert(m_recent.begin(), m_active);
    }
    // Both handles are copied, so the two messages carry the same pair even if a handler activates
    // another child in between.
    HWND oldH = old ? old->GetSafeHwnd() : 0, newH = m_active;
    if (old)
        old->SendMessage(WM_MDIACTIVATE, oldH, static_cast<LPARAM>(newH));
    if (child)
        child->SendMessage(WM_MDIACTIVATE, oldH, static_cast<LPARAM>(newH));
    NotifyPeer(UiPeerChange::Content); // a screen shows the new active child
    RestartIdle();
}

void CMDIFrameWnd::MDINext() {
    auto kids = GetMDIChildren();
    if (kids.empty())
        return;
    auto it = std::find(kids.begin(), kids.end(), MDIGetActive());
    // Wraps at the end: with three children and the last one active, (2 + 1) % 3 gives 0. With
    // none active it starts at the first.
    size_t i = it == kids.end() ? 0 : (static_cast<size_t>(it - kids.begin()) + 1) % kids.size();
    MDIActivate(kids[i]);
}

CMDIChildWnd *CMDIFrameWnd::FindNextActive(const CMDIChildWnd *leaving) const {
    // Children by recency first, then any never activated, in child order.
    std::vector<CMDIChildWnd *> order;
    for (HWND h : m_recent)
        if (auto *c = DynamicDowncast<CMDIChildWnd>(FromHandle(h)); c && c->GetParent() == this)
            order.push_back(c);
    for (CMDIChildWnd *c : GetMDIChildren())
        if (std::find(order.begin(), order.end(), c) == order.end())
            order.push_back(c);
    CMDIChildWnd *iconic = nullptr;
    for (CMDIChildWnd *c : order) {
        // The leaving child can still be among the children while it is being destroyed, so it is
        // skipped by name.
        if (c == leaving || !c->IsWindowVisible())
            continue;
        if (!c->IsIconic())
            return c;
        // Remembers the most recently used minimized child as a fallback, returned when no other
        // visible child is open.
        if (!iconic)
            iconic = c;
    }
    return iconic;
}

void CMDIFrameWnd::ChildGone(CMDIChildWnd *child) {
    std::erase(m_recent, child->GetSafeHwnd());
    // When an inactive child goes, dropping it from m_recent is enough and the activation stays as
    // it is.
    if (FromHandle(m_active) != child)
        return;
    // Cleared first so that MDIActivate finds no old child and sends no WM_MDIACTIVATE to the one
    // being destroyed.
    m_active = 0;
    // The child used before takes over, as the window manager would activate it.
    if (CMDIChildWnd *next = FindNextActive(child))
        MDIActivate(next);
    else
        RestartIdle();
}

CView *CMDIFrameWnd::GetActiveView() const {
    CMDIChildWnd *c = MDIGetActive();
    return c ? c->GetActiveView() : CFrameWnd::GetActiveView();
}

CDocument *CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd *c = MDIGetActive();
    return c ? c->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    // The child's route ends at the child frame, so the application is asked once, after the main
    // frame's own handlers.
    if (CMDIChildWnd *c = MDIGetActive(); c && c->OnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    if (DispatchOwnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    if (UiAppHooks *app = UiAppHooks::Current())
        return app->AppCommandTarget().OnCmdMsg(nID, nCode, pCmdUI, pHasHandler);
    return FALSE;
}

// --- CMDIChildWnd ---

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd *parent, CCreateContext *context) {
    if (!parent)
        if (UiAppHooks *app = UiAppHooks::Current())
            parent = app->AppMainWindow();
    // A null parent fails this test too, which covers a missing application or main window.
    if (!DynamicDowncast<CMDIFrameWnd>(parent)) {
        PostNcDestroy(); // fails like any other creation: the frame deletes itself
        return FALSE;
    }
    return CFrameWnd::LoadFrame(resourceId, style | WS_CHILD, parent, context);
}

CMDIFrameWnd *CMDIChildWnd::GetMDIFrame() const {
    return DynamicDowncast<CMDIFrameWnd>(GetParent());
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd *f = GetMDIFrame())
        f->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int cmd) {
    ShowWindow(cmd == -1 ? SW_SHOW : cmd);
    // Activation reaches the view through WM_MDIACTIVATE, so the view is not called here. Hiding
    // the frame does not activate it.
    if (cmd != SW_HIDE)
        MDIActivate();
}

CRect CMDIChildWnd::GetMDIFillRect() const {
    if (!GetMDIFrame())
        return {};
    const CSize size = UiContext::Get().Backend().MdiChildFillSize(*this);
    if (size.cx <= 0 || size.cy <= 0)
        return {};
    return CRect{0, 0, size.cx, size.cy};
}

LRESULT CMDIChildWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MDIACTIVATE) {
        CWnd *deact = FromHandle(wParam), *act = FromHandle(static_cast<HWND>(lParam));
        // Both children get the same two handles; each learns its role by comparing the activated
        // window with itself.
        OnMDIActivate(act == this, act, deact);
        return 0;
    }
    return CFrameWnd::OnWndMsg(message, wParam, lParam);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd *, CWnd *) {
    // On activation the view is passed as the activated one, which CView::OnActivateView requires
    // before it takes the focus; on deactivation it is passed as the other argument.
    if (CView *v = GetActiveView())
        v->OnActivateView(activate, activate ? v : nullptr, activate ? nullptr : v);
}

void CMDIChildWnd::OnDestroy() {
    CFrameWnd::OnDestroy();
    // Reported while the window still has its handle and parent, since ChildGone finds the child
    // in m_recent and m_active by handle.
    if (CMDIFrameWnd *f = GetMDIFrame())
        f->ChildGone(this);
}
