// Menus, menu resources and popup tracking.
#include "ui_menu.h"

#include "ui_context.h"
#include "ui_window.h"

CMenu &CMenu::operator=(const CMenu &other) {
    if (this == &other)
        return *this;
    m_items.clear();
    m_windowList = other.m_windowList;
    for (const Item &i : other.m_items) {
        Item copy{i.id, i.text, i.flags, nullptr};
        if (i.popup)
            copy.popup = std::make_unique<CMenu>(*i.popup);
        m_items.push_back(std::move(copy));
    }
    return *this;
}

BOOL CMenu::LoadMenu(UINT resourceId) {
    const CMenu *res = UiMenuTemplates::Instance().Find(resourceId);
    if (!res)
        return FALSE;
    *this = *res;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const std::string &text) {
    m_items.push_back(Item{id, text, flags, nullptr});
    return TRUE;
}

BOOL CMenu::AppendPopup(const std::string &text, CMenu popup) {
    m_items.push_back(Item{0xFFFFFFFF, text, MF_POPUP, std::make_unique<CMenu>(std::move(popup))});
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT id, const std::string &text) {
    size_t pos = position > m_items.size() ? m_items.size() : position;
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(pos),
                   Item{id, text, flags & ~MF_BYPOSITION, nullptr});
    return TRUE;
}

CMenu::Item *CMenu::Find(UINT item, UINT flags) {
    if (flags & MF_BYPOSITION)
        return item < m_items.size() ? &m_items[item] : nullptr;
    for (Item &i : m_items) {
        if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item)
            return &i;
        if (i.popup)
            if (Item *sub = i.popup->Find(item, flags))
                return sub;
    }
    return nullptr;
}

const CMenu::Item *CMenu::Find(UINT item, UINT flags) const {
    return const_cast<CMenu *>(this)->Find(item, flags);
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        if (item >= m_items.size())
            return FALSE;
        m_items.erase(m_items.begin() + item);
        return TRUE;
    }
    for (size_t k = 0; k < m_items.size(); ++k) {
        Item &i = m_items[k];
        if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(k));
            return TRUE;
        }
        if (i.popup && i.popup->DeleteMenu(item, flags))
            return TRUE;
    }
    return FALSE;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT newId, const std::string &text) {
    Item *i = Find(item, flags);
    if (!i)
        return FALSE;
    i->id = newId;
    i->text = text;
    i->flags = flags & ~MF_BYPOSITION;
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    Item *i = Find(item, flags);
    if (!i)
        return 0xFFFFFFFF;
    UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    Item *i = Find(item, flags);
    if (!i)
        return 0xFFFFFFFF;
    UINT old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const Item *i = Find(item, flags);
    return i ? i->flags : 0xFFFFFFFF;
}

UINT CMenu::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount())
        return 0xFFFFFFFF;
    const Item &i = m_items[static_cast<size_t>(pos)];
    return i.popup ? 0xFFFFFFFF : (i.flags & MF_SEPARATOR) ? 0 : i.id;
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
    const Item *i = Find(item, flags);
    return i ? i->text : std::string();
}

CMenu *CMenu::GetSubMenu(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount())
        return nullptr;
    return m_items[static_cast<size_t>(pos)].popup.get();
}

void CMenu::UpdateItems(CCmdTarget &route) {
    if (m_windowList)
        if (auto *wnd = DynamicDowncast<CWnd>(&route))
            wnd->UpdateWindowList(*this);
    for (Item &i : m_items) {
        if (i.popup) {
            i.popup->UpdateItems(route);
            continue;
        }
        if (i.flags & MF_SEPARATOR)
            continue;
        UiCommandState st = route.QueryCommandState(i.id);
        i.flags = (i.flags & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (st.enabled ? 0 : MF_GRAYED) |
                  (st.check ? MF_CHECKED : 0);
        if (st.textSet)
            i.text = st.text;
    }
}

UINT CMenu::TrackPopupMenu(UINT flags, int, int, CWnd *owner) {
    if (owner && owner->IsFrameWnd())
        UpdateItems(*owner);
    UINT chosen = UiContext::Get().Prompts().TrackMenu(*this, owner ? owner->GetSafeHwnd() : 0);
    if (chosen) {
        const Item *i = Find(chosen, MF_BYCOMMAND);
        if (!i || (i->flags & (MF_GRAYED | MF_DISABLED))) {
            UiContext::Get().Log("menu choice " + std::to_string(chosen) + " is not an enabled item");
            return 0;
        }
    }
    if (chosen && owner && !(flags & TPM_RETURNCMD))
        owner->SendMessage(WM_COMMAND, chosen, 0);
    return chosen;
}

UiMenuTemplates &UiMenuTemplates::Instance() {
    static UiMenuTemplates reg;
    return reg;
}

const CMenu *UiMenuTemplates::Find(UINT id) const {
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : &it->second;
}

void UiMenuTemplates::SetShownMenu(HWND frame, const CMenu *menu) {
    if (menu)
        m_shown[frame] = menu;
    else
        m_shown.erase(frame);
}

const CMenu *UiMenuTemplates::ShownMenu(HWND frame) const {
    auto it = m_shown.find(frame);
    return it == m_shown.end() ? nullptr : it->second;
}
