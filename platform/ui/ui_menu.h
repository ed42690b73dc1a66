// Menus: items with command ids, texts and states, popups within popups, menu
// resources registered by id (the resource script's menus), the update pass that
// asks a frame's command route for each item's state, and popup tracking, where the
// person's choice comes from the prompt provider.
//
// Ownership: a menu owns its popups; LoadMenu copies the registered resource.
// Thread: user-interface thread.
#pragma once

#include "ui_cmdtarget.h"
#include "ui_codes.h"
#include "ui_types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;

class CMenu {
public:
    struct Item {
        UINT id = 0;
        std::string text;
        UINT flags = 0;
        std::unique_ptr<CMenu> popup;
    };

    CMenu() = default;
    CMenu(const CMenu &other) { *this = other; }
    CMenu &operator=(const CMenu &other);
    CMenu(CMenu &&) = default;
    CMenu &operator=(CMenu &&) = default;

    // A copy of the registered menu resource; FALSE when none has this id.
    BOOL LoadMenu(UINT resourceId);
    BOOL AppendMenu(UINT flags, UINT id = 0, const std::string &text = {});
    BOOL AppendPopup(const std::string &text, CMenu popup);
    BOOL InsertMenu(UINT position, UINT flags, UINT id, const std::string &text);
    BOOL DeleteMenu(UINT item, UINT flags);
    BOOL ModifyMenu(UINT item, UINT flags, UINT newId, const std::string &text);
    // Return the previous state, or -1 (0xFFFFFFFF) when the item does not exist.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // The command id at a position: 0 for a separator, -1 (0xFFFFFFFF) for a popup.
    UINT GetMenuItemID(int pos) const;
    std::string GetMenuString(UINT item, UINT flags) const;
    CMenu *GetSubMenu(int pos) const;
    const std::vector<Item> &Items() const { return m_items; }

    // Marks the popup an MDI frame keeps its list of open windows in (the Window menu).
    void SetWindowListMenu(bool on = true) { m_windowList = on; }
    bool IsWindowListMenu() const { return m_windowList; }

    // Asks the route for each command item's state (enabled, checked, text); a window
    // list popup first gets the route's current list when the route is an MDI frame.
    void UpdateItems(CCmdTarget &route);
    // Shows the menu; the person's choice comes from the prompt provider. A frame
    // owner first updates the items through its command route. The chosen command is
    // sent to the owner unless TPM_RETURNCMD; returns the command id, 0 for none.
    UINT TrackPopupMenu(UINT flags, int x, int y, CWnd *owner);

private:
    Item *Find(UINT item, UINT flags);
    const Item *Find(UINT item, UINT flags) const;
    std::vector<Item> m_items;
    bool m_windowList = false;
};

class UiMenuTemplates {
public:
    static UiMenuTemplates &Instance();
    void Register(UINT id, CMenu menu) { m_menus[id] = std::move(menu); }
    const CMenu *Find(UINT id) const;
    // The menu a screen shows for a frame window in place of its resource's, when the
    // frame edits its own copy (plug-in commands in place of their placeholder); null
    // removes it. Kept by handle, which is never reused, so an entry a frame left
    // behind matches no later window; the frame clears it before it goes.
    void SetShownMenu(HWND frame, const CMenu *menu);
    const CMenu *ShownMenu(HWND frame) const;

private:
    std::map<UINT, CMenu> m_menus;
    std::map<HWND, const CMenu *> m_shown;
};
