// The "Keyboard" page of the preference sheet: a shortcut for each add-in command, taken
// away, or all returned to their defaults, and which command a typed combination runs now.
// The preferences command fills the entries from the key-command preferences before the
// sheet opens and reads them back after OK; the page itself stores nothing.
//
// The shortcut fields are hot-key controls: the new one takes the combination a person
// presses ("Ctrl+Shift+F"), a key without a modifier becoming Alt plus that key.
//
// Thread: user-interface thread.
#pragma once

#include "ui_hotkey.h"
#include "ui_propsheet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace penroost {

// The page's modifier word.
inline constexpr uint16_t kModControl = 0x100, kModShift = 0x200, kModAlt = 0x400, kModExtended = 0x800;
// The modifier word and the hot-key control's flags (HOTKEYF_...).
uint16_t HotKeyFlagsFromModifiers(uint16_t modifiers);
uint16_t ModifiersFromHotKeyFlags(uint16_t flags);
// "Ctrl+Shift+F", "Alt+F5", empty for no key; modifiers in the page's modifier word.
std::string HotKeyText(uint16_t key, uint16_t modifiers);

struct KeyCommandEntry {
    uint16_t key = 0, modifiers = 0, reserved = 0;
    uint16_t defaultKey = 0, defaultModifiers = 0, defaultReserved = 0;
    std::u16string macroName, displayName, description;
};

class CKeyboardPrefsPage : public CPropertyPage {
public:
    enum : UINT {
        kTemplateId = 5008,
        kCommandsId = 5025,
        kNewKeyId = 5078,
        kCurrentKeyId = 5074,
        kAssignedToId = 5084,
        kDescriptionId = 5075,
        kAssignId = 5032,
        kRemoveId = 5044,
        kResetAllId = 5033,
    };

    CKeyboardPrefsPage();
    static void RegisterTemplate();
    BOOL OnInitDialog() override;

    std::vector<KeyCommandEntry> m_entries;
    // Which command of the word processor a key code runs (Alt 1024, Control 512, Shift 256
    // added to the key); none when it runs none. Unset: nothing is asked.
    std::function<std::optional<std::u16string>(int wordKeyCode)> m_lookupWordCommand;

private:
    KeyCommandEntry *Selected();
    void ShowSelection();
    void OnAssign();
    void OnRemove();
    void OnResetAll();
    void OnNewKeyChanged();
    bool FocusInNewKey() const;

    CHotKeyCtrl m_newKey, m_currentKey;
    bool m_showing = false;
};

} // namespace penroost
