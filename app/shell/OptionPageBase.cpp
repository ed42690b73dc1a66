// The Options pages' shared helpers: the settings by section, the broadcast of option
// changes to the open windows and the duplicates tab's hooks.
#include "OptionPageBase.h"

#include "ProcessHook.h"
#include "ProductSettings.h"
#include "ui_app.h"

// Routes the options pages' control notifications and their Apply, and gives them shared access to
// settings, window broadcasts and the duplicates tab. A notification marks a page changed, either
// in the page's own OnControl or through its MarkedBy list. Apply then runs ApplyChanges only for
// such a page or for one with m_applyUnchanged set. The settings helpers pass straight to the
// product settings and keep no copy of their own.
VL_IMPLEMENT_DYNAMIC(COptionPages, CPropertyPage)

BOOL COptionPages::OnApply() {
    if (!m_modified && !m_applyUnchanged)
        return TRUE;
    // A refused exchange or store returns early, so m_modified stays set and the next Apply tries
    // again.
    if (m_readControlsFirst && !UpdateData(TRUE))
        return FALSE;
    if (!ApplyChanges())
        return FALSE;
    m_modified = 0;
    return CPropertyPage::OnApply();
}

BOOL COptionPages::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LoWord(wParam);
    const int code = static_cast<int16_t>(HiWord(wParam));
    // True from OnControl ends the handling, so a page that takes a change there has to call
    // MarkModified itself.
    if (OnControl(id, code))
        return TRUE;
    for (const Notification &n : m_markedBy)
        if (n.code == code && n.id == id) {
            MarkModified();
            return TRUE;
        }
    return CPropertyPage::OnCommand(wParam, lParam);
}

namespace optset {

namespace product = vl::settings::product;

bool Has(const std::string &section, const std::string &name) {
    return product::GetString(section, name).has_value();
}

int GetInt(const std::string &section, const std::string &name, int def) {
    return product::GetInt(section, name, def);
}

void SetInt(const std::string &section, const std::string &name, int value) {
    product::WriteInt(section, name, value);
}

std::string GetString(const std::string &section, const std::string &name, const std::string &def) {
    return product::GetString(section, name).value_or(def);
}

void SetString(const std::string &section, const std::string &name, const std::string &value) {
    product::WriteString(section, name, value);
}

void Remove(const std::string &section, const std::string &name) {
    product::DeleteValue(section, name);
}

} // namespace optset

void BroadcastOptionMessage(CWnd *fallback, UINT message, WPARAM wParam, LPARAM lParam) {
    CWinApp *app = CWinApp::GetApp();
    CWnd *target = app && app->m_pMainWnd ? app->m_pMainWnd : nullptr;
    if (!target && fallback) {
        // Without a main frame: the top window the sheet was opened from.
        CWnd *w = fallback;
        // Climbs by parent, else by owner; the limit of 64 steps ends the walk even if the
        // windows' links form a ring.
        for (int hops = 0; hops < 64; ++hops) {
            CWnd *up = w->GetParent() ? w->GetParent() : w->GetOwner();
            if (!up || up == w)
                break;
            w = up;
        }
        target = w;
    }
    if (target)
        target->SendMessageToDescendants(message, wParam, lParam, TRUE);
}

void SetDuplicatesTabHooks(DuplicatesTabHooks hooks) {
    ProcessHook<DuplicatesTabHooks>::Set(std::move(hooks));
}

const DuplicatesTabHooks &GetDuplicatesTabHooks() {
    return ProcessHook<DuplicatesTabHooks>::Get();
}
