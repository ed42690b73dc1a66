// CRefListGridFrame: the reference list window. A splitter holds, from the top, the
// docked reference editor, the reference shown in an output style, and the tab window
// with one tab per open database (ids 1..15, in the order the open-database list gives
// them) and per result list (253 Duplicates, 254 Imported, 255 Retrieved, added at the
// end). Each tab holds its own CRefListGridView. The frame carries the commands of the
// window as a whole and answers the program's messages about opened and closed
// databases.
//
// Ownership: the frame owns its splitter and tab window (window tree); the views delete
// themselves with their windows. Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CRefListGridView.h"
#include "ShellDocuments.h"
#include "database/dialogs/TransferIdxDlg.h"
#include "ui_commonctrls.h"
#include "ui_ctrlbars.h"

class CRefListGridView;

class CRISGXTabWnd;

// The drop target of the tab beam: references dragged over a tab go to that tab's list;
// holding the cursor still over another tab for more than 500 ms activates it.
class CTabBeamDropTarget : public COleDropTarget {
public:
    static constexpr uint64_t kHoverMs = 501;
    explicit CTabBeamDropTarget(CRISGXTabWnd &tabs) : m_tabs(tabs) {}
    DWORD OnDragEnter(CWnd *wnd, COleDataObject *data, DWORD keyState, CPoint pt) override;
    DWORD OnDragOver(CWnd *wnd, COleDataObject *data, DWORD keyState, CPoint pt) override;
    BOOL OnDrop(CWnd *wnd, COleDataObject *data, DWORD effect, CPoint pt) override;
    void OnDragLeave(CWnd *) override {}
    DWORD OnDragScroll(CWnd *, DWORD, CPoint) override { return DROPEFFECT_NONE; }

private:
    void Forget() { m_point = CPoint{-1, -1}; }
    // The tab under `pt` when the dragged data may go there; otherwise -1, the hover forgotten.
    int TargetTab(const COleDataObject *data, CPoint pt);
    CRISGXTabWnd &m_tabs;
    bool m_accepted = false;
    CPoint m_point{-1, -1};
    uint64_t m_tick = 0;
};

// The tab window: a tab beam on top and the grid views of the tabs below it, only the
// active one shown. The last tab is never removed.
class CRISGXTabWnd : public CWnd {
    VL_DECLARE_DYNCREATE(CRISGXTabWnd)
public:
    static constexpr int kBeamHeight = 22;
    struct Tab {
        uint16_t id;
        CRefListGridView *view;
    };

    int GetCount() const { return static_cast<int>(m_tabs.size()); }
    const Tab &GetTab(int i) const { return m_tabs[static_cast<size_t>(i)]; }
    int GetActive() const { return m_active; }
    int FindTab(uint16_t id) const;
    CTabCtrl &Beam() { return m_beam; }
    // Appends a tab with its view (already created as a child of this window).
    int AddTab(uint16_t id, CRefListGridView *view, const std::string &label);
    // Removes a tab while more than one is left; activates a remaining one.
    bool RemoveTab(int index);
    // Shows the tab's view and hides the others; the frame makes it the active view.
    void ActivateTab(int index);
    std::string GetLabel(int index) const { return m_beam.GetItemText(index); }

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();
    CTabCtrl m_beam;
    std::unique_ptr<CTabBeamDropTarget> m_dropTarget;
    std::vector<Tab> m_tabs;
    int m_active = -1;
};

// The splitter of the list window: row 0 the docked editor, row 1 the output-style view,
// row 2 the tab window; two rows show at a time.
class CRefListSplitter : public CSplitterWnd {
public:
    void Init();
    void ShowEditorLayout();
    void ShowStyleViewLayout();
    bool IsEditorLayout() const { return m_editorLayout; }
    // The height of the upper pane (the docked editor or the output-style view, whichever
    // is shown), which the other one takes over when the display mode changes.
    int GetUpperHeight() const { return GetIdealRowHeight(m_editorLayout ? 0 : 1); }

private:
    bool m_editorLayout = true;
};

// The docked reference editor's pane: it follows the list's current reference (the
// reference editor itself docks here when it is built).
class CRefListRefEditView : public CView {
    VL_DECLARE_DYNCREATE(CRefListRefEditView)
public:
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;
    uint32_t GetShownRecord() const { return m_record; }
    uint16_t GetShownDatabase() const { return m_database; }

private:
    uint32_t m_record = 0;
    uint16_t m_database = 0xFFFF;
};

class CRefListGridFrame : public CZorlMDIChildWnd,
                          public IRefListFrame,
                          public ITransferIdxFrame,
                          public IRefListGridHost {
    VL_DECLARE_DYNCREATE(CRefListGridFrame)
public:
    static constexpr UINT kStatusBarId = 59393;
    static constexpr UINT kPaneRecord = 2200;
    static constexpr UINT kPaneMarked = 2201;

    CRefListGridFrame();
    ~CRefListGridFrame() override;

    BOOL GetDefaultRect(CRect &rect) override;
    BOOL OnCreateClient(CCreateContext *context) override;
    BOOL DestroyWindow() override;

    CRefListGridView *GetActiveGridView() const override;
    CView *GetRefEditView() const;
    CView *GetStyleView() const;
    CRefListGridView *FindDatabaseTab(uint16_t id) const;
    CRISGXTabWnd *GetTabWnd() const { return m_tabs; }
    CRefListSplitter &GetSplitter() { return m_splitter; }
    CStatusBar &GetStatusBar() { return m_status; }

    // ---- tabs (IRefListFrame) ----
    void ShowDatabaseTab(uint16_t id) override;
    void ShowRetrievedTab() { ShowDatabaseTab(255); }
    void ShowImportedTab() { ShowDatabaseTab(254); }
    int AddDatabaseTab(uint16_t id) override;
    int RemoveDatabaseTab(uint16_t id) override;
    uint16_t GetActiveListId() override;
    void SelectFirstRow() override;
    void SpellCheckActiveList() override;
    int GetFirstDatabaseTab(WORD_ID &id, std::string &label) override;
    int GetNextDatabaseTab(WORD_ID &id, std::string &label) override;
    // Activates the tab at an index (and its view).
    void ActivateTab(int index);

    // ---- ITransferIdxFrame ----
    WORD_ID GetActiveId() override { return GetActiveListId(); }
    std::vector<int> GetSelectedRows(WORD_ID id) override;

    // ---- IRefListGridHost ----
    void SetStatusCounts(int current, int rows, int marked) override;
    std::string GetTabLabel(uint16_t id) override;
    void PostToFrame(UINT message, WPARAM wParam, LPARAM lParam) override {
        PostMessage(message, wParam, lParam);
    }
    // Display modes: standard (docked editor) or the output style.
    void OnStandardDisplay();
    void OnStyleDisplay();

protected:
    int OnCreate() override;
    void OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) override;

private:
    void RegisterHandlers();
    // Creates a tab with its view (no activation); answers its index or -1.
    int CreateTab(uint16_t id, const std::string &label, bool schemeColours);
    void OnDatabaseClosed(uint16_t id);

    CRefListSplitter m_splitter;
    CRISGXTabWnd *m_tabs = nullptr;
    CStatusBar m_status;
    CCreateContext m_context;
    int m_pendingTab = -1;
    int m_iteration = 0;
    int m_active = 0;
};

// The view class of the docked editor's pane (set before the window opens); null keeps
// CRefListRefEditView.
void SetDockedEditorViewClass(const CRuntimeClass *view);

// The frame of the program's reference list window, or null when none is open (or no
// program runs).
CRefListGridFrame *GetRefListGridFrame(const IShellServices *app);
// Makes the shell's reference-list template use this window (before InitInstance); the
// window's free lookups go to the program's services.
void RegisterRefListWindow(IShellServices &app);
