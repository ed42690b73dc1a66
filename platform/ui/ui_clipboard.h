// Data sources with named formats and the clipboard that holds one of them. A data
// source (COleDataSource) holds data per format, cached at once or rendered on request;
// the clipboard holds one source, and a screen backend connects the desktop's clipboard
// behind it. Data objects that read sources and drag and drop are in ui_dataobject.h.
//
// Formats: CF_TEXT is Windows-1252 text with a terminating NUL; other formats are
// registered by name (RegisterClipboardFormat), "Rich Text Format" among them.
// Ownership: sources are shared (std::shared_ptr) between the clipboard and readers.
// Thread: user-interface thread.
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

    // Runs a drag of this source (see UiDragDrop in ui_dataobject.h). Returns the effect
    // of the drop.
    DWORD DoDragDrop(DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE);

protected:
    // Delayed rendering: fill data and return TRUE when the format can be supplied.
    virtual BOOL OnRenderData(UINT format, UiBytes &data) { return FALSE; }

private:
    std::map<UINT, UiBytes> m_cache;
    std::vector<UINT> m_delayed;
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

// How a source's drag runs: UiDragDrop installs its runner when first used; until then
// a drag drops nowhere.
using UiDragRunner = std::function<DWORD(COleDataSource &source, DWORD allowedEffects)>;
void UiSetDragRunner(UiDragRunner runner);
