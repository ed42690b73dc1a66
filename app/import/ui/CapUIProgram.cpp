// The import's reach into the running program: the application object's databases,
// settings and windows.
#include "CapUIProgram.h"

#include "CMainFrame.h"
#include "CZorlSettings.h"
#include "CapUIIds.h"
#include "CapUIStrings.h"
#include "ShellDocuments.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "ui_strings.h"

namespace {

// Everything here goes through two doors: `gProgram`, which `SetCapProgram` sets, for databases,
// windows and documents, and `GetAppSettings` for settings. The document helper picks the
// reference list window's document, and the "Imported" list functions work on that document and on
// the import database together. The settings functions first make sure that the value names are in
// the string table, because the store looks names up by id. `CCapImportBatch` opens its brackets
// in the constructor and closes them in `End`, which the destructor also calls.
IShellServices *gProgram = nullptr;

CZorlDoc *RefListDocument() {
    if (!gProgram)
        return nullptr;
    // The first document of the list window that really is a `CZorlDoc` wins; documents of another
    // type are passed over.
    for (CDocument *doc : gProgram->GetDocuments(ShellWindow::RefList))
        if (auto *list = dynamic_cast<CZorlDoc *>(doc))
            return list;
    return nullptr;
}

CMainFrame *MainFrame() {
    return gProgram ? gProgram->GetMainFrame() : nullptr;
}

} // namespace

void SetCapProgram(IShellServices *app) {
    gProgram = app;
}

CDBHDatabaseList *CapDatabases() {
    return gProgram ? gProgram->GetDatabaseList() : nullptr;
}

int CapOpenDatabaseFile(COpenDatabaseRequest &request) {
    return gProgram ? gProgram->OpenDatabaseFile(request) : -1;
}

// Without a program the `std::move` is not evaluated, so the handle is destroyed with the
// parameter and `id` keeps the caller's value.
int CapAddDatabase(std::unique_ptr<CDBHDatabase> handle, uint16_t &id) {
    return gProgram ? gProgram->AddDatabaseHandle(std::move(handle), id, 1) : -1;
}

CWnd *CapMainWindow() {
    CWinApp *app = CWinApp::GetApp();
    return app ? app->m_pMainWnd : nullptr;
}

CRefEditDocBase *CapDockedEditorInUse() {
    CZorlDoc *list = RefListDocument();
    IRefListFrame *frame = list ? list->GetListFrame() : nullptr;
    // An active list id of 0xFFFF means that no tab is shown, so the docked editor is not reported
    // as in use.
    if (!frame || frame->GetActiveListId() == 0xFFFF)
        return nullptr;
    return list->GetDockedEditor();
}

namespace {
// The settings store finds value names by id in the string table.
void EnsureNames() {
    // One id stands for the whole set: `LoadImportUIStrings` adds `kValDatabase` together with the
    // other names, so finding it means they are loaded.
    if (!CStringTable::Instance().Contains(capui::kValDatabase))
        LoadImportUIStrings();
}
} // namespace

int CapReadInt(unsigned section, unsigned value, int defaultValue) {
    EnsureNames();
    // The variable goes in holding the default, so without a settings store the default comes
    // back.
    int n = defaultValue;
    if (CZorlSettings *s = GetAppSettings())
        s->GetProfileInt(section, value, n);
    return n;
}

std::string CapReadString(unsigned section, unsigned value, const std::string &defaultValue) {
    EnsureNames();
    std::string text = defaultValue;
    if (CZorlSettings *s = GetAppSettings())
        s->GetProfileString(section, value, text);
    return text;
}

void CapWriteInt(unsigned section, unsigned value, int n) {
    EnsureNames();
    if (CZorlSettings *s = GetAppSettings())
        s->WriteProfileInt(section, value, n);
}

void CapWriteString(unsigned section, unsigned value, const std::string &text) {
    EnsureNames();
    if (CZorlSettings *s = GetAppSettings())
        s->WriteProfileString(section, value, text.c_str());
}

int CapMessageBox(const std::string &text, unsigned type, const std::string &caption) {
    if (caption.empty())
        return UiMessageBox(text, type);
    UiMessageBoxRequest req;
    req.text = text;
    req.caption = caption;
    req.type = type;
    if (CWnd *main = CapMainWindow())
        req.owner = main->GetSafeHwnd();
    return UiContext::Get().Prompts().MessageBox(req);
}

bool CapHasImportedList() {
    CDBHDatabaseList *list = CapDatabases();
    CDBHCapDatabase *import = list ? list->GetImportDatabase() : nullptr;
    // The "Imported" list lives as long as the import database is bound to the database
    // of the latest import; the list window shows it in its tab.
    return RefListDocument() && import && import->GetDatabase();
}

void CapShowImportedList() {
    if (CZorlDoc *doc = RefListDocument())
        doc->ShowImportedList();
}

void CapRemoveImportedList() {
    // The tab goes first, while the import database is still bound, so the list window has no tab
    // left on it when `Unbind` runs.
    if (CZorlDoc *doc = RefListDocument())
        if (IRefListFrame *frame = doc->GetListFrame())
            frame->RemoveDatabaseTab(CDBHDatabaseList::kImportId);
    if (CDBHDatabaseList *list = CapDatabases())
        if (CDBHCapDatabase *import = list->GetImportDatabase())
            import->Unbind();
}

CCapFocusKeeper::CCapFocusKeeper() {
    // The handle is kept instead of the `CWnd` pointer, which would dangle if the window were
    // destroyed meanwhile; the destructor looks the handle up again.
    if (CWnd *focus = CWnd::GetFocus())
        m_focus = focus->GetSafeHwnd();
}

CCapFocusKeeper::~CCapFocusKeeper() {
    if (!m_focus)
        return;
    if (CWnd *w = CWnd::FromHandle(m_focus))
        w->SetFocus();
    else
        UiContext::Get().Log("SetForegroundWindow=FALSE: the window that had the focus is gone");
}

CCapImportBatch::CCapImportBatch(CDBHCapDatabase &import, TDBMDataBase &target)
    : m_import(&import), m_target(&target) {
    // What the call answers is kept and handed back in `End`, so the batch does not simply switch
    // updates on; without a main frame nothing is switched.
    if (CMainFrame *frame = MainFrame())
        m_updates = frame->EnableListUpdates(0);
    m_import->BeginWrite();
    m_begin = m_target->BeginWrite();
    m_open = true;
}

int CCapImportBatch::End() {
    if (!m_open)
        return 0;
    // Cleared before the work, so the destructor's call after an explicit `End` does nothing and
    // answers 0.
    m_open = false;
    // The target's bracket is closed only if it was opened, while the import database's batch is
    // closed either way. The target closes first, the reverse of the opening order.
    const int rc = m_begin == 0 ? m_target->EndWrite() : 0;
    m_import->EndWrite();
    if (CMainFrame *frame = MainFrame())
        frame->EnableListUpdates(m_updates);
    return rc;
}
