// Data objects, drop targets and scripted drag and drop.
#include "ui_dataobject.h"

#include "ui_context.h"
#include "ui_window.h"

#include <algorithm>

// Connects data sources to drop targets, with one shared UiDragDrop that maps window handles to
// registered targets. A drag started by a source reaches RunDrag, which either plays a drop
// planned beforehand through Drag or hands over to the system drag. Drag calls the target's
// handlers in the order a real pointer would cause.
VL_IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

// --- COleDataObject ---

BOOL COleDataObject::AttachClipboard() {
    UiClipboard &cb = UiContext::Get().Clipboard();
    // Attaching fails while a window holds the clipboard open, as its contents may be half
    // replaced.
    if (cb.GetOpenClipboardWindow())
        return FALSE;
    m_source = cb.GetDataSource();
    return TRUE;
}

std::optional<std::string> COleDataObject::GetText(UINT format) const {
    auto data = GetData(format);
    if (!data)
        return std::nullopt;
    return BytesToText(*data);
}

// --- Drag and drop ---

UiDragDrop &UiDragDrop::Instance() {
    static UiDragDrop dd;
    // The static initialiser installs the drag runner once, on the first call of Instance.
    static const bool runsDrags = [] {
        UiSetDragRunner([](COleDataSource &source, DWORD allowed) { return dd.RunDrag(source, allowed); });
        return true;
    }();
    (void)runsDrags;
    return dd;
}

BOOL COleDropTarget::Register(CWnd *wnd) {
    if (!wnd || !wnd->IsWindow())
        return FALSE;
    // A target serves one window at a time, so an earlier registration is dropped first. A
    // different target already on this window is simply replaced in the map.
    Revoke();
    m_hwnd = wnd->GetSafeHwnd();
    UiDragDrop &dd = UiDragDrop::Instance();
    dd.m_targets[m_hwnd] = this;
    if (dd.m_targetListener)
        dd.m_targetListener(m_hwnd);
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!m_hwnd)
        return;
    auto &targets = UiDragDrop::Instance().m_targets;
    // The entry may by now belong to a target registered later for the same window; that one must
    // stay.
    if (auto it = targets.find(m_hwnd); it != targets.end() && it->second == this)
        targets.erase(it);
    m_hwnd = 0;
}

COleDropTarget *UiDragDrop::TargetOf(HWND hwnd) const {
    auto it = m_targets.find(hwnd);
    return it == m_targets.end() ? nullptr : it->second;
}

void UiDragDrop::AllowDragFrom(HWND hwnd, bool allow) {
    auto at = std::find(m_dragSources.begin(), m_dragSources.end(), hwnd);
    // Each handle is stored once, so a single disallow undoes repeated allows.
    if (allow && at == m_dragSources.end())
        m_dragSources.push_back(hwnd);
    else if (!allow && at != m_dragSources.end())
        m_dragSources.erase(at);
}

bool UiDragDrop::IsDragAllowedFrom(HWND hwnd) const {
    return hwnd && std::find(m_dragSources.begin(), m_dragSources.end(), hwnd) != m_dragSources.end();
}

void UiDragDrop::PlanDrop(HWND target, std::vector<CPoint> path, DWORD keyState) {
    m_planned = true;
    m_planTarget = target;
    m_planPath = std::move(path);
    m_planKeys = keyState;
}

DWORD UiDragDrop::Drag(std::shared_ptr<COleDataSource> data, HWND target, const std::vector<CPoint> &path,
                       DWORD keyState, DWORD allowed) {
    CWnd *wnd = CWnd::FromHandle(target);
    COleDropTarget *dt = TargetOf(target);
    if (!wnd || !dt || path.empty())
        return DROPEFFECT_NONE;
    COleDataObject obj;
    obj.Attach(std::move(data));
    DWORD effect = dt->OnDragEnter(wnd, &obj, keyState, path.front()) & allowed;
    // Each answer replaces the one before, so the last point alone decides. If only copying is
    // allowed and the target answers move there, the mask leaves DROPEFFECT_NONE and the target
    // gets OnDragLeave instead of OnDrop. A path of one point goes straight from enter to drop or
    // leave.
    for (size_t i = 1; i < path.size(); ++i)
        effect = dt->OnDragOver(wnd, &obj, keyState, path[i]) & allowed;
    if (effect == DROPEFFECT_NONE) {
        dt->OnDragLeave(wnd);
        return DROPEFFECT_NONE;
    }
    return dt->OnDrop(wnd, &obj, effect, path.back()) ? effect : DROPEFFECT_NONE;
}

DWORD UiDragDrop::RunDrag(COleDataSource &source, DWORD allowedEffects) {
    // The drag holds the source only for its duration; callers keep their own object.
    std::shared_ptr<COleDataSource> self(&source, [](COleDataSource *) {});
    if (!m_planned)
        return m_systemDrag ? m_systemDrag(self, allowedEffects) : DROPEFFECT_NONE;
    // A plan serves one drag. It is cleared before the handlers run, so a drag begun inside them
    // does not replay it.
    m_planned = false;
    return Drag(self, m_planTarget, m_planPath, m_planKeys, allowedEffects);
}
