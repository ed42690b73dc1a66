/*
 * Installs this layer's commands before the base start-up runs and drops the pending ones before
 * the base shut-down; the start function yields null when either kind of application object
 * already exists.
 */
#include "CommandApp.h"

#include "CommandDispatcher.h"
#include "DocumentCommands.h"
#include "FormatBibliographyCommand.h"

namespace penroost {

BOOL CPenroostCommandApp::InitInstance() {
    InstallFormatCommands();
    InstallDocumentCommands();
    return CPenroostApp::InitInstance();
}

int CPenroostCommandApp::ExitInstance() {
    ClearPendingCommands();
    return CPenroostApp::ExitInstance();
}

std::unique_ptr<CPenroostApp> StartPenroostApp() {
    if (PenroostApp() || CWinApp::GetApp())
        return nullptr;
    auto app = std::make_unique<CPenroostCommandApp>();
    app->InitInstance();
    return app;
}

} // namespace penroost
