// What every page of the Options sheet shares: the messages the pages send after Apply, the
// settings helpers, the broadcast of option changes, the pages' base class and the hooks
// of the reference list's duplicates tab. The sheet and the pages include this; it
// includes neither.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui_propsheet.h"

// User messages the pages send after Apply (wParam, lParam as noted).
inline constexpr UINT WM_OPT_RETRIEVAL_CHANGED = 0x806E; // -1, 0
inline constexpr UINT WM_OPT_POPUP_BROWSER = 0x806F;     // -1, 0x806F
inline constexpr UINT WM_OPT_REFEDIT_CHANGED = 0x8071;   // -1, 0
inline constexpr UINT WM_OPT_DISPLAY_FONT = 0x8072;      // 0, 0
inline constexpr UINT WM_OPT_REFVIEW_DISPLAY = 0x8075;   // 0, 0

// Settings by section and value name below the program's settings key (the sections
// of the options: "General", "Capture", "ReferenceEdit", ...), over the product
// settings. Missing values give the default; failures of the store are not reported
// (the value keeps its default).
namespace optset {
int GetInt(const std::string &section, const std::string &name, int def);
void SetInt(const std::string &section, const std::string &name, int value);
std::string GetString(const std::string &section, const std::string &name, const std::string &def);
void SetString(const std::string &section, const std::string &name, const std::string &value);
bool Has(const std::string &section, const std::string &name);
void Remove(const std::string &section, const std::string &name);
} // namespace optset

// Sends an options message to every descendant of the main frame (of `fallback`'s top
// window when the program has no main frame, as in a lone dialog).
void BroadcastOptionMessage(CWnd *fallback, UINT message, WPARAM wParam, LPARAM lParam);

// The base of every options page: `m_modified` follows the page's changes.
class COptionPages : public CPropertyPage {
    VL_DECLARE_DYNAMIC(COptionPages)
public:
    explicit COptionPages(UINT templateId) : CPropertyPage(templateId) {}
    // A control changed: the Apply button is enabled and the page applies.
    void MarkModified() {
        SetModified(TRUE);
        m_modified = 1;
    }
    void Broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
        BroadcastOptionMessage(this, message, wParam, lParam);
    }
    // A page with changes stores them; when it refuses, the sheet stays on the page.
    // Stored, its changes count as applied.
    BOOL OnApply() final;
    // A notification goes to the page's OnControl first; one of a control listed by
    // MarkedBy marks the page changed.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int m_modified = 0;

protected:
    // The controls whose notification `code` (BN_CLICKED, EN_CHANGE...) only changes the
    // page; the page handles its other notifications itself.
    void MarkedBy(int code, std::initializer_list<UINT> ids) {
        for (UINT id : ids)
            m_markedBy.push_back({code, id});
    }
    // A notification `code` of control `id`, offered before MarkedBy's: true when the
    // page took it.
    virtual bool OnControl(UINT id, int code) { return false; }
    // Checks and stores the page's settings; false when they cannot be stored.
    virtual bool ApplyChanges() = 0;
    // The page stores its settings on every apply, changed or not.
    bool m_applyUnchanged = false;
    // Apply first reads the controls into the page (their checks may refuse it).
    bool m_readControlsFirst = false;

private:
    struct Notification {
        int code;
        UINT id;
    };
    std::vector<Notification> m_markedBy;
};

// The duplicates tab of the reference list (database id 253), which a change of the
// duplicate-check scope closes; the reference list installs these (none: no tab).
struct DuplicatesTabHooks {
    std::function<bool()> isOpen;
    std::function<void()> close;
};
void SetDuplicatesTabHooks(DuplicatesTabHooks hooks);
const DuplicatesTabHooks &GetDuplicatesTabHooks();
