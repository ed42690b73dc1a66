// Data sources and objects, the clipboard, and scripted drag and drop.
#include "ui_dataobject.h"

#include "ui_context.h"
#include "ui_window.h"

#include <algorithm>

VL_IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
VL_IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {
std::map<std::string, UINT> &FormatIds() {
    static std::map<std::string, UINT> ids;
    return ids;
}
} // namespace

UINT RegisterClipboardFormat(const std::string &name) {
    auto &ids = FormatIds();
    auto it = ids.find(name);
    if (it != ids.end())
        return it->second;
    UINT id = 0xC000 + static_cast<UINT>(ids.size());
    ids[name] = id;
    return id;
}

std::string GetClipboardFormatName(UINT format) {
    for (const auto &[name, id] : FormatIds())
        if (id == format)
            return name;
    return {};
}

UiBytes TextToBytes(const std::string &text) {
    UiBytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

std::string BytesToText(const UiBytes &bytes) {
    auto nul = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), nul);
}

// --- COleDataSource ---

bool COleDataSource::HasFormat(UINT format) const {
    return m_cache.count(format) || std::find(m_delayed.begin(), m_delayed.end(), format) != m_delayed.end();
}

std::vector<UINT> COleDataSource::GetFormats() const {
    std::vector<UINT> out;
    for (const auto &[f, d] : m_cache)
        out.push_back(f);
    for (UINT f : m_delayed)
        if (!m_cache.count(f))
            out.push_back(f);
    return out;
}

std::optional<UiBytes> COleDataSource::GetData(UINT format) {
    if (auto it = m_cache.find(format); it != m_cache.end())
        return it->second;
    if (std::find(m_delayed.begin(), m_delayed.end(), format) != m_delayed.end()) {
        UiBytes data;
        if (OnRenderData(format, data))
            return data;
    }
    return std::nullopt;
}

// --- COleDataObject and the clipboard ---

BOOL COleDataObject::AttachClipboard() {
    UiClipboard &cb = UiContext::Get().Clipboard();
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

BOOL UiClipboard::Open(HWND owner) {
    if (m_openBy && m_openBy != owner)
        return FALSE;
    m_openBy = owner ? owner : static_cast<HWND>(-1);
    return TRUE;
}

BOOL UiClipboard::SetDataSource(std::shared_ptr<COleDataSource> source) {
    if (m_openBy)
        return FALSE;
    m_source = std::move(source);
    if (m_system && m_source)
        m_system->Publish(m_source);
    return TRUE;
}

std::shared_ptr<COleDataSource> UiClipboard::GetDataSource() const {
    if (m_system)
        if (auto foreign = m_system->Foreign())
            return foreign;
    return m_source;
}

void UiClipboard::SetText(const std::string &text) {
    auto src = std::make_shared<COleDataSource>();
    src->CacheText(CF_TEXT, text);
    SetDataSource(src);
}

std::optional<std::string> UiClipboard::GetText() const {
    auto source = GetDataSource();
    if (!source)
        return std::nullopt;
    auto data = source->GetData(CF_TEXT);
    if (!data)
        return std::nullopt;
    return BytesToText(*data);
}

// --- Drag and drop ---

UiDragDrop &UiDragDrop::Instance() {
    static UiDragDrop dd;
    return dd;
}

BOOL COleDropTarget::Register(CWnd *wnd) {
    if (!wnd || !wnd->IsWindow())
        return FALSE;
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
    for (size_t i = 1; i < path.size(); ++i)
        effect = dt->OnDragOver(wnd, &obj, keyState, path[i]) & allowed;
    if (effect == DROPEFFECT_NONE) {
        dt->OnDragLeave(wnd);
        return DROPEFFECT_NONE;
    }
    return dt->OnDrop(wnd, &obj, effect, path.back()) ? effect : DROPEFFECT_NONE;
}

DWORD COleDataSource::DoDragDrop(DWORD allowedEffects) {
    UiDragDrop &dd = UiDragDrop::Instance();
    // The drag holds the source only for its duration; callers keep their own object.
    std::shared_ptr<COleDataSource> self(this, [](COleDataSource *) {});
    if (!dd.m_planned)
        return dd.m_systemDrag ? dd.m_systemDrag(self, allowedEffects) : DROPEFFECT_NONE;
    dd.m_planned = false;
    return dd.Drag(self, dd.m_planTarget, dd.m_planPath, dd.m_planKeys, allowedEffects);
}
