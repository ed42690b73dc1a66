// Command maps and the update query that decides what a menu item shows.
#include "ui_cmdtarget.h"

// Looks up handlers for commands, updates and notifications, and combines the answers into the
// state of a menu item. OnCmdMsg is the virtual entry that a derived class can widen to further
// targets; here it searches only this object's maps. QueryCommandState and ExecuteCommand go
// through it, so they follow the same route.
VL_IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::DispatchOwnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (!pCmdUI)
            return FALSE;
        UpdateHandler *fn = nullptr;
        if (auto it = m_updates.find(nID); it != m_updates.end())
            fn = &it->second;
        else
            // Later registrations (a derived class's) win over earlier ones.
            for (auto r = m_updateRanges.rbegin(); r != m_updateRanges.rend(); ++r)
                if (nID >= r->first && nID <= r->last) {
                    fn = &r->fn;
                    break;
                }
        if (!fn)
            return FALSE;
        pCmdUI->m_continueRouting = false;
        (*fn)(pCmdUI);
        // A handler that asks to continue counts as not having handled the update, so the caller
        // can try another target; the flag is cleared for that next try.
        if (pCmdUI->m_continueRouting) {
            pCmdUI->m_continueRouting = false;
            return FALSE;
        }
        return TRUE;
    }
    if (nCode == CN_COMMAND) {
        if (auto it = m_commands.find(nID); it != m_commands.end()) {
            // With pHasHandler set the call only reports that a handler exists and runs nothing,
            // which lets a state query look for commands without side effects.
            if (pHasHandler)
                *pHasHandler = true;
            else
                it->second();
            return TRUE;
        }
        // Searched backwards as for updates: with 100 to 199 registered first and 150 to 160
        // later, id 155 goes to the later range. An exact id has already won above.
        for (auto r = m_commandRanges.rbegin(); r != m_commandRanges.rend(); ++r)
            if (nID >= r->first && nID <= r->last) {
                if (pHasHandler)
                    *pHasHandler = true;
                else
                    r->fn(nID);
                return TRUE;
            }
    }
    if (auto it = m_notifies.find({nID, nCode}); it != m_notifies.end()) {
        if (pHasHandler)
            *pHasHandler = true;
        else
            it->second();
        return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    return DispatchOwnCmdMsg(nID, nCode, pCmdUI, pHasHandler);
}

UiCommandState CCmdTarget::QueryCommandState(UINT nID) {
    UiCommandState st;
    CCmdUI ui(nID);
    if (OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) {
        st.updateHandled = true;
        bool has = false;
        OnCmdMsg(nID, CN_COMMAND, nullptr, &has);
        // An update handler that never calls Enable leaves the item as its command
        // handler decides: enabled when one exists.
        st.enabled = ui.m_enableSet ? ui.m_enabled : has;
        st.check = ui.m_check;
        st.radio = ui.m_radio;
        st.text = ui.m_text;
        st.textSet = ui.m_textSet;
        return st;
    }
    bool has = false;
    OnCmdMsg(nID, CN_COMMAND, nullptr, &has);
    st.enabled = has;
    return st;
}

BOOL CCmdTarget::ExecuteCommand(UINT nID) {
    // Runs the update handler first, so a command that it disables is not executed even though a
    // command handler exists.
    if (!QueryCommandState(nID).enabled)
        return FALSE;
    return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}
