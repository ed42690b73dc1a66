// The program's parts installed into the application object before it starts.
#include "ProgramParts.h"

#include "AutomationHookup.h"
#include "CRefEditView.h"
#include "CRefListGridFrame.h"
#include "CZorlApp.h"
#include "ImportUIInstall.h"
#include "OnlineServices.h"
#include "RefViewFormatting.h"
#include "RegisterRetrieveWindow.h"
#include "RegisterTermBrowser.h"

void InstallProgramParts(CZorlApp &app) {
    app.SetSubsystems(MakeAutomationSubsystems(app));
    // The reference list window behind the reference-list template, its output-style pane
    // formatting through the engine.
    RegisterRefListWindow();
    RegisterRetrieveWindow();
    RegisterTermBrowser();
    // The retrieval window's online mode: Z39.50 catalogues.
    online::RegisterOnlineServices();
    RegisterRefEditor();
    InstallReferenceViewFormatter();
    // File > Import Text File... and the automation import objects.
    InstallImportUI(app);
}
