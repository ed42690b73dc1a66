// The add-in inside Writer: one per office process, started on the office's main thread
// the first time it is needed (the office's start, or the first command). Starting attaches
// the Writer host to the office's own component context, brings up the window layer's Qt
// backend when a screen is there (making the QApplication when none exists), connects the
// add-in's connection object as the word processor would (OnConnection, OnStartupComplete,
// the ribbon loaded) and delivers Writer's document events to it. Commands arrive as
// "vnd.vellicor.penroost:<control id>" and run through the ribbon's OnButtonPressed with the
// control's id and tag. The office's termination shuts the add-in down.
//
// Thread: the office's main thread only.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <memory>
#include <string>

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
    bool Run(const std::string &url, std::string &error);
    // Disconnects the add-in (the office is ending).
    void Stop();

private:
    WriterAddin();
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace penroost
