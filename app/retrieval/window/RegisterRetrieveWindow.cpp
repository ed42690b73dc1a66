// The retrieval window's hook-up to the application shell.
#include "RegisterRetrieveWindow.h"

#include "CFieldTypeList.h"
#include "CMainFrame.h"
#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "CZorlApp.h" // AddShutdownHook
#include "ShellDocuments.h"
#include "database/access/CDBHDatabaseList.h"

namespace {

IRefListFrame *ListFrame() {
    IShellServices *app = GetShellServices();
    if (!app)
        return nullptr;
    for (CDocument *doc : app->GetDocuments(ShellWindow::RefList))
        if (auto *z = DynamicDowncast<CZorlDoc>(doc))
            if (IRefListFrame *frame = z->GetListFrame())
                return frame;
    return nullptr;
}

void Refresh(CRetrieveServices &s) {
    IShellServices *app = GetShellServices();
    if (!app)
        return;
    s.list = app->GetDatabaseList();
    s.userDataFolder = app->GetFolders().userData;
    s.showRetrievalStep = [](int) {
        IShellServices *a = GetShellServices();
        if (!a || !a->GetDatabaseList())
            return;
        a->GetDatabaseList()->SetCurrentDatabase(CDBHDatabaseList::kRetrievalId);
        if (IRefListFrame *frame = ListFrame()) {
            frame->ShowDatabaseTab(CDBHDatabaseList::kRetrievalId);
            frame->SelectFirstRow();
        }
    };
    s.showDatabaseTab = [](uint16_t id) {
        if (IRefListFrame *frame = ListFrame())
            frame->ShowDatabaseTab(id);
    };
    s.removeDatabaseTab = [](uint16_t id) {
        if (IRefListFrame *frame = ListFrame())
            frame->RemoveDatabaseTab(id);
    };
    s.addDatabase = [](std::unique_ptr<CDBHDatabase> &handle, uint16_t &id) {
        IShellServices *a = GetShellServices();
        return a ? a->AddDatabaseHandle(std::move(handle), id, 1) : -1;
    };
}

} // namespace

void RegisterRetrieveWindow() {
    SetRetrieveWindowClasses(VL_RUNTIME_CLASS(CRetrieveDoc), VL_RUNTIME_CLASS(CRetrieveFrame),
                             VL_RUNTIME_CLASS(CRetrieveView));
    RetrieveServices().refresh = Refresh;
    SetShowFieldNumbersSource([] {
        IShellServices *app = GetShellServices();
        CMainFrame *main = app ? app->GetMainFrame() : nullptr;
        return main && main->GetShowFieldNumbers() != 0;
    });
    AddShutdownHook(DeleteSearchTempDatabases);
}
