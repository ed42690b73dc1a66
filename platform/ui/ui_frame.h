// Frame windows: the frame that holds a view (CFrameWnd), the multiple-document main
// frame (CMDIFrameWnd) and its child frames (CMDIChildWnd). Frames carry the
// accelerator table and the command route: active child frame (its view, the view's
// document, the child frame), then the main frame, then the application.
//
// Ownership: frames delete themselves when their window is destroyed. The application's
// main frame posts the quit request when it is destroyed. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_docview.h"

#include <map>
#include <vector>

// One accelerator: a key with modifiers (UI_MOD_...) that runs a command.
struct UiAccel {
    UINT vk;
    UINT mods;
    UINT cmd;
};

class CFrameWnd : public CWnd {
    VL_DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;
    BOOL IsFrameWnd() const override { return TRUE; }

    // Creates the frame for resource id: its title is the first line of that string
    // resource; with a context the frame creates its view.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd *parent = nullptr, CCreateContext *context = nullptr);
    UINT GetResourceId() const { return m_nIDHelp; }
    virtual BOOL OnCreateClient(CCreateContext *context);
    CWnd *CreateView(CCreateContext *context, UINT id = AFX_IDW_PANE_FIRST);

    virtual CView *GetActiveView() const;
    virtual void SetActiveView(CView *view, BOOL notify = TRUE);
    virtual CDocument *GetActiveDocument();
    virtual void InitialUpdateFrame(CDocument *doc, BOOL makeVisible);
    virtual void ActivateFrame(int cmd = -1);

    void SetAccelerators(std::vector<UiAccel> table) { m_accel = std::move(table); }
    // Idle-time update of the frame's tool bars from the command route.
    virtual void OnIdleUpdateCmdUI();
    // What a menu item or tool button of this id shows, asked along the route.
    UiCommandState GetCommandState(UINT id) { return QueryCommandState(id); }

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) override;
    BOOL PreTranslateMessage(const UiMsg &msg) override;

protected:
    // Whether the route goes on to the application after this frame.
    virtual bool RoutesToApp() const { return true; }
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }
    void OnSetFocus(CWnd *old) override;

    UINT m_nIDHelp = 0;
    HWND m_viewActive = 0;
    std::vector<UiAccel> m_accel;
};

class CMDIChildWnd;

// The window list an MDI frame keeps at the end of its window menu: one numbered entry per
// visible child window, up to nine, with these command ids.
inline constexpr UINT UI_IDM_FIRST_MDICHILD = 0xFF00;
inline constexpr int UI_MDI_WINDOW_LIST_MAX = 9;

class CMenu;

class CMDIFrameWnd : public CFrameWnd {
    VL_DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    struct WindowListEntry {
        UINT id;
        std::string text; // "&1 title"
        CMDIChildWnd *child;
    };
    // The visible children in child order, numbered from 1; choosing an entry's command
    // restores its child when minimized and activates it; the active child's entry is
    // checked.
    std::vector<WindowListEntry> GetWindowList() const;
    // Puts the current window list at the end of a window menu, after a separator, in
    // place of the list put there before.
    void UpdateWindowList(CMenu &menu) const override;
    CMDIChildWnd *MDIGetActive(BOOL *maximized = nullptr) const;
    void MDIActivate(CMDIChildWnd *child);
    // Activates the next child frame after the active one (in child order).
    void MDINext();
    std::vector<CMDIChildWnd *> GetMDIChildren() const;
    // The child that takes over when `leaving` hides or goes: the most recently active
    // visible child besides it, one that is not minimized when there is such; null when
    // no other child is visible.
    CMDIChildWnd *FindNextActive(const CMDIChildWnd *leaving) const;

    CView *GetActiveView() const override;
    CDocument *GetActiveDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) override;

private:
    friend class CMDIChildWnd;
    void ChildGone(CMDIChildWnd *child);
    HWND m_active = 0;
    std::vector<HWND> m_recent; // children by their last activation, most recent first
};

class CMDIChildWnd : public CFrameWnd {
    VL_DECLARE_DYNCREATE(CMDIChildWnd)
public:
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd *parent = nullptr, CCreateContext *context = nullptr) override;
    CMDIFrameWnd *GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy() { DestroyWindow(); }
    void ActivateFrame(int cmd = -1) override;
    // The rectangle at which this frame, with the title, border and bars the screen
    // draws around it, fills its main frame's window area: at the area's top left, of
    // the size the backend measures. Empty when the area has no room (or no frame).
    CRect GetMDIFillRect() const;

protected:
    bool RoutesToApp() const override { return false; }
    // WM_MDIACTIVATE: activate is TRUE for the child being activated.
    virtual void OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd);
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
};
