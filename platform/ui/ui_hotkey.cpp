// The hot-key control.
#include "ui_hotkey.h"

#include "VlNameTable.h"

#include <map>

VL_IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

namespace {

// Names of the keys that are not a letter, a digit or a function key.
const std::map<WORD, const char *> &KeyNames() {
    static const std::map<WORD, const char *> names = {
        {0x03, "Break"},      {0x08, "Backspace"}, {0x09, "Tab"},       {0x0D, "Enter"},     {0x13, "Pause"},
        {0x14, "Caps Lock"},  {0x1B, "Esc"},       {0x20, "Space"},     {0x21, "Page Up"},   {0x22, "Page Down"},
        {0x23, "End"},        {0x24, "Home"},      {0x25, "Left"},      {0x26, "Up"},        {0x27, "Right"},
        {0x28, "Down"},       {0x2C, "Print Screen"}, {0x2D, "Insert"}, {0x2E, "Delete"},    {0x2F, "Help"},
        {0x6A, "Num *"},      {0x6B, "Num +"},     {0x6D, "Num -"},     {0x6E, "Num Del"},   {0x6F, "Num /"},
        {0x90, "Num Lock"},   {0x91, "Scroll Lock"}, {0xBA, ";"},       {0xBB, "="},         {0xBC, ","},
        {0xBD, "-"},          {0xBE, "."},         {0xBF, "/"},         {0xC0, "`"},         {0xDB, "["},
        {0xDC, "\\"},         {0xDD, "]"},         {0xDE, "'"},
    };
    return names;
}

// How a key's name starts for each modifier held with it.
constexpr vl::os::NamedValue<WORD> kModifierNames[] = {
    {HOTKEYF_CONTROL, "Ctrl+"},
    {HOTKEYF_SHIFT, "Shift+"},
    {HOTKEYF_ALT, "Alt+"},
};

bool IsModifierKey(UINT vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

// The rule bit of a combination of modifier flags.
WORD CombinationBit(WORD flags) {
    const bool s = flags & HOTKEYF_SHIFT, c = flags & HOTKEYF_CONTROL, a = flags & HOTKEYF_ALT;
    if (s && c && a)
        return HKCOMB_SCA;
    if (c && a)
        return HKCOMB_CA;
    if (s && a)
        return HKCOMB_SA;
    if (s && c)
        return HKCOMB_SC;
    if (a)
        return HKCOMB_A;
    if (c)
        return HKCOMB_C;
    if (s)
        return HKCOMB_S;
    return HKCOMB_NONE;
}

} // namespace

std::string UiHotKeyName(WORD vk, WORD flags) {
    if (vk == 0)
        return {};
    std::string text = vl::os::FlagNames(kModifierNames, flags);
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        text += static_cast<char>(vk);
    else if (vk >= VK_F1 && vk < VK_F1 + 24)
        text += "F" + std::to_string(vk - VK_F1 + 1);
    else if (vk >= 0x60 && vk <= 0x69)
        text += "Num " + std::to_string(vk - 0x60);
    else if (auto it = KeyNames().find(vk); it != KeyNames().end())
        text += it->second;
    else
        text += "#" + std::to_string(vk);
    return text;
}

void CHotKeyCtrl::SetHotKey(WORD vk, WORD flags) {
    Show(vk, vk == 0 ? 0 : flags);
}

void CHotKeyCtrl::Show(WORD vk, WORD flags) {
    m_vk = vk;
    m_flags = flags;
    SetWindowText(UiHotKeyName(vk, flags));
    NotifyPeer(UiPeerChange::Content);
}

void CHotKeyCtrl::UserPressKey(UINT vk, UINT mods) {
    if (!IsWindowEnabled() || IsModifierKey(vk) || vk == 0 || vk > 0xFF)
        return;
    WORD flags = 0;
    flags |= (mods & UI_MOD_SHIFT) ? HOTKEYF_SHIFT : 0;
    flags |= (mods & UI_MOD_CONTROL) ? HOTKEYF_CONTROL : 0;
    flags |= (mods & UI_MOD_ALT) ? HOTKEYF_ALT : 0;
    WORD key = static_cast<WORD>(vk);
    if (flags == 0 && (vk == VK_BACK || vk == VK_DELETE)) {
        key = 0; // the person takes the combination away
    } else if (m_invalid & CombinationBit(flags)) {
        flags = m_replacement & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    }
    if (key == m_vk && flags == m_flags)
        return;
    Show(key, key == 0 ? 0 : flags);
    NotifyParent(EN_CHANGE);
}

void CHotKeyCtrl::OnKeyDown(UINT vk, UINT, UINT) {
    UserPressKey(vk, UiContext::Get().Modifiers());
}

void CHotKeyCtrl::DumpState(std::string &out) const {
    out += " hotkey=" + (m_vk ? GetHotKeyName() : std::string("none"));
}
