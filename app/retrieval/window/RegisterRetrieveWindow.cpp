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

// Returns the first list frame found among the open RefList documents. Documents of another class
// or without a frame are passed over, and null means there is none, so each caller tests the
// result.
IRefListFrame *ListFrame(const IShellServices &app) {
    for (CDocument *doc : app.GetDocuments(ShellWindow::RefList))
        if (auto *z = DynamicDowncast<CZorlDoc>(doc))
            if (IRefListFrame *frame = z->GetListFrame())
                return frame;
    return nullptr;
}

void Refresh(IShellServices &app, CRetrieveServices &s) {
    s.list = app.GetDatabaseList();
    s.userDataFolder = app.GetFolders().userData;
    // The lambdas hold the shell by reference, so it must outlive them. They look up the list
    // frame on each call instead of keeping a pointer that could go stale between calls.
    s.showRetrievalStep = [&app](int) {
        if (!app.GetDatabaseList())
            return;
        // The current database is switched even when no list frame is open; only the tab and row
        // steps depend on the frame.
        app.GetDatabaseList()->SetCurrentDatabase(CDBHDatabaseList::kRetrievalId);
        if (IRefListFrame *frame = ListFrame(app)) {
            frame->ShowDatabaseTab(CDBHDatabaseList::kRetrievalId);
            frame->SelectFirstRow();
        }
    };
    s.showDatabaseTab = [&app](uint16_t id) {
        if (IRefListFrame *frame = ListFrame(app))
            frame->ShowDatabaseTab(id);
    };
    s.removeDatabaseTab = [&app](uint16_t id) {
        if (IRefListFrame *frame = ListFrame(app))
            frame->RemoveDatabaseTab(id);
    };
    s.addDatabase = [&app](std::unique_ptr<CDBHDatabase> &handle, uint16_t &id) {
        // The handle is passed on as an rvalue, so a caller must not rely on it still holding the
        // database afterwards.
        return app.AddDatabaseHandle(std::move(handle), id, 1);
    };
}

} // namespace

void RegisterRetrieveWindow(IShellServices &app) {
    SetRetrieveWindowClasses(VL_RUNTIME_CLASS(CRetrieveDoc), VL_RUNTIME_CLASS(CRetrieveFrame),
                             VL_RUNTIME_CLASS(CRetrieveView));
    RetrieveServices().refresh = [&app](CRetrieveServices &s) { Refresh(app, s); };
    SetShowFieldNumbersSource([&app] { return ShowsFieldNumbers(&app); });
    AddShutdownHook(DeleteSearchTempDatabases);
}
