// The add-in's subscription to the word processor's application events: documents opened,
// closed, saved and switched, and the word processor quitting. One sink per process, hooked
// when start-up is complete and unhooked when shut-down begins; the reactions live in
// CApplicationEventSink, whatever the host's event source is.
//
// Every reaction runs on the user-interface thread; an exception a reaction raises is
// swallowed (an event handler must not fail the host's own action) and shows nothing.
#pragma once

#include "WordModel.h"

#include <functional>
#include <memory>

namespace penroost {

// What the add-in does on the events. The default reactions call the hooks given; a hook
// left empty does nothing.
class CApplicationEventSink {
public:
    struct Hooks {
        // Empties the document cache (on quit).
        std::function<void()> clearDocumentCache;
        // Drops the entries of closed documents, reports them to the library program and
        // resumes or pauses background formatting for the active document.
        std::function<void()> updateDocumentCache;
        // Whether the user wants the desktop program to quit with the word processor.
        std::function<bool()> shutDownLibraryProgram;
        // Asks the running desktop program to exit (nothing when it is not running).
        std::function<void()> requestLibraryExit;
        // A document opened, about to close or about to be saved (the reformatting tasks).
        std::function<void(wordproc::Document &)> documentOpened, documentClosing, documentSaving;
    };
    explicit CApplicationEventSink(Hooks hooks) : m_hooks(std::move(hooks)) {}
    virtual ~CApplicationEventSink() = default;

    virtual void OnQuit();
    virtual void OnDocumentChange();
    virtual void OnDocumentOpen(wordproc::Document &doc);
    virtual void OnDocumentBeforeClose(wordproc::Document &doc);
    virtual void OnDocumentBeforeSave(wordproc::Document &doc);

private:
    Hooks m_hooks;
};

// Connects the sink to the Application's events; nothing when a sink is already connected
// (the new one is dropped) or there is no Application.
void AdviseApplicationEvents(const std::shared_ptr<wordproc::Application> &app,
                             std::unique_ptr<CApplicationEventSink> sink);
// Disconnects and releases the connected sink, if any.
void UnadviseApplicationEvents();
bool ApplicationEventsConnected();
// What the host's Quit event does (DocumentEvents::Quit), for a host that tells it apart from
// its listeners: the sink's OnQuit, then the sink unhooks itself from the host (it stays held
// until UnadviseApplicationEvents).
void FireApplicationQuit();

} // namespace penroost
