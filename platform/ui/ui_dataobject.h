// Clipboard and drag and drop as data objects: a data object (COleDataObject) reads
// from a data source (ui_clipboard.h) or the clipboard; drop targets registered for a
// window receive the drag notifications.
//
// Ownership: a drop target belongs to its creator and must be revoked before it dies (its
// destructor does so). Thread: user-interface thread.
#pragma once

#include "ui_clipboard.h"
#include "ui_cmdtarget.h"
#include "ui_codes.h"
#include "ui_types.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWnd;

class COleDataObject {
public:
    void Attach(std::shared_ptr<COleDataSource> source) { m_source = std::move(source); }
    void Release() { m_source.reset(); }
    // Reads the clipboard; FALSE while another window has it open.
    BOOL AttachClipboard();
    BOOL IsDataAvailable(UINT format) const { return m_source && m_source->HasFormat(format); }
    std::optional<UiBytes> GetData(UINT format) const {
        return m_source ? m_source->GetData(format) : std::nullopt;
    }
    std::optional<std::string> GetText(UINT format = CF_TEXT) const;
    std::vector<UINT> GetFormats() const { return m_source ? m_source->GetFormats() : std::vector<UINT>{}; }
    std::shared_ptr<COleDataSource> GetSource() const { return m_source; }

private:
    std::shared_ptr<COleDataSource> m_source;
};

class COleDropTarget : public CCmdTarget {
    VL_DECLARE_DYNAMIC(COleDropTarget)
public:
    ~COleDropTarget() override { Revoke(); }
    BOOL Register(CWnd *wnd);
    void Revoke();
    HWND GetWindow() const { return m_hwnd; }

    virtual DWORD OnDragEnter(CWnd *wnd, COleDataObject *data, DWORD keyState, CPoint pt) {
        return OnDragOver(wnd, data, keyState, pt);
    }
    virtual DWORD OnDragOver(CWnd *wnd, COleDataObject *data, DWORD keyState, CPoint pt) {
        return DROPEFFECT_NONE;
    }
    virtual BOOL OnDrop(CWnd *wnd, COleDataObject *data, DWORD effect, CPoint pt) { return FALSE; }
    virtual void OnDragLeave(CWnd *wnd) {}
    virtual DWORD OnDragScroll(CWnd *wnd, DWORD keyState, CPoint pt) { return DROPEFFECT_NONE; }

private:
    HWND m_hwnd = 0;
};

// Drag and drop without a screen: a test (or the screen backend) plans where the next
// drag goes; DoDragDrop then runs enter, over (for each point) and drop on the drop
// target registered for that window, as a person's mouse would.
class UiDragDrop {
public:
    static UiDragDrop &Instance();
    // The next DoDragDrop moves over these points (client coordinates of target) with
    // these keys (MK_...) and drops at the last one.
    void PlanDrop(HWND target, std::vector<CPoint> path, DWORD keyState);
    void CancelPlan() { m_planned = false; }
    // Drags data over target along path and drops it; returns the effect (none when
    // the target refused or has no drop target registered).
    DWORD Drag(std::shared_ptr<COleDataSource> data, HWND target, const std::vector<CPoint> &path,
               DWORD keyState, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE);
    COleDropTarget *TargetOf(HWND hwnd) const;
    // The screen backend's drag across the desktop (into this or another program), run
    // when no drop is planned: answers the effect of the drop.
    using SystemDrag = std::function<DWORD(const std::shared_ptr<COleDataSource> &data, DWORD allowed)>;
    void SetSystemDrag(SystemDrag drag) { m_systemDrag = std::move(drag); }
    // The screen backend hears when a window gets a drop target, so that the window
    // takes drags from the desktop.
    void SetTargetListener(std::function<void(HWND)> listener) { m_targetListener = std::move(listener); }
    // Windows whose selection a person may drag with the mouse on screen (a grid asks
    // its StartDrag when the press was on a selected row and the mouse moved on).
    void AllowDragFrom(HWND hwnd, bool allow);
    bool IsDragAllowedFrom(HWND hwnd) const;

private:
    friend class COleDropTarget;
    DWORD RunDrag(COleDataSource &source, DWORD allowedEffects);
    std::map<HWND, COleDropTarget *> m_targets;
    bool m_planned = false;
    HWND m_planTarget = 0;
    std::vector<CPoint> m_planPath;
    DWORD m_planKeys = 0;
    SystemDrag m_systemDrag;
    std::function<void(HWND)> m_targetListener;
    std::vector<HWND> m_dragSources;
};
