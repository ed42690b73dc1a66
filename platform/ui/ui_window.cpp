// CWnd: creation, the window tree, state changes and message dispatch.
#include "ui_window.h"

#include "ui_apphooks.h"
#include "ui_dataexchange.h"

#include <algorithm>

VL_IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::~CWnd() {
    if (m_hwnd)
        CWnd::DestroyWindow();
}

BOOL CWnd::CreateEx(DWORD exStyle, const std::string &className, const std::string &text, DWORD style,
                    const CRect &rect, CWnd *parent, UINT id) {
    if (m_hwnd)
        return FALSE;
    CREATESTRUCT cs;
    cs.lpszClass = className;
    cs.lpszName = text;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.x = rect.left, cs.y = rect.top, cs.cx = rect.Width(), cs.cy = rect.Height();
    cs.hwndParent = parent;
    cs.id = id;
    if (!PreCreateWindow(cs)) {
        // Every failed creation ends in PostNcDestroy, so self-deleting windows
        // (frames, views) never leak and their creators never delete them.
        PostNcDestroy();
        return FALSE;
    }
    m_className = cs.lpszClass;
    m_text = cs.lpszName;
    m_style = cs.style;
    m_exStyle = cs.dwExStyle;
    m_rect = CRect{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    m_normalRect = m_rect;
    m_id = cs.id;
    m_parent = cs.hwndParent;
    if (m_parent && !(m_style & WS_CHILD)) {
        // A top-level window given a parent is owned by it, not its child.
        m_owner = m_parent->GetSafeHwnd();
        m_parent = nullptr;
    }
    m_hwnd = UiContext::Get().RegisterWindow(this);
    if (m_parent)
        m_parent->m_children.push_back(this);
    m_peer = UiContext::Get().Backend().CreatePeer(*this);
    if (SendMessage(WM_CREATE) == static_cast<LRESULT>(-1)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hwnd)
        return FALSE;
    SendMessage(WM_DESTROY);
    std::vector<CWnd *> children = m_children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (std::find(m_children.begin(), m_children.end(), *it) != m_children.end())
            (*it)->DestroyWindow();
    if (m_parent)
        m_parent->RemoveChild(this);
    m_parent = nullptr;
    m_peer.reset();
    UiContext::Get().UnregisterWindow(m_hwnd);
    m_hwnd = 0;
    PostNcDestroy(); // may delete this
    return TRUE;
}

void CWnd::RemoveChild(CWnd *child) {
    std::erase(m_children, child);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add) {
    DWORD old = m_style;
    m_style = (m_style & ~remove) | add;
    if (old != m_style)
        NotifyPeer(UiPeerChange::Style);
    return old != m_style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add) {
    DWORD old = m_exStyle;
    m_exStyle = (m_exStyle & ~remove) | add;
    return old != m_exStyle;
}

// --- Tree ---

CWnd *CWnd::SetParent(CWnd *parent) {
    CWnd *old = m_parent;
    if (old)
        old->RemoveChild(this);
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    return old;
}

CWnd *CWnd::GetOwner() const {
    if (CWnd *o = FromHandle(m_owner))
        return o;
    return m_parent;
}

CWnd *CWnd::GetSafeOwner() const {
    CWnd *w = GetOwner();
    while (w && (w->GetStyle() & WS_CHILD))
        w = w->GetOwner();
    return w;
}

CWnd *CWnd::GetNonChildAncestor() const {
    const CWnd *w = this;
    while (w && (w->GetStyle() & WS_CHILD))
        w = w->GetParent();
    return const_cast<CWnd *>(w);
}

BOOL CWnd::UserDropFiles(const std::vector<std::string> &paths) {
    if (!m_acceptFiles || !IsWindow())
        return FALSE;
    SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&paths), 0);
    return TRUE;
}

void CWnd::SetFont(const UiFont &font, BOOL redraw) {
    m_font = font;
    NotifyPeer(UiPeerChange::Style);
    if (redraw)
        Invalidate();
}

void CWnd::SetIcon(const std::string &source, BOOL bigIcon) {
    m_icons[bigIcon ? 1 : 0] = source;
    NotifyPeer(UiPeerChange::Style);
}

CWnd *CWnd::GetTopLevelParent() const {
    const CWnd *w = this;
    while (w->m_parent)
        w = w->m_parent;
    return const_cast<CWnd *>(w);
}

CWnd *CWnd::GetDlgItem(UINT id) const {
    for (CWnd *c : m_children)
        if (c->m_id == id)
            return c;
    return nullptr;
}

CWnd *CWnd::FindDescendant(UINT id) const {
    for (CWnd *c : m_children) {
        if (c->m_id == id)
            return c;
        if (CWnd *d = c->FindDescendant(id))
            return d;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd *wnd) const {
    for (const CWnd *w = wnd ? wnd->m_parent : nullptr; w; w = w->m_parent)
        if (w == this)
            return TRUE;
    return FALSE;
}

CWnd *CWnd::GetNextSibling() const {
    if (!m_parent)
        return nullptr;
    auto &sib = m_parent->m_children;
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() || it + 1 == sib.end() ? nullptr : *(it + 1);
}

void CWnd::PlaceBefore(CWnd *sibling) {
    if (!m_parent || !sibling || sibling->m_parent != m_parent || sibling == this)
        return;
    auto &list = m_parent->m_children;
    std::erase(list, this);
    list.insert(std::find(list.begin(), list.end(), sibling), this);
    NotifyPeer(UiPeerChange::Order);
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd *parent) {
    CWnd *old = parent ? parent->GetDlgItem(id) : nullptr;
    if (!old || old == this || m_hwnd)
        return FALSE;
    if (!CreateEx(old->m_exStyle, old->m_className, old->GetWindowText(), old->m_style, old->m_rect, parent,
                  id))
        return FALSE;
    PlaceBefore(old);
    bool hadFocus = GetFocus() == old;
    parent->OnChildReplaced(old);
    if (hadFocus)
        SetFocus();
    return TRUE;
}

// --- Text and state ---

void CWnd::SetWindowText(const std::string &text) {
    if (m_text == text)
        return;
    m_text = text;
    NotifyPeer(UiPeerChange::Text);
}

BOOL CWnd::ShowWindow(int cmd) {
    BOOL wasVisible = (m_style & WS_VISIBLE) != 0;
    DWORD old = m_style;
    switch (cmd) {
    case SW_HIDE:
        m_style &= ~WS_VISIBLE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        m_style = (m_style & ~WS_MAXIMIZE) | WS_MINIMIZE | WS_VISIBLE;
        break;
    case SW_SHOWMAXIMIZED:
        m_style = (m_style & ~WS_MINIMIZE) | WS_MAXIMIZE | WS_VISIBLE;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        m_style = (m_style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | WS_VISIBLE;
        m_rect = m_normalRect;
        break;
    default:
        m_style |= WS_VISIBLE;
        break;
    }
    bool nowVisible = (m_style & WS_VISIBLE) != 0;
    if (nowVisible != (wasVisible != 0))
        SendMessage(WM_SHOWWINDOW, nowVisible, 0);
    if (old != m_style)
        NotifyPeer(UiPeerChange::Visibility);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    for (const CWnd *w = this; w; w = w->m_parent)
        if (!(w->m_style & WS_VISIBLE))
            return FALSE;
    return m_hwnd != 0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    BOOL wasDisabled = (m_style & WS_DISABLED) != 0;
    if (enable)
        m_style &= ~WS_DISABLED;
    else
        m_style |= WS_DISABLED;
    if (wasDisabled != !enable) {
        SendMessage(WM_ENABLE, enable, 0);
        NotifyPeer(UiPeerChange::Enabled);
    }
    return wasDisabled;
}

CWnd *CWnd::SetFocus() {
    CWnd *old = GetFocus();
    UiContext::Get().SetFocusWindow(this);
    return old;
}

// --- Geometry ---

void CWnd::MoveWindow(const CRect &rect, BOOL repaint) {
    bool resized = rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height();
    m_rect = rect;
    if (!(m_style & (WS_MINIMIZE | WS_MAXIMIZE)))
        m_normalRect = rect;
    NotifyPeer(UiPeerChange::Geometry);
    if (resized && m_hwnd)
        SendMessage(WM_SIZE, 0, static_cast<LPARAM>(MakeWParam(rect.Width(), rect.Height())));
    if (repaint)
        Invalidate();
}

CSize CWnd::GetMinTrackSize() {
    MINMAXINFO info;
    if (m_hwnd)
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return CSize{std::max(0, info.ptMinTrackSize.x), std::max(0, info.ptMinTrackSize.y)};
}

CSize CWnd::GetMaxTrackSize() {
    MINMAXINFO info;
    if (m_hwnd)
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return CSize{std::max(0, info.ptMaxTrackSize.x), std::max(0, info.ptMaxTrackSize.y)};
}

void CWnd::UserSizeWindow(int cx, int cy) {
    const CSize min = GetMinTrackSize(), max = GetMaxTrackSize();
    // The minimum wins where a window's two limits cross.
    if (max.cx > 0)
        cx = std::min(cx, max.cx);
    if (max.cy > 0)
        cy = std::min(cy, max.cy);
    MoveWindow(CRect{m_rect.left, m_rect.top, m_rect.left + std::max(cx, min.cx),
                     m_rect.top + std::max(cy, min.cy)});
}

void CWnd::GetWindowRect(CRect *rect) const {
    *rect = m_rect;
    if (m_parent) {
        CPoint origin;
        m_parent->ClientToScreen(&origin);
        rect->Offset(origin.x, origin.y);
    }
}

void CWnd::GetClientRect(CRect *rect) const {
    *rect = CRect{0, 0, m_rect.Width(), m_rect.Height()};
}

void CWnd::ClientToScreen(CPoint *pt) const {
    for (const CWnd *w = this; w; w = w->m_parent)
        pt->x += w->m_rect.left, pt->y += w->m_rect.top;
}

void CWnd::ScreenToClient(CPoint *pt) const {
    for (const CWnd *w = this; w; w = w->m_parent)
        pt->x -= w->m_rect.left, pt->y -= w->m_rect.top;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT *wp) const {
    if (!m_hwnd || !wp)
        return FALSE;
    wp->flags = 0;
    wp->showCmd = IsIconic() ? SW_SHOWMINIMIZED : IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp->rcNormalPosition = m_normalRect;
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT *wp) {
    if (!m_hwnd || !wp)
        return FALSE;
    m_normalRect = wp->rcNormalPosition;
    if (wp->showCmd == SW_SHOWMINIMIZED || wp->showCmd == SW_SHOWMAXIMIZED ||
        wp->showCmd == SW_SHOWMINNOACTIVE)
        ShowWindow(static_cast<int>(wp->showCmd));
    else if (wp->showCmd == SW_HIDE)
        ShowWindow(SW_HIDE);
    else {
        m_style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        MoveWindow(m_normalRect, FALSE);
        ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void CWnd::Invalidate(BOOL) {
    if (!m_redraw)
        return;
    ++m_invalidations;
    NotifyPeer(UiPeerChange::Content);
}

// --- Messages ---

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hwnd && message != WM_DESTROY)
        return 0;
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return UiContext::Get().Post(m_hwnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
    // Handles, not pointers: a handler may destroy windows of the tree meanwhile.
    std::vector<HWND> children;
    for (CWnd *c : m_children)
        children.push_back(c->m_hwnd);
    for (HWND h : children) {
        CWnd *c = FromHandle(h);
        if (!c)
            continue;
        c->SendMessage(message, wParam, lParam);
        if (deep && (c = FromHandle(h)))
            c->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto it = m_messages.find(message); it != m_messages.end()) {
        MessageHandler fn = it->second; // the handler may replace its own entry
        return fn(wParam, lParam);
    }
    return OnWndMsg(message, wParam, lParam);
}

LRESULT CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? 1 : DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY:
        return OnNotify(wParam, lParam);
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LoWord(lParam), HiWord(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        if (lParam)
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO *>(lParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(wParam));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(wParam));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), 1, static_cast<UINT>(lParam));
        return 0;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), 1, static_cast<UINT>(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), PointFromParam(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), PointFromParam(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), PointFromParam(lParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LoWord(wParam), HiWord(wParam), FromHandle(static_cast<HWND>(lParam)));
        return 0;
    case WM_HSCROLL:
        OnHScroll(LoWord(wParam), HiWord(wParam), FromHandle(static_cast<HWND>(lParam)));
        return 0;
    case WM_CONTEXTMENU:
        OnContextMenu(FromHandle(wParam), PointFromParam(lParam));
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        SetWindowText(lParam ? reinterpret_cast<const char *>(lParam) : "");
        return TRUE;
    }
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LoWord(wParam);
    int code = static_cast<std::int16_t>(HiWord(wParam));
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam) {
    auto *hdr = reinterpret_cast<const NMHDR *>(lParam);
    if (!hdr)
        return FALSE;
    return OnCmdMsg(hdr->idFrom, hdr->code, nullptr, nullptr);
}

void CWnd::OnContextMenu(CWnd *wnd, CPoint pt) {
    if (!(m_style & WS_CHILD))
        return;
    if (CWnd *parent = GetParent())
        parent->SendMessage(WM_CONTEXTMENU, wnd ? wnd->GetSafeHwnd() : GetSafeHwnd(), MakePointParam(pt));
}

void CWnd::OnSysCommand(UINT id, LPARAM) {
    switch (id & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(WM_CLOSE);
        break;
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        ShowWindow(SW_RESTORE);
        break;
    default:
        break;
    }
}

BOOL CWnd::WalkPreTranslateTree(const UiMsg &msg) {
    for (CWnd *w = FromHandle(msg.hwnd); w; w = w->GetParent())
        if (w->PreTranslateMessage(msg))
            return TRUE;
    return FALSE;
}

LRESULT CWnd::NotifyParent(int code) {
    CWnd *parent = GetParent() ? GetParent() : GetOwner();
    if (!parent)
        return 0;
    if (code >= 0)
        return parent->SendMessage(WM_COMMAND, MakeWParam(static_cast<WORD>(m_id), static_cast<WORD>(code)),
                                   static_cast<LPARAM>(m_hwnd));
    NMHDR hdr{m_hwnd, m_id, code};
    return parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&hdr));
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const UiDataExchangeFailure &) {
        return FALSE;
    }
    return TRUE;
}

// --- Timers and questions ---

UINT CWnd::SetTimer(UINT id, UINT elapseMs, UiContext::TimerProc proc) {
    return UiContext::Get().SetTimer(m_hwnd, id, elapseMs, std::move(proc));
}

BOOL CWnd::KillTimer(UINT id) {
    return UiContext::Get().KillTimer(m_hwnd, id);
}

int CWnd::MessageBox(const std::string &text, const std::string &caption, UINT type) {
    UiMessageBoxRequest req;
    req.text = text;
    req.caption = caption;
    if (req.caption.empty())
        if (UiAppHooks *app = UiAppHooks::Current())
            req.caption = app->AppName();
    req.type = type;
    req.owner = m_hwnd;
    return UiContext::Get().Prompts().MessageBox(req);
}
