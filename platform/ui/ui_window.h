// CWnd: a window as a plain object. It has a handle, a control id, a class name,
// style bits, a parent, an owner and children, a text, a rectangle, a show state,
// visibility, enabling and focus, and it receives messages through WindowProc:
// handlers registered with MapMessage first, then the virtual On... hooks.
//
// Ownership: a window object belongs to whoever created it (usually as a member of
// its parent's class); destroying a window (DestroyWindow) destroys its children's
// windows but not their objects, except for classes whose PostNcDestroy deletes the
// object (frames and views). Deleting a live window object destroys its window.
// Thread: user-interface thread only; PostMessage may be called from any thread.
#pragma once

#include "ui_backend.h"
#include "ui_cmdtarget.h"
#include "ui_context.h"
#include "ui_types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CMenu;

// The creation parameters a window may adjust in PreCreateWindow.
struct CREATESTRUCT {
    std::string lpszClass;
    std::string lpszName;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    class CWnd *hwndParent = nullptr;
    UINT id = 0;
};

// The normal rectangle and show state of a window.
struct WINDOWPLACEMENT {
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL; // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    CRect rcNormalPosition;
};

// The header of a WM_NOTIFY message (lParam points to it).
struct NMHDR {
    HWND hwndFrom = 0;
    UINT idFrom = 0;
    int code = 0;
};

inline LPARAM MakePointParam(CPoint p) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(p.y) << 16) |
                               (static_cast<std::uint32_t>(p.x) & 0xFFFF));
}
inline CPoint PointFromParam(LPARAM l) {
    return CPoint{static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>((l >> 16) & 0xFFFF)};
}

// A control class: its run-time class, then the Create that makes it a child window of the
// window class `wndClass` with no text. Leaves the class body in its public part.
#define VL_DECLARE_CONTROL(cls, wndClass)                                                                    \
    VL_DECLARE_DYNAMIC(cls)                                                                                  \
    BOOL Create(DWORD style, const CRect &rect, CWnd *parent, UINT id) {                                     \
        return CreateEx(0, wndClass, {}, style, rect, parent, id);                                           \
    }

class CWnd : public CCmdTarget {
    VL_DECLARE_DYNAMIC(CWnd)
public:
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

    CWnd() = default;
    ~CWnd() override;

    // --- Creation and destruction ---
    // FALSE when PreCreateWindow or WM_CREATE refused; PostNcDestroy has then run, so
    // a self-deleting window (frame, view) is already gone.
    virtual BOOL CreateEx(DWORD exStyle, const std::string &className, const std::string &text, DWORD style,
                          const CRect &rect, CWnd *parent, UINT id);
    BOOL Create(const std::string &className, const std::string &text, DWORD style, const CRect &rect,
                CWnd *parent, UINT id) {
        return CreateEx(0, className, text, style, rect, parent, id);
    }
    virtual BOOL DestroyWindow();
    HWND GetSafeHwnd() const { return m_hwnd; }
    BOOL IsWindow() const { return m_hwnd != 0; }
    static CWnd *FromHandle(HWND hwnd) { return UiContext::Get().FromHandle(hwnd); }

    // --- Identity and style ---
    UINT GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(UINT id) { m_id = id; }
    const std::string &GetClassName() const { return m_className; }
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add);
    BOOL ModifyStyleEx(DWORD remove, DWORD add);

    // --- Tree ---
    CWnd *GetParent() const { return m_parent; }
    CWnd *SetParent(CWnd *parent);
    CWnd *GetOwner() const;
    void SetOwner(CWnd *owner) { m_owner = owner ? owner->GetSafeHwnd() : 0; }
    // The first window up the owner/parent chain that is not a child window.
    CWnd *GetSafeOwner() const;
    // This window when it is not a child window, else the first parent that is not.
    CWnd *GetNonChildAncestor() const;
    CWnd *GetTopLevelParent() const;
    const std::vector<CWnd *> &GetChildren() const { return m_children; }
    // A direct child with this control id, or null.
    CWnd *GetDlgItem(UINT id) const;
    // Any descendant with this control id, depth first, or null.
    CWnd *FindDescendant(UINT id) const;
    // True when wnd is a descendant of this window.
    BOOL IsChild(const CWnd *wnd) const;
    // The sibling after this window in its parent's child order, or null.
    CWnd *GetNextSibling() const;
    // Moves this window just before sibling in its parent's child order (tab order).
    void PlaceBefore(CWnd *sibling);
    // Takes the place of the parent's child with this id: this object is created with
    // that window's class, text, style and rectangle, and the old window goes.
    BOOL SubclassDlgItem(UINT id, CWnd *parent);

    // --- Caret and dropped files ---
    void HideCaret() { m_caretVisible = false; }
    void ShowCaret() { m_caretVisible = true; }
    bool IsCaretVisible() const { return m_caretVisible; }
    // Files dropped on the window arrive as WM_DROPFILES, wParam pointing to a
    // std::vector<std::string> of paths, while acceptance is on.
    void DragAcceptFiles(BOOL accept = TRUE) { m_acceptFiles = accept != FALSE; }
    bool AcceptsFiles() const { return m_acceptFiles; }
    // A person drops files on the window; FALSE when it does not accept files.
    BOOL UserDropFiles(const std::vector<std::string> &paths);
    // Whether the window takes this key itself, so that its dialog does not use it
    // (Enter for the default button).
    virtual BOOL WantsDialogKey(UINT vk) { return FALSE; }
    // A frame (CFrameWnd): tool bars send their commands to the nearest one, and a popup
    // menu it owns takes its command state.
    virtual BOOL IsFrameWnd() const { return FALSE; }
    // Fills the window list of a menu; only the MDI frame has one (its child windows).
    virtual void UpdateWindowList(CMenu &menu) const {}
    // Idle time in the frame this window is a child of, with the frame's command route:
    // a visible tool bar sets its buttons' state.
    virtual void OnFrameIdle(CCmdTarget &route) {}

    // --- Font ---
    void SetFont(const UiFont &font, BOOL redraw = TRUE);
    const UiFont &GetFont() const { return m_font; }

    // --- Icon ---
    // The large or small icon of a top-level window: an image source (ui_picture.h).
    void SetIcon(const std::string &source, BOOL bigIcon);
    const std::string &GetIcon(BOOL bigIcon) const { return m_icons[bigIcon ? 1 : 0]; }

    // --- Text ---
    virtual void SetWindowText(const std::string &text);
    virtual std::string GetWindowText() const { return m_text; }
    int GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }

    // --- Visibility, enabling, focus ---
    // Returns whether the window was visible before.
    BOOL ShowWindow(int cmd);
    // Visible style on this window and every parent.
    BOOL IsWindowVisible() const;
    // Returns whether the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const { return (m_style & WS_DISABLED) == 0; }
    CWnd *SetFocus();
    static CWnd *GetFocus() { return UiContext::Get().GetFocus(); }
    BOOL IsIconic() const { return (m_style & WS_MINIMIZE) != 0; }
    BOOL IsZoomed() const { return (m_style & WS_MAXIMIZE) != 0; }

    // --- Geometry (rectangles relative to the parent's client area; screen for top level) ---
    void MoveWindow(const CRect &rect, BOOL repaint = TRUE);
    void GetWindowRect(CRect *rect) const;
    void GetClientRect(CRect *rect) const;
    void ClientToScreen(CPoint *pt) const;
    void ScreenToClient(CPoint *pt) const;
    // The smallest size a person can give the window (WM_GETMINMAXINFO); 0 by 0
    // when the window sets no limit.
    CSize GetMinTrackSize();
    // The largest size a person can give the restored window; 0 in a direction the
    // window does not limit.
    CSize GetMaxTrackSize();
    // A person drags the window's border to make it cx by cy: the size stays within
    // the minimum and maximum tracking sizes; the top-left corner stays.
    void UserSizeWindow(int cx, int cy);
    BOOL GetWindowPlacement(WINDOWPLACEMENT *wp) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT *wp);
    // Redraw requests (counted; a screen backend repaints).
    void Invalidate(BOOL erase = TRUE);
    // Draws the window's own content (client coordinates); a screen backend calls it
    // whenever a window without a widget of its own kind needs painting.
    virtual void OnPaint(CDC *dc) {}
    void UpdateWindow() {}
    int GetInvalidateCount() const { return m_invalidations; }
    void SetRedraw(BOOL redraw) { m_redraw = redraw != FALSE; }
    bool IsRedrawOn() const { return m_redraw; }

    // --- Messages ---
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // A person's close box or the system menu's Close: the close system command, which a
    // window may answer by hiding or asking first; its default sends WM_CLOSE.
    void ClickCloseBox() { SendMessage(WM_SYSCOMMAND, SC_CLOSE); }
    // Sends to every child (deep: every descendant), in child order, parents first.
    void SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep = TRUE);
    void MapMessage(UINT message, MessageHandler fn) { m_messages[message] = std::move(fn); }
    // The handling the window would give without a MapMessage handler for it.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return OnWndMsg(message, wParam, lParam); }
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Message filter, called from the innermost window outwards before dispatch.
    virtual BOOL PreTranslateMessage(const UiMsg &msg) { return FALSE; }
    static BOOL WalkPreTranslateTree(const UiMsg &msg);
    // Sends a control notification to the parent (WM_COMMAND, or WM_NOTIFY for negative codes).
    LRESULT NotifyParent(int code);

    // --- Data exchange (dialogs, views and pages) ---
    // Runs DoDataExchange in one direction; FALSE when a validation failed (the
    // control has the focus again).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // --- Timers ---
    UINT SetTimer(UINT id, UINT elapseMs, UiContext::TimerProc proc = {});
    BOOL KillTimer(UINT id);

    // --- Questions ---
    int MessageBox(const std::string &text, const std::string &caption = {}, UINT type = MB_OK);

    // --- Backend and diagnostics ---
    UiPeer *GetPeer() const { return m_peer.get(); }
    void NotifyPeer(UiPeerChange change) {
        if (m_peer)
            m_peer->Update(change);
    }
    // Extra state for the window-tree dump (controls add their values).
    virtual void DumpState(std::string &out) const {}

protected:
    virtual void DoDataExchange(class CDataExchange *pDX) {}
    virtual BOOL PreCreateWindow(CREATESTRUCT &cs) { return TRUE; }
    // Built-in dispatch of a message to the On... hooks.
    virtual LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam);
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    // Called after the window is gone; frames and views delete themselves here.
    virtual void PostNcDestroy() {}
    virtual void OnClose() { DestroyWindow(); }
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(UINT id) {}
    virtual void OnSize(UINT type, int cx, int cy) {}
    // The window's limits on being sized by a person.
    virtual void OnGetMinMaxInfo(MINMAXINFO *info) {}
    virtual void OnSetFocus(CWnd *oldWnd) {}
    virtual void OnKillFocus(CWnd *newWnd) {}
    virtual void OnShowWindow(BOOL show, UINT status) {}
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags) {}
    virtual void OnChar(UINT ch, UINT repeat, UINT flags) {}
    virtual void OnLButtonDown(UINT flags, CPoint pt) {}
    virtual void OnLButtonUp(UINT flags, CPoint pt) {}
    virtual void OnLButtonDblClk(UINT flags, CPoint pt) {}
    // The default hands the message to the parent of a child window, so that a control
    // inside a window with a context menu shows that menu.
    virtual void OnContextMenu(CWnd *wnd, CPoint pt);
    virtual void OnVScroll(UINT code, UINT pos, CWnd *scrollBar) {}
    virtual void OnHScroll(UINT code, UINT pos, CWnd *scrollBar) {}
    // A child was replaced by SubclassDlgItem; the default destroys its window.
    virtual void OnChildReplaced(CWnd *old) { old->DestroyWindow(); }

    UINT m_id = 0;
    std::string m_text;

private:
    void RemoveChild(CWnd *child);

    HWND m_hwnd = 0;
    std::string m_className;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    CWnd *m_parent = nullptr;
    HWND m_owner = 0; // a handle, so that an owner that dies is simply gone
    std::vector<CWnd *> m_children;
    CRect m_rect;
    CRect m_normalRect;
    UiFont m_font;
    std::string m_icons[2]; // small, large
    bool m_caretVisible = true;
    bool m_acceptFiles = false;
    bool m_redraw = true;
    int m_invalidations = 0;
    std::map<UINT, MessageHandler> m_messages;
    std::unique_ptr<UiPeer> m_peer;
};
