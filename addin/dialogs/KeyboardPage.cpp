#include "KeyboardPage.h"

#include "VlCodePage.h"

#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"

#include <cctype>

namespace penroost {

namespace {

constexpr uint16_t kF1 = 0x70, kF16 = 0x7F;

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

bool EqualNoCase(const std::string &a, const char *b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == 0;
}

} // namespace

uint16_t HotKeyFlagsFromModifiers(uint16_t modifiers) {
    uint16_t flags = 0;
    flags |= (modifiers & kModControl) ? kHotKeyControl : 0;
    flags |= (modifiers & kModShift) ? kHotKeyShift : 0;
    flags |= (modifiers & kModAlt) ? kHotKeyAlt : 0;
    flags |= (modifiers & kModExtended) ? kHotKeyExtended : 0;
    return flags;
}

uint16_t ModifiersFromHotKeyFlags(uint16_t flags) {
    uint16_t modifiers = 0;
    modifiers |= (flags & kHotKeyControl) ? kModControl : 0;
    modifiers |= (flags & kHotKeyShift) ? kModShift : 0;
    modifiers |= (flags & kHotKeyAlt) ? kModAlt : 0;
    modifiers |= (flags & kHotKeyExtended) ? kModExtended : 0;
    return modifiers;
}

std::string HotKeyText(uint16_t key, uint16_t modifiers) {
    if (key == 0)
        return {};
    std::string text;
    if (modifiers & kModControl)
        text += "Ctrl+";
    if (modifiers & kModShift)
        text += "Shift+";
    if (modifiers & kModAlt)
        text += "Alt+";
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        text += static_cast<char>(key);
    else if (key >= kF1 && key <= kF16)
        text += "F" + std::to_string(key - kF1 + 1);
    else
        text += "#" + std::to_string(key);
    return text;
}

bool ParseHotKey(const std::string &text, uint16_t &key, uint16_t &modifiers) {
    key = 0;
    modifiers = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t plus = text.find('+', start);
        // A trailing "+" is the plus key itself, not a separator.
        if (plus == text.size() - 1 && plus == start)
            plus = std::string::npos;
        std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        while (!part.empty() && part.front() == ' ')
            part.erase(0, 1);
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        const bool last = plus == std::string::npos;
        if (!last) {
            if (EqualNoCase(part, "Ctrl") || EqualNoCase(part, "Control"))
                modifiers |= kModControl;
            else if (EqualNoCase(part, "Shift"))
                modifiers |= kModShift;
            else if (EqualNoCase(part, "Alt"))
                modifiers |= kModAlt;
            else
                return false;
            start = plus + 1;
            continue;
        }
        if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]))) {
            key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(part[0])));
        } else if (part.size() >= 2 && (part[0] == 'F' || part[0] == 'f') &&
                   part.find_first_not_of("0123456789", 1) == std::string::npos && part.size() <= 3) {
            const int n = std::stoi(part.substr(1));
            if (n < 1 || n > 16)
                return false;
            key = static_cast<uint16_t>(kF1 + n - 1);
        } else if (part.size() >= 2 && part[0] == '#' &&
                   part.find_first_not_of("0123456789", 1) == std::string::npos && part.size() <= 4) {
            const int n = std::stoi(part.substr(1));
            if (n < 1 || n > 254)
                return false;
            key = static_cast<uint16_t>(n);
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// ---- CShortcutEdit ------------------------------------------------------------------------

void CShortcutEdit::SetHotKey(uint16_t key, uint16_t flags) {
    SetWindowText(HotKeyText(key, ModifiersFromHotKeyFlags(flags)));
}

void CShortcutEdit::GetHotKey(uint16_t &key, uint16_t &flags) const {
    uint16_t modifiers = 0;
    if (!ParseHotKey(GetWindowText(), key, modifiers)) {
        key = 0;
        flags = 0;
        return;
    }
    if (m_altWhenPlain && (modifiers & (kModControl | kModShift | kModAlt)) == 0)
        modifiers |= kModAlt;
    flags = HotKeyFlagsFromModifiers(modifiers);
}

void CShortcutEdit::PressKey(uint16_t key, uint16_t flags) {
    if (m_altWhenPlain && (flags & (kHotKeyControl | kHotKeyShift | kHotKeyAlt)) == 0)
        flags |= kHotKeyAlt;
    SetHotKey(key, flags);
}

// ---- CKeyboardPrefsPage -------------------------------------------------------------------

void CKeyboardPrefsPage::RegisterTemplate() {
    if (UiDialogTemplates::Instance().Find(kTemplateId))
        return;
    UiDlgTemplate tpl;
    tpl.id = kTemplateId;
    tpl.caption = "Keyboard";
    tpl.cx = 260;
    tpl.cy = 190;
    tpl.fontFace = "MS Shell Dlg";
    tpl.style = WS_CHILD | WS_CAPTION;
    tpl.Add(UiControlKind::Static, 0xFFFF, "C&ommands:", 7, 7, 110, 8)
        .Add(UiControlKind::ListBox, kCommandsId, "", 7, 18, 118, 106, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
        .Add(UiControlKind::Static, 0xFFFF, "Press &new shortcut key:", 133, 7, 120, 8)
        .Add(UiControlKind::Edit, kNewKeyId, "", 133, 18, 120, 13, ES_AUTOHSCROLL | WS_TABSTOP)
        .Add(UiControlKind::Static, 0xFFFF, "Current shortcut key:", 133, 37, 120, 8)
        .Add(UiControlKind::Edit, kCurrentKeyId, "", 133, 48, 120, 13, WS_DISABLED)
        .Add(UiControlKind::GroupBox, 0xFFFF, "Currently assigned to", 133, 66, 120, 26)
        .Add(UiControlKind::Static, kAssignedToId, "", 139, 77, 110, 10)
        .Add(UiControlKind::PushButton, kAssignId, "&Assign", 133, 100, 38, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kRemoveId, "&Remove", 174, 100, 38, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kResetAllId, "Re&set All", 215, 100, 38, 14, WS_TABSTOP)
        .Add(UiControlKind::GroupBox, 0xFFFF, "Description", 7, 130, 246, 53)
        .Add(UiControlKind::Static, kDescriptionId, "", 13, 142, 234, 36);
    UiDialogTemplates::Instance().Register(tpl);
}

CKeyboardPrefsPage::CKeyboardPrefsPage() : CPropertyPage(kTemplateId) {
    RegisterTemplate();
    MapNotify(kCommandsId, LBN_SELCHANGE, [this] { ShowSelection(); });
    MapNotify(kNewKeyId, EN_CHANGE, [this] { OnNewKeyChanged(); });
    MapCommand(kAssignId, [this] { OnAssign(); });
    MapCommand(kRemoveId, [this] { OnRemove(); });
    MapCommand(kResetAllId, [this] { OnResetAll(); });
}

BOOL CKeyboardPrefsPage::OnInitDialog() {
    m_newKey.SubclassDlgItem(kNewKeyId, this);
    m_newKey.m_altWhenPlain = true;
    m_currentKey.SubclassDlgItem(kCurrentKeyId, this);
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kCommandsId))) {
        list->ResetContent();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].displayName.empty())
                continue;
            const int row = list->AddString(Utf8(m_entries[i].displayName));
            list->SetItemData(row, i);
        }
        list->SetCurSel(0);
    }
    ShowSelection();
    return CPropertyPage::OnInitDialog();
}

KeyCommandEntry *CKeyboardPrefsPage::Selected() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(kCommandsId));
    if (!list || list->GetCurSel() < 0)
        return nullptr;
    const std::uintptr_t index = list->GetItemData(list->GetCurSel());
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

void CKeyboardPrefsPage::ShowSelection() {
    const KeyCommandEntry *entry = Selected();
    m_showing = true;
    SetDlgItemText(kDescriptionId, entry ? Utf8(entry->description) : std::string());
    SetDlgItemText(kAssignedToId, {});
    if (entry)
        m_currentKey.SetHotKey(entry->key, HotKeyFlagsFromModifiers(entry->modifiers));
    else
        m_currentKey.SetWindowText({});
    m_newKey.SetWindowText({});
    m_showing = false;
}

bool CKeyboardPrefsPage::FocusInNewKey() const {
    return GetFocus() == &m_newKey;
}

void CKeyboardPrefsPage::OnAssign() {
    if (FocusInNewKey())
        return;
    KeyCommandEntry *entry = Selected();
    if (!entry)
        return;
    uint16_t key = 0, flags = 0;
    m_newKey.GetHotKey(key, flags);
    const uint16_t modifiers = ModifiersFromHotKeyFlags(flags);
    if (!entry->displayName.empty())
        for (KeyCommandEntry &other : m_entries)
            if (!other.macroName.empty() && other.key == key && other.modifiers == modifiers)
                other.key = other.modifiers = other.reserved = 0;
    entry->key = key;
    entry->modifiers = modifiers;
    entry->reserved = 0;
    ShowSelection();
}

void CKeyboardPrefsPage::OnRemove() {
    if (FocusInNewKey())
        return;
    if (KeyCommandEntry *entry = Selected())
        entry->key = entry->modifiers = entry->reserved = 0;
    ShowSelection();
}

void CKeyboardPrefsPage::OnResetAll() {
    if (FocusInNewKey())
        return;
    for (KeyCommandEntry &entry : m_entries) {
        entry.key = entry.defaultKey;
        entry.modifiers = entry.defaultModifiers;
        entry.reserved = entry.defaultReserved;
    }
    ShowSelection();
}

void CKeyboardPrefsPage::OnNewKeyChanged() {
    if (m_showing)
        return;
    uint16_t key = 0, flags = 0;
    m_newKey.GetHotKey(key, flags);
    const uint16_t modifiers = ModifiersFromHotKeyFlags(flags);
    const uint16_t plain = modifiers & (kModControl | kModShift | kModAlt);
    std::optional<std::u16string> command;
    const bool ask = key != 0 && (plain != 0 || (key >= kF1 && key <= kF16));
    if (ask && m_lookupWordCommand) {
        int code = key;
        code += (modifiers & kModAlt) ? 1024 : 0;
        code += (modifiers & kModControl) ? 512 : 0;
        code += (modifiers & kModShift) ? 256 : 0;
        command = m_lookupWordCommand(code);
    }
    std::string shown;
    if (command && !command->empty()) {
        shown = Utf8(*command);
        for (const KeyCommandEntry &entry : m_entries)
            if (entry.macroName == *command) {
                shown = Utf8(entry.displayName);
                break;
            }
    } else if (key != 0 || modifiers != 0) {
        for (const KeyCommandEntry &entry : m_entries)
            if (!entry.macroName.empty() && entry.key == key && entry.modifiers == modifiers && entry.reserved == 0) {
                shown = Utf8(entry.displayName);
                break;
            }
    }
    SetDlgItemText(kAssignedToId, shown);
}

} // namespace penroost
