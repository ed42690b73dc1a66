// The add-in inside Writer: one per office process, started on the office's main thread
// the first time it is needed (the office's start, or the first command). Starting attaches
// the Writer host to the office's own component context, brings up the window layer's Qt
// backend when a screen is there (making the QApplication when none exists), connects the
// add-in's connection object as the word processor would (OnConnection, OnStartupComplete,
// the ribbon loaded) and delivers Writer's document events to it. Commands arrive as
// "vnd.vellicor.penroost:<control id>" and run through the ribbon's OnButtonPressed with the
// control's id and tag; the style drop-down's choice runs OnSelectStyle. The commands Writer
// offers beyond the ribbon (its context menu's, Instant Formatting) run their export of the
// active family; Exclude Author and Exclude Year show enabled and pressed as the last Update
// Edit Citations left them. What the menu and
// toolbar show of a command (enabled, the drop-down's items) is asked of the ribbon's
// call-backs; whenever the add-in invalidates its ribbon, the refresh hook is told which
// control (empty: all). The office's termination shuts the add-in down.
//
// Thread: the office's main thread only.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "CommandStatus.h"
#include "WriterMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace penroost {

class WriterAddin {
public:
    static WriterAddin &Get();

    // Starts the add-in once; false with the reason when it cannot (it is tried again on the
    // next call then).
    bool Start(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context,
               std::string &error);
    bool Started() const;
    // Runs the command a URL names; false with the reason for a URL that names no command of
    // the ribbon, or a command that failed (the user has been told then).
    // `choice` is the style drop-down's chosen item (its label).
    bool Run(const std::string &url, std::string &error, const std::string &choice = {});
    // What a command URL shows now (disabled while the add-in has not started).
    CommandStatus Status(const std::string &url);
    // The add-in's entries of Writer's context menu of the text at the insertion point; the
    // exclude entries' states are brought in step with the citation there first (the
    // active family's Update Edit Citations command). None before the start.
    std::vector<WriterMenuEntry> ContextMenu();
    // Told the ribbon control id to show again (empty: every control).
    void SetRefresh(std::function<void(const std::string &controlId)> refresh);
    // Disconnects the add-in (the office is ending).
    void Stop();

private:
    WriterAddin();
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace penroost
