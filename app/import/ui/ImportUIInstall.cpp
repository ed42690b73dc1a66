// The import's hook-up in the program.
#include "ImportUIInstall.h"
#include "CommandIds.h"

#include "CZorlApp.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "CaptureDlg.h"
#include "ImportAutomation.h"
#include "ShellRegistrations.h"

// Sets up two callbacks. The registrar waits for a bus name and start command before making the
// classes creatable; the menu command builds a new modal dialog each time. It holds `app` by
// reference, so `app` must outlive it.
void InstallImportUI(CZorlApp &app) {
    LoadImportUIStrings();
    SetCapProgram(&app);
    AddAutomationRegistrar([](const std::string &busName, const std::vector<std::string> &command) {
        RegisterImportAutomation(busName, command);
    });
    app.MapCommand(kCmdImportTextFile, [&app] {
        CCaptureDlg dlg(app.m_pMainWnd, &app);
        dlg.DoModal();
    });
}
