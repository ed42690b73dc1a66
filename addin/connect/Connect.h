// CConnect, the add-in object the word processor creates and connects at start-up: it fills
// the add-in's reference to the host's Application, starts and stops the background
// formatter (and with it the add-in's presence for the library programs), hooks the
// application events, installs the product templates with their shortcuts, and serves the
// ribbon: its definition and its 19 call-backs.
//
// Every entry that can fail runs inside ComEntryGuard: the user sees at most one message and
// the entry answers E_FAIL; the host keeps running with the steps that completed.
//
// Thread: the host's user-interface thread.
#pragma once

#include "ComTypes.h"
#include "HostAccess.h"
#include "HostActivity.h"
#include "WordModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penroost {

class CBackgroundFormatter;
class DocumentCache;
class HostTemplateStore;
class ProductTemplates;

// A ribbon control as the call-backs see it.
struct RibbonControlRef {
    std::string id;
    std::string tag;
};

// What the connection object needs that the host or the commands provide. Empty members
// take the defaults named.
struct ConnectServices {
    // Where the shipped templates lie (default: the folder of the add-in library).
    std::string addinFolder;
    // Where the ribbon's images lie (default: "ribbon-images" beside the add-in library).
    std::string imageFolder;
    // The host's per-user template folder (default: the products' data folder).
    std::string templateFolder;
    // The style the document is formatted with (default: the server's current style).
    std::function<std::u16string()> currentStyleName;
    // Formats the active document with a style (the style drop-down).
    std::function<void(const std::u16string &style)> formatWithStyle;
    // The style browser; true with the chosen name on OK.
    std::function<bool(std::u16string &style)> browseStyles;
    // Starts the library program when the preferences ask for it.
    std::function<void()> autoStartLibraryProgram;
    // The host's own shortcut configuration made to follow the stored keys (after the
    // templates' bindings), and the command a word-processor key code runs there.
    std::function<void()> applyHostKeyBindings;
    std::function<std::optional<std::u16string>(int wordKeyCode)> lookupHostKey;
    // One background step (default: the active document's reformatting tasks).
    std::function<void()> backgroundStep;
    // The formatter's poll interval.
    uint32_t pollMs = 500;
    // The clock of the idle rules (default: the tick count).
    TickClock activityClock;
};

class CConnect {
public:
    explicit CConnect(ConnectServices services = {});
    virtual ~CConnect();
    CConnect(const CConnect &) = delete;
    CConnect &operator=(const CConnect &) = delete;

    // The add-in designer operations.
    vlcom::HRESULT OnConnection(std::shared_ptr<wordproc::Application> app);
    vlcom::HRESULT OnDisconnection();
    vlcom::HRESULT OnAddInsUpdate() { return vlcom::S_OK; }
    vlcom::HRESULT OnStartupComplete();
    vlcom::HRESULT OnBeginShutdown();
    // The DocumentChange handler: asks the ribbon to refresh every control.
    virtual vlcom::HRESULT InvalidateRibbon();

    // The ribbon definition (UTF-8); a custom file that fails its check is reported once
    // and the built-in definition is used.
    vlcom::HRESULT GetCustomUI(std::string *xml);

    // Ribbon call-backs, in dispatch-id order.
    vlcom::HRESULT OnLoadRibbon(std::shared_ptr<IRibbonUI> ribbon);
    // S_OK with the path of the PNG image of that name (letter case not minded), S_FALSE when
    // the library ships none.
    vlcom::HRESULT OnLoadImage(const std::string *imageId, std::string *image);
    vlcom::HRESULT OnButtonPressed(const RibbonControlRef &control);
    vlcom::HRESULT GetImage(const RibbonControlRef &control, std::string *image);
    vlcom::HRESULT GetLabel(const RibbonControlRef &control, std::u16string *label);
    vlcom::HRESULT GetVisible(const RibbonControlRef &control, bool *visible);
    vlcom::HRESULT GetStyleEnabled(const RibbonControlRef &control, bool *enabled);
    vlcom::HRESULT GetStyleCount(const RibbonControlRef &control, int *count);
    vlcom::HRESULT GetStyleLabel(const RibbonControlRef &control, int index, std::u16string *label);
    vlcom::HRESULT GetStyleScreentip(const RibbonControlRef &control, int index, std::u16string *tip);
    vlcom::HRESULT GetSelectedStyle(const RibbonControlRef &control, int *index);
    vlcom::HRESULT OnSelectStyle(const RibbonControlRef &control, const std::string &selectedId, int index);
    vlcom::HRESULT GetButtonEnabled(const RibbonControlRef &control, bool *enabled);

    const std::vector<std::u16string> &StyleList() const { return m_styles; }
    CBackgroundFormatter *Formatter() const { return m_formatter.get(); }
    HostActivity &Activity() { return m_activity; }
    DocumentCache *Documents() const { return m_documents.get(); }
    HostTemplateStore *Templates() const { return m_templateStore.get(); }

private:
    class DocumentChangeHandler;
    std::u16string CurrentStyleName();
    void RunBackgroundStep();

    ConnectServices m_services;
    HostActivity m_activity;
    std::unique_ptr<CBackgroundFormatter> m_formatter;
    std::unique_ptr<DocumentCache> m_documents;
    std::unique_ptr<HostTemplateStore> m_templateStore;
    std::shared_ptr<DocumentChangeHandler> m_changeHandler;
    std::weak_ptr<wordproc::Application> m_changeSource;
    std::vector<std::u16string> m_styles;
    std::shared_ptr<void> m_step; // the background step's state (per-document task queues)
    int m_ownWork = 0;            // a background step runs: its edits are not the user's
};

// The image names the library ships (the ribbon's images and the two promotion images).
const std::vector<std::string> &RibbonImageNames();

} // namespace penroost
