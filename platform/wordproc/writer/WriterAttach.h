// The Writer host from inside the office's own process (an extension's component): the
// Application made from the office's component context, without a socket, and Writer's
// document events delivered to the host's listeners.
//
// Thread: the office's main thread, where its menus, dispatches and events run.
#pragma once

#include "WordModel.h"

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <functional>
#include <memory>

namespace wordproc {

// The Application over the office the context belongs to; throws WordError(kErrFile) when
// the context reaches no desktop.
std::shared_ptr<Application> AttachWriterApplication(
    const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context);

// Whether the calling thread is the office's main thread (the process's first thread), where
// its menus and a person's actions run. Calls from a remote client arrive on other threads.
bool OnWriterMainThread();
// Runs `work` on the office's main thread: at once when called there, else queued for the
// office's event loop (the call returns before the work runs). What the work throws is
// dropped.
void RunOnWriterMainThread(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context,
                           std::function<void()> work);

// Listens to the office's global event broadcaster and its desktop and fires the host's
// events on `app` (an Application of the Writer host) as Writer reports them:
//   OnNew           NewDocument, then DocumentChange
//   OnLoad          DocumentOpen, then DocumentChange (a `.docx`'s field data and
//                   variables, which Writer does not read, are taken from the file first)
//   OnSave/OnSaveAs DocumentBeforeSave
//   OnSaveDone/OnSaveAsDone  a `.docx` gets the field data and variables Writer does not
//                   write (so a person's own save keeps every citation field whole)
//   OnPrepareUnload DocumentBeforeClose
//   OnUnload        the document is dropped, then DocumentChange
//   OnFocus         DocumentChange
//   termination     Quit
// Only Writer documents count. The host's listeners hear each event on the office's main
// thread: one that Writer reports on another thread (an action of a remote client) is
// queued for it, and heard once the action is done. Writer reports every open, save and
// close, also those the host makes itself, which fire their own events: each is heard once
// (WriterEventsOnce.h). The listeners stay until the returned object is released; they hold
// the Application weakly.
std::shared_ptr<void> ForwardWriterEvents(const std::shared_ptr<Application> &app);

// The person's activity: every change of a Writer document fires ContentChange and every
// move of a Writer window's selection WindowSelectionChange on `app`, on the office's main
// thread once its loop turns (never from inside the edit Writer reports; the host's own
// edits are heard too, after the call that made them). `dialogShown` hears
// true when the first of the office's dialogs or message boxes opens and false when the
// last one closes, on the thread the office reports it. Documents open now are watched at
// once, later ones from Writer's first event of them. The listeners stay until the returned
// object is released.
std::shared_ptr<void> WatchWriterInput(const std::shared_ptr<Application> &app,
                                       std::function<void(bool shown)> dialogShown);

} // namespace wordproc
