// What the add-in needs of Writer beyond its documents, installed when the add-in starts in
// the office: the library program started when the preferences ask for it, the keyboard
// shortcuts written into Writer's own shortcut configuration and read back for the
// keyboard page, and the person's typing, caret moves and the office's dialogs fed to the
// idle rules of the background formatter.
//
// Thread: the office's main thread.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <memory>

namespace wordproc {
class Application;
}

namespace penroost {

class CConnect;
struct ConnectServices;

void InstallWriterHostHooks(
    const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context,
    ConnectServices &services);
// Feeds the connection's idle rules until the returned object is released (before the
// connection goes).
std::shared_ptr<void> StartWriterActivityFeed(const std::shared_ptr<wordproc::Application> &app,
                                              CConnect &connect);

} // namespace penroost
