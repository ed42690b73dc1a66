#include "KeyboardPage.h"

#include "DialogTemplates.h"
#include "VlCodePage.h"

#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"

namespace penroost {

namespace {

constexpr uint16_t kF1 = 0x70, kF16 = 0x7F;

// Each modifier of a stored shortcut with the hot-key control's flag for it.
struct ModifierFlag {
    uint16_t modifier, flag;
};
constexpr ModifierFlag kModifierFlags[] = {{kModControl, HOTKEYF_CONTROL},
                                           {kModShift, HOTKEYF_SHIFT},
                                           {kModAlt, HOTKEYF_ALT},
                                           {kModExtended, HOTKEYF_EXT}};

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

} // namespace

uint16_t HotKeyFlagsFromModifiers(uint16_t modifiers) {
    uint16_t flags = 0;
    for (const ModifierFlag &m : kModifierFlags)
        flags |= (modifiers & m.modifier) ? m.flag : 0;
    return flags;
}

uint16_t ModifiersFromHotKeyFlags(uint16_t flags) {
    uint16_t modifiers = 0;
    for (const ModifierFlag &m : kModifierFlags)
        modifiers |= (flags & m.flag) ? m.modifier : 0;
    return modifiers;
}

std::string HotKeyText(uint16_t key, uint16_t modifiers) {
    return UiHotKeyName(key, HotKeyFlagsFromModifiers(modifiers));
}

// ---- CKeyboardPrefsPage -------------------------------------------------------------------

void CKeyboardPrefsPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Keyboard", 260, 190);
        tpl.Add(UiControlKind::Static, 0xFFFF, "C&ommands:", 7, 7, 110, 8)
            .Add(UiControlKind::ListBox, kCommandsId, "", 7, 18, 118, 106,
                 LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Press &new shortcut key:", 133, 7, 120, 8)
            .Add(UiControlKind::HotKey, kNewKeyId, "", 133, 18, 120, 13, WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Current shortcut key:", 133, 37, 120, 8)
            .Add(UiControlKind::HotKey, kCurrentKeyId, "", 133, 48, 120, 13, WS_DISABLED)
            .Add(UiControlKind::GroupBox, 0xFFFF, "Currently assigned to", 133, 66, 120, 26)
            .Add(UiControlKind::Static, kAssignedToId, "", 139, 77, 110, 10)
            .Add(UiControlKind::PushButton, kAssignId, "&Assign", 133, 100, 38, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kRemoveId, "&Remove", 174, 100, 38, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kResetAllId, "Re&set All", 215, 100, 38, 14, WS_TABSTOP)
            .Add(UiControlKind::GroupBox, 0xFFFF, "Description", 7, 130, 246, 53)
            .Add(UiControlKind::Static, kDescriptionId, "", 13, 142, 234, 36);
        return tpl;
    });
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
    m_newKey.SetRules(HKCOMB_NONE, HOTKEYF_ALT); // a plain key stands for Alt plus the key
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
        m_currentKey.SetHotKey(0, 0);
    m_newKey.SetHotKey(0, 0);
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
            if (!entry.macroName.empty() && entry.key == key && entry.modifiers == modifiers &&
                entry.reserved == 0) {
                shown = Utf8(entry.displayName);
                break;
            }
    }
    SetDlgItemText(kAssignedToId, shown);
}

} // namespace penroost
