// Command targets: objects that handle command ids (menu items, accelerators, tool-bar
// buttons, control notifications) and answer update queries (enabled, checked, text).
// Handlers are registered at construction with MapCommand / MapUpdate / MapNotify; a
// command travels along a route (view, document, child frame, main frame, application)
// until one target handles it.
//
// Contract: handlers run on the user-interface thread. A target without an update
// handler for an id is enabled exactly when some target on the route handles the id
// (see QueryCommandState).
#pragma once

#include "ui_codes.h"
#include "ui_object.h"
#include "ui_types.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The state of one command id as an update handler sets it.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE) {
        m_enabled = on != FALSE;
        m_enableSet = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1) { m_check = check; }
    virtual void SetRadio(BOOL on = TRUE) {
        m_check = on ? 1 : 0;
        m_radio = true;
    }
    virtual void SetText(const std::string &text) {
        m_text = text;
        m_textSet = true;
    }
    // Lets the route go on to the next target after this update handler.
    void ContinueRouting() { m_continueRouting = true; }

    UINT m_nID;
    bool m_enabled = true;
    bool m_enableSet = false;
    int m_check = 0;
    bool m_radio = false;
    std::string m_text;
    bool m_textSet = false;
    bool m_continueRouting = false;
};

// What a menu item or button of this id would show.
struct UiCommandState {
    bool enabled = false;
    int check = 0;
    bool radio = false;
    std::string text;
    bool textSet = false;
    bool updateHandled = false; // an update handler decided
};

class CCmdTarget : public CObject {
    VL_DECLARE_DYNAMIC(CCmdTarget)
public:
    using CommandHandler = std::function<void()>;
    using RangeHandler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI *)>;
    using UpdateRangeHandler = std::function<void(CCmdUI *)>;

    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget &) = delete;
    CCmdTarget &operator=(const CCmdTarget &) = delete;

    void MapCommand(UINT id, CommandHandler fn) { m_commands[id] = std::move(fn); }
    void MapCommandRange(UINT first, UINT last, RangeHandler fn) {
        m_commandRanges.push_back({first, last, std::move(fn)});
    }
    void MapUpdate(UINT id, UpdateHandler fn) { m_updates[id] = std::move(fn); }
    void MapUpdateRange(UINT first, UINT last, UpdateRangeHandler fn) {
        m_updateRanges.push_back({first, last, std::move(fn)});
    }
    // A control notification (code) from the control with this id.
    void MapNotify(UINT id, int code, CommandHandler fn) { m_notifies[{id, code}] = std::move(fn); }

    // Routes a command (CN_COMMAND), a notification (its code) or an update query
    // (CN_UPDATE_COMMAND_UI with pCmdUI). With pHasHandler set, a command is not run:
    // the target only reports whether it would handle it. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler);

    // Asks the route that starts at this target what the command's item shows.
    UiCommandState QueryCommandState(UINT nID);
    // Runs the command along the route when it is enabled; TRUE when it ran.
    BOOL ExecuteCommand(UINT nID);

protected:
    // Only this target's own maps, without routing.
    BOOL DispatchOwnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler);

private:
    template <class F> struct Range {
        UINT first, last;
        F fn;
    };
    std::map<UINT, CommandHandler> m_commands;
    std::vector<Range<RangeHandler>> m_commandRanges;
    std::map<UINT, UpdateHandler> m_updates;
    std::vector<Range<UpdateRangeHandler>> m_updateRanges;
    std::map<std::pair<UINT, int>, CommandHandler> m_notifies;
};
