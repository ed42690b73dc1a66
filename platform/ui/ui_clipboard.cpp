// Data sources, clipboard formats and the clipboard.
#include "ui_clipboard.h"

#include "ui_registerednames.h"

#include <algorithm>

// Moves data between programs and windows as bytes per format. A reader asks the clipboard for its
// source and then the source for a format, which comes from the cache or is rendered at that
// moment. The desktop's clipboard and the drag loop are plugged in from outside; without them the
// clipboard serves its own source and a drag returns DROPEFFECT_NONE.
VL_IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace {
UiRegisteredNames &FormatNames() {
    static UiRegisteredNames names;
    return names;
}
} // namespace

UINT RegisterClipboardFormat(const std::string &name) {
    return FormatNames().Register(name);
}

std::string GetClipboardFormatName(UINT format) {
    return FormatNames().NameOf(format);
}

UiBytes TextToBytes(const std::string &text) {
    UiBytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

std::string BytesToText(const UiBytes &bytes) {
    // Without a NUL the search ends at end(), so all the bytes become text.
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
    // Cached data wins over delayed rendering of the same format. Rendered data is not put in the
    // cache, so OnRenderData runs again for each request.
    if (auto it = m_cache.find(format); it != m_cache.end())
        return it->second;
    if (std::find(m_delayed.begin(), m_delayed.end(), format) != m_delayed.end()) {
        UiBytes data;
        if (OnRenderData(format, data))
            return data;
    }
    return std::nullopt;
}

namespace {
UiDragRunner &DragRunner() {
    static UiDragRunner runner;
    return runner;
}
} // namespace

void UiSetDragRunner(UiDragRunner runner) {
    DragRunner() = std::move(runner);
}

DWORD COleDataSource::DoDragDrop(DWORD allowedEffects) {
    return DragRunner() ? DragRunner()(*this, allowedEffects) : DROPEFFECT_NONE;
}

// --- The clipboard ---

BOOL UiClipboard::Open(HWND owner) {
    if (m_openBy && m_openBy != owner)
        return FALSE;
    // Zero means closed, so an open without an owner is stored as -1 to keep the clipboard marked
    // as taken. The same nonzero owner may open it again.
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
    // Another program's data comes before the own source, which stays in m_source and is returned
    // again once Foreign gives null.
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
