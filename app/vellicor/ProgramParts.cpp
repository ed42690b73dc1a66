// The program's parts installed into the application object before it starts.
#include "ProgramParts.h"
#include "CommandIds.h"

#include "AutomationHookup.h"
#include "CFieldDialogs.h"
#include "COptionsPropSheet.h"
#include "CRefEditView.h"
#include "CRefListGridFrame.h"
#include "CRefListSettingsDlg.h"
#include "CVLFindReplaceDialog.h"
#include "CZorlApp.h"
#include "EditorHooks.h"
#include "ImportUIInstall.h"
#include "OnlineServices.h"
#include "ProgramHelpers.h"
#include "RecordLinks.h"
#include "RefListContext.h"
#include "RefViewFormatting.h"
#include "RegisterRetrieveWindow.h"
#include "RegisterTermBrowser.h"
#include "ShellDocuments.h"
#include "StringFormat.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"

void InstallProgramParts(CZorlApp &app) {
    app.SetSubsystems(MakeAutomationSubsystems(app));
    // The reference list window behind the reference-list template, its output-style pane
    // formatting through the engine.
    RegisterRefListWindow(app);
    RegisterRetrieveWindow(app);
    RegisterTermBrowser();
    // The retrieval window's online mode: Z39.50 catalogues.
    online::RegisterOnlineServices();
    RegisterRefEditor();
    InstallReferenceViewFormatter(app);
    // The output-style sheets (Bibliography Setup among them) list and keep the program's
    // recent styles, and know whether the current database has marked references.
    StyleEditorHooks &styles = GetStyleEditorHooks();
    styles.recentStyles = [&app] { return app.GetRecentStyles(); };
    styles.addRecentStyle = [&app](const std::string &path) { app.AddToRecentStyleList(path); };
    styles.hasMarkedReferences = [&app] {
        CDBHDatabaseList *list = app.GetDatabaseList();
        return list && list->GetCount() > 0 && list->GetMarkedCount(list->GetCurrentId(), 1) > 0;
    };
    AddShutdownHook([] { GetStyleEditorHooks() = StyleEditorHooks{}; });
    // The list's OpenURL record link opens through the online services.
    SetRecordLinkOpener([](const std::string &text) {
        bool incomplete = false;
        const int rc = online::OpenRecordLink(text, &incomplete);
        if (incomplete)
            UiMessageBox(
                StringFormat(online::kOpenURLArgumentsWarning,
                             optset::GetString(online::kSecOpenURL, online::kValOpenURLParams, "").c_str()),
                MB_OK | MB_ICONINFORMATION);
        if (rc != 0)
            UiMessageBox(online::kOpenURLLaunchErrorText, MB_OK | MB_ICONEXCLAMATION);
    });
    // File > Import Text File... and the automation import objects.
    InstallImportUI(app);
    // Move Field, Find/Replace and Reference List Display from the main menu when no list or
    // editor window takes them (those windows run the same dialogs for their own list or
    // reference). Move Field then works on a list's references, starting at its first field.
    app.MapCommand(kCmdMoveField, [&app] {
        if (CDBHDatabaseList *list = app.GetDatabaseList()) {
            CFieldMoveDlg dlg(0, *list, &app, app.m_pMainWnd);
            dlg.DoModal();
        }
    });
    app.MapCommand(kCmdFindReplace, [&app] {
        if (CDBHDatabaseList *list = app.GetDatabaseList()) {
            CVLFindReplaceDialog dlg(*list, &app, app.m_pMainWnd);
            dlg.DoModal();
        }
    });
    app.MapCommand(kCmdListSettings, [&app] {
        if (CDBHDatabaseList *list = app.GetDatabaseList()) {
            IRefListFrame *frame = GetRefListFrame(app);
            CRefListSettingsDlg dlg(frame ? frame->GetActiveListId() : list->GetCurrentId(), &app);
            dlg.DoModal();
        }
    });
}
