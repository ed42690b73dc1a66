// The import's hook-up in the program.
#include "ImportUIInstall.h"

#include "CZorlApp.h"
#include "CapUIStrings.h"
#include "CaptureDlg.h"
#include "ImportAutomation.h"
#include "ShellRegistrations.h"

void InstallImportUI(CZorlApp &app) {
    LoadImportUIStrings();
    AddAutomationRegistrar([](const std::string &busName, const std::vector<std::string> &command) {
        RegisterImportAutomation(busName, command);
    });
    app.MapCommand(40036, [&app] {
        CCaptureDlg dlg(app.m_pMainWnd);
        dlg.DoModal();
    });
}
