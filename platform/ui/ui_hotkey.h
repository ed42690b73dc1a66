// The hot-key control: a field that takes one key combination as a person presses it
// (modifiers plus one key) and shows it by name ("Ctrl+Alt+C"). Backspace or Delete
// without a modifier clears it. A rule may replace the modifiers of combinations the
// owner does not accept (a plain letter becoming Alt plus the letter). A person's change
// notifies the parent with EN_CHANGE; SetHotKey notifies nothing.
//
// Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_window.h"

#include <string>

// "Ctrl+Shift+Alt+F5" for a key code and the control's flags; empty for key 0.
std::string UiHotKeyName(WORD vk, WORD flags);

class CHotKeyCtrl : public CWnd {
    VL_DECLARE_CONTROL(CHotKeyCtrl, "msctls_hotkey32")
    void SetHotKey(WORD vk, WORD flags);
    void GetHotKey(WORD &vk, WORD &flags) const {
        vk = m_vk;
        flags = m_flags;
    }
    // Key code in the low byte, flags in the high byte.
    DWORD GetHotKey() const { return static_cast<DWORD>((m_flags << 8) | (m_vk & 0xFF)); }
    std::string GetHotKeyName() const { return UiHotKeyName(m_vk, m_flags); }
    // Combinations in `invalid` (HKCOMB_...) take `replacement` (HOTKEYF_...) as their modifiers.
    void SetRules(WORD invalid, WORD replacement) {
        m_invalid = invalid;
        m_replacement = replacement;
    }
    // A person's key press with the modifiers held (UI_MOD_...), as the key handler takes it.
    void UserPressKey(UINT vk, UINT mods);

    // The dialog keeps Tab, Return and Escape; every other key is the control's.
    BOOL WantsDialogKey(UINT vk) override { return vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE; }
    void DumpState(std::string &out) const override;

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

private:
    void Show(WORD vk, WORD flags);

    WORD m_vk = 0, m_flags = 0;
    WORD m_invalid = 0, m_replacement = 0;
};
