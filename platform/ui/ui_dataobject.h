// Clipboard and drag and drop as data objects with named formats. A data source
// (COleDataSource) holds data per format, cached at once or rendered on request; a
// data object (COleDataObject) reads from a source; the clipboard holds one source;
// drop targets registered for a window receive the drag notifications.
//
// Formats: CF_TEXT is Windows-1252 text with a terminating NUL; other formats are
// registered by name (RegisterClipboardFormat), "Rich Text Format" among them.
// Ownership: sources are shared (std::shared_ptr) between the clipboard and readers;
// a drop target belongs to its creator and must be revoked before it dies (its
// destructor does so). Thread: user-interface thread.
#pragma once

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

using UiBytes = std::vector<std::uint8_t>;

// The same id for the same name for the life of the process (ids from 0xC000).
UINT RegisterClipboardFormat(const std::string &name);
std::string GetClipboardFormatName(UINT format);
// Text as the clipboard carries it: the bytes and a terminating NUL.
UiBytes TextToBytes(const std::string &text);
// The bytes up to the first NUL.
std::string BytesToText(const UiBytes &bytes);

class COleDataSource : public CCmdTarget {
    VL_DECLARE_DYNAMIC(COleDataSource)
public:
    void CacheData(UINT format, UiBytes data) { m_cache[format] = std::move(data); }
    void CacheText(UINT format, const std::string &text) { CacheData(format, TextToBytes(text)); }
    // Offers a format whose data OnRenderData supplies when asked.
    void DelayRenderData(UINT format) { m_delayed.push_back(format); }
    void Empty() { m_cache.clear(), m_delayed.clear(); }

    bool HasFormat(UINT format) const;
    std::vector<UINT> GetFormats() const;
    std::optional<UiBytes> GetData(UINT format);

    // Runs a drag of this source (see UiDragDrop). Returns the effect of the drop.
    DWORD DoDragDrop(DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE);

protected:
    // Delayed rendering: fill data and return TRUE when the format can be supplied.
    virtual BOOL OnRenderData(UINT format, UiBytes &data) { return FALSE; }

private:
    std::map<UINT, UiBytes> m_cache;
    std::vector<UINT> m_delayed;
};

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

// The desktop's clipboard behind the program's own: a screen backend publishes each
// source put on the clipboard to other programs, and hands back what another program
// put there (null while the program's own source is current).
class UiSystemClipboard {
public:
    virtual ~UiSystemClipboard() = default;
    virtual void Publish(const std::shared_ptr<COleDataSource> &source) = 0;
    virtual std::shared_ptr<COleDataSource> Foreign() = 0;
};

class UiClipboard {
public:
    // Connects the desktop's clipboard (null disconnects it).
    void SetSystem(std::unique_ptr<UiSystemClipboard> system) { m_system = std::move(system); }
    // FALSE when another window has the clipboard open.
    BOOL Open(HWND owner);
    void Close() { m_openBy = 0; }
    HWND GetOpenClipboardWindow() const { return m_openBy; }
    // Puts a source on the clipboard; FALSE while another window has it open.
    BOOL SetDataSource(std::shared_ptr<COleDataSource> source);
    // What another program put on the desktop's clipboard since, else the own source.
    std::shared_ptr<COleDataSource> GetDataSource() const;
    BOOL IsFormatAvailable(UINT format) const {
        auto source = GetDataSource();
        return source && source->HasFormat(format);
    }
    void SetText(const std::string &text);
    std::optional<std::string> GetText() const;
    void Empty() { m_source.reset(); }

private:
    std::shared_ptr<COleDataSource> m_source;
    std::unique_ptr<UiSystemClipboard> m_system;
    HWND m_openBy = 0;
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
    friend class COleDataSource;
    std::map<HWND, COleDropTarget *> m_targets;
    bool m_planned = false;
    HWND m_planTarget = 0;
    std::vector<CPoint> m_planPath;
    DWORD m_planKeys = 0;
    SystemDrag m_systemDrag;
    std::function<void(HWND)> m_targetListener;
    std::vector<HWND> m_dragSources;
};
