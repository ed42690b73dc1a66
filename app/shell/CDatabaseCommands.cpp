// The application object's commands: database file commands, recent files, window
// activation, the about box text, and the commands of subsystems that are not built yet,
// which say so plainly.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "CAboutDlg.h"
#include "CGenericProgressDlg.h"
#include "CLanguageSort.h"
#include "CMainFrame.h"
#include "CZorlApp.h"
#include "CommandIds.h"
#include "JournalFormatConvertDlg.h"
#include "NewStyleWizard.h"
#include "ProgramHelpers.h"
#include "ShellDocuments.h"
#include "ShellMenus.h"
#include "ShellPrintSetup.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "maintenance/ui/CDBProperties.h"
#include "maintenance/ui/CDBSort.h"
#include "maintenance/ui/CFTDialog.h"
#include "maintenance/ui/CVLDBDirectory.h"
#include "maintenance/ui/CZorlRebuild.h"
#include "maintenance/ui/DatabaseFileNames.h"
#include "maintenance/ui/NewDatabaseSetup.h"
#include "ui_prompt.h"
#include "ui_strings.h"

namespace {

// Help ids of the database file dialog's uses.
constexpr unsigned kHelpOpenDatabase = 1120, kHelpNewDatabase = 1122;

// The database kind and path of a file by its extension: ".vld" and ".vl" name our
// databases by their base path, ".tdt" and ".qvl" the other products' files.
COpenDatabaseRequest RequestForFile(const std::string &entry) {
    COpenDatabaseRequest r;
    r.kind = DatabaseKindOfFile(entry);
    r.path = r.kind == 3 || r.kind == 1 ? WithoutFileExtension(entry) : entry;
    return r;
}

struct NotBuiltCommand {
    unsigned id;
    const char *feature;
};

// Menu commands whose subsystems come later; each exists and tells the user so.
// clang-format off
const NotBuiltCommand kNotBuilt[] = {
    {40036, "Importing text files"},
    {40065, "Moving fields"},
    {40068, "The term manager"},
    {40067, "The term manager"},
    {40066, "The term manager"},
    {40113, "The term manager"},
    {40078, "The reference list display"},
    {40123, "Find and replace"},
};
// clang-format on

} // namespace

void CZorlApp::ChangeSortOrderCommand() {
    if (!m_pDatabases)
        return;
    CDBSortDefaults &defaults = DatabaseSortDefaults();
    std::copy(std::begin(m_sortOrder), std::end(m_sortOrder), defaults.order);
    defaults.textSortType = gSortMethod;
    defaults.language = gSortLanguage;
    CDBSort dlg(*m_pDatabases, m_pMainWnd);
    if (auto *frame = DynamicDowncast<CMainFrame>(m_pMainWnd))
        dlg.m_numbered = frame->GetShowFieldNumbers() != 0;
    dlg.DoModal();
    // The defaults for new databases may have been saved in the dialog.
    std::copy(std::begin(defaults.order), std::end(defaults.order), m_sortOrder);
    gSortMethod = defaults.textSortType;
    gSortLanguage = defaults.language;
    SetNewDatabaseSortOrder(m_sortOrder);
    SaveDatabaseDefaults();
}

// New Database: the file dialog in its new form, whose "Advanced..." edits the options the
// database starts from; the database is created, listed and given those options.
void CZorlApp::NewDatabaseCommand() {
    if (!m_pDatabases || !RoomForAnotherDatabase())
        return;
    CNewDBOptions options = NewDatabaseOptions(m_sortOrder, m_folders.userData + "Default.def");
    std::string path;
    if (!BrowseForDatabaseFile(path, kHelpNewDatabase, m_folders.userData, &options))
        return;
    std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    db->SetPath(path);
    if (db->Create(DefaultAccessMode()) != 0) {
        UiMessageBox(
            StringFormat(CStringTable::Instance().Get(shellstr::kMsgCannotCreate).c_str(), path.c_str()),
            MB_OK);
        return;
    }
    TDBMDataBase *created = db.get();
    uint16_t id = 0;
    if (AddOpenedDatabase(std::move(db), id, 0) != 0)
        return;
    SaveOpenDatabaseList();
    // The periodical copy shows its progress and asks through the term list windows' "Merge"
    // question.
    CProgressSteps progress(CStringTable::Instance().Get(shellstr::kCopyingPeriodicals), m_pMainWnd);
    ApplyNewDatabaseOptions(options, *created, m_pDatabases.get(), m_subsystems->PeriodicalMerger(m_pMainWnd),
                            progress.Callback());
}

// Open Database: the file dialog in its open form with several files at once and the access
// choice; each file opens as the kind it names, and web-published ones are refused in one
// message.
void CZorlApp::OpenDatabaseCommand() {
    if (!m_pDatabases || !RoomForAnotherDatabase())
        return;
    CVLDBDirectory dlg(true, kHelpOpenDatabase, true, 0, nullptr, m_folders.userData, {}, true, m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return;
    const int mode = CVLDBDirectory::OpenModeOfAccess(dlg.GetAccessIndex());
    std::string refused;
    for (const std::string &chosen : std::vector<std::string>(dlg.GetPaths())) {
        COpenDatabaseRequest r;
        r.path = chosen;
        if (!dlg.Run(r.path))
            continue;
        r.kind = dlg.GetKind();
        r.mode = mode;
        if (OpenDatabaseFile(r) == kOpenWebPublished)
            refused += r.path.substr(r.path.find_last_of('/') + 1) + ".vld, ";
    }
    if (!refused.empty())
        UiMessageBox("The database, " + refused +
                         "is set up for Web publishing access and cannot be opened as read-write exclusive.",
                     MB_OK);
}

bool IsNotBuiltCommand(unsigned id) {
    return std::any_of(std::begin(kNotBuilt), std::end(kNotBuilt),
                       [id](const NotBuiltCommand &c) { return c.id == id; });
}

void CZorlApp::ShowNotBuilt(const std::string &feature) {
    std::string text =
        StringFormat(CStringTable::Instance().Get(shellstr::kMsgNotBuilt).c_str(), feature.c_str());
    Note(text);
    UiMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CZorlApp::RegisterCommands() {
    for (const NotBuiltCommand &c : kNotBuilt) {
        std::string feature = c.feature;
        MapCommand(c.id, [this, feature] { ShowNotBuilt(feature); });
    }
    RegisterServiceCommands();
    RegisterBatchCommands();
    MapCommand(ID_FILE_PRINT_SETUP, [] { RunPrintSetupCommand(); });

    // The output style commands of the Tools menu.
    MapCommand(kCmdNewOutputStyle, [] { NewOutputStyle(); });
    MapCommand(kCmdConvertJournalFormats, [this] { CJournalFormatConvertDlg::Run(m_pMainWnd); });
    MapCommand(kCmdOpenOutputStyle, [] { OpenOutputStyleCommand(); });

    // New Database and Open Database.
    MapCommand(kCmdNewDatabase, [this] { NewDatabaseCommand(); });
    MapCommand(kCmdOpenDatabase, [this] { OpenDatabaseCommand(); });

    // Close Database: the dialog with two or more databases, else all of them close.
    MapCommand(kCmdCloseDatabase, [this] { OnCloseDatabaseCommand(); });

    // Spell Check of the term and text context menus: the whole active list.
    MapCommand(kCmdSpellCheckField, [this] {
        if (m_pRefListTemplate && !m_pRefListTemplate->GetDocuments().empty())
            if (auto *doc = DynamicDowncast<CZorlDoc>(m_pRefListTemplate->GetDocuments().front()))
                if (IRefListFrame *frame = doc->GetListFrame())
                    frame->SpellCheckActiveList();
    });

    // Close Reference List (the list's context menu): a result list only loses its tab;
    // a database list closes its database.
    MapCommand(kCmdCloseList, [this] {
        IRefListFrame *frame = nullptr;
        if (m_pRefListTemplate && !m_pRefListTemplate->GetDocuments().empty())
            if (auto *doc = DynamicDowncast<CZorlDoc>(m_pRefListTemplate->GetDocuments().front()))
                frame = doc->GetListFrame();
        if (!frame)
            return;
        const uint16_t id = frame->GetActiveListId();
        if (id == CDBHDatabaseList::kNoId)
            return;
        if (id > 252)
            frame->RemoveDatabaseTab(id);
        else
            CloseDatabaseOfList(id);
    });

    // Recent files: the kind follows the extension.
    MapCommandRange(57616, 57631, [this](UINT cmd) {
        size_t index = cmd - 57616;
        const auto &files = GetRecentFiles();
        if (index >= files.size())
            return;
        COpenDatabaseRequest r = RequestForFile(files[index]);
        r.mode = DefaultAccessMode();
        if (OpenDatabaseFile(r) == kOpenWebPublished)
            UiMessageBox("The datebase, " + r.path.substr(r.path.find_last_of('/') + 1) +
                             ".vld, is set up for Web publishing access and cannot be opened as read-write "
                             "exclusive.",
                         MB_OK);
    });

    // Filter editing program.
    MapCommand(kCmdOstrel, [] {
        if (!StartProgramBeside("ostrel", {}))
            UiMessageBox(shellstr::kMsgNoOstrel, MB_OK);
    });

    // Window activation (F2, F5, F4).
    // The frame of a template's first view, also when the view sits in a splitter pane (the
    // reference list); null when the template has no window.
    auto frameOf = [](CMultiDocTemplate *tpl) -> CFrameWnd * {
        if (!tpl || tpl->GetDocuments().empty())
            return nullptr;
        CDocument *doc = tpl->GetDocuments().front();
        return doc->GetViews().empty() ? nullptr : doc->GetViews().front()->GetParentFrame();
    };
    auto activate = [frameOf](CMultiDocTemplate *tpl) {
        if (CFrameWnd *frame = frameOf(tpl)) {
            if (auto *child = DynamicDowncast<CMDIChildWnd>(frame)) {
                ActivateChildForCommand(child);
            } else {
                if (frame->IsIconic())
                    frame->ShowWindow(SW_RESTORE);
                frame->ShowWindow(SW_SHOW);
            }
        }
    };
    MapCommand(kCmdShowReferenceList, [this, activate] { activate(m_pRefListTemplate); });
    // The term manager comes forward showing the current database, the one of the list tab
    // worked in last: choosing a tab makes its database current without telling the windows.
    MapCommand(kCmdShowTermManager, [this, activate, frameOf] {
        activate(m_pBrowserTemplate);
        if (CFrameWnd *browser = frameOf(m_pBrowserTemplate))
            browser->SendMessage(WM_VL_CURRENT_DB_CHANGED, 0, 0);
    });
    MapCommand(kCmdShowSearch, [this, activate] { activate(m_pRetrieveTemplate); });
    // Tools > Internet Search: the search window, switched to online searching.
    MapCommand(kCmdOnlineSearch, [this, activate, frameOf] {
        activate(m_pRetrieveTemplate);
        if (CFrameWnd *frame = frameOf(m_pRetrieveTemplate))
            frame->SendMessage(kMsgSetInternetSearch, 1, 0);
    });
    MapUpdate(kCmdShowReferenceList, [this](CCmdUI *ui) {
        ui->Enable(m_pRefListTemplate && !m_pRefListTemplate->GetDocuments().empty());
    });
    MapUpdate(kCmdShowTermManager, [this](CCmdUI *ui) {
        ui->Enable(m_pBrowserTemplate && !m_pBrowserTemplate->GetDocuments().empty());
    });
    MapUpdate(kCmdShowSearch, [this](CCmdUI *ui) {
        ui->Enable(m_pRetrieveTemplate && !m_pRetrieveTemplate->GetDocuments().empty());
    });

    // Tools > Rebuild Database and Change Database Sort Order.
    MapCommand(kCmdRebuildDatabase, [this] {
        CZorlRebuild dlg(m_pDatabases.get(), m_pMainWnd);
        dlg.SetDatabaseFolder(m_folders.userData);
        if (auto *frame = DynamicDowncast<CMainFrame>(m_pMainWnd))
            dlg.SetShowFieldNumbers(frame->GetShowFieldNumbers() != 0);
        dlg.DoModal();
    });
    MapCommand(kCmdChangeSortOrder, [this] { ChangeSortOrderCommand(); });
    MapCommand(kCmdProperties, [this] {
        TDBMDataBase *db = nullptr;
        if (!m_pDatabases || m_pDatabases->GetEngineDatabase(m_pDatabases->GetCurrentDatabaseId(), db) != 0)
            return;
        CDBProperties dlg(db);
        dlg.DoModal();
    });

    RegisterAddinCommands();

    // Plug-in commands: ids from 40165 run the plug-in's callback.
    MapCommandRange(kCmdPluginsPlaceholder, kCmdLastPlugin, [](UINT id) { RunPluginMenuCommand(id); });

    // Update rules of the commands that need an open database or a window.
    auto anyDatabase = [this](CCmdUI *ui) { ui->Enable(m_pDatabases && m_pDatabases->GetCount() > 0); };
    for (UINT id : {40065u, 40078u, 40123u})
        MapUpdate(id, anyDatabase);
    MapUpdate(kCmdChangeSortOrder,
              [this](CCmdUI *ui) { ui->Enable(m_pMainWnd && m_pDatabases && m_pDatabases->GetCount() > 0); });
    MapUpdate(kCmdProperties,
              [this](CCmdUI *ui) { ui->Enable(m_pDatabases && m_pDatabases->GetCurrentDatabase()); });
    MapUpdate(kCmdImportTextFile, [this](CCmdUI *ui) {
        ui->Enable(m_pBrowserTemplate && !m_pBrowserTemplate->GetDocuments().empty());
    });
    for (UINT id : {40145u, 40127u})
        MapUpdate(id, [this](CCmdUI *ui) {
            ui->Enable(m_bSocketsAvailable && m_pRetrieveTemplate &&
                       !m_pRetrieveTemplate->GetDocuments().empty());
        });
    MapCommand(kCmdFieldAndTypeEdit, [this] { FieldAndTypeEditCommand(); });
    MapUpdate(kCmdFieldAndTypeEdit, [this](CCmdUI *ui) {
        CDBHDatabase *current = m_pDatabases ? m_pDatabases->GetCurrentDatabase() : nullptr;
        ui->Enable(current && current->IsOpen() && current->GetAccessMode() == 1 &&
                   current->GetType() == TDBMDataBase::kKindNative);
    });

    // Delete Database.
    MapCommand(kCmdDeleteDatabase, [this] { DeleteDatabaseCommand(); });

    // Window switches: a visible window is hidden, a hidden one shown and brought forward.
    auto toggle = [this](CMultiDocTemplate *tpl) {
        if (!tpl || tpl->GetDocuments().empty() || tpl->GetDocuments().front()->GetViews().empty())
            return;
        CWnd *frame = tpl->GetDocuments().front()->GetViews().front()->GetParent();
        if (!frame)
            return;
        frame->ShowWindow(frame->IsWindowVisible() ? SW_HIDE : SW_SHOW);
        if (frame->IsWindowVisible())
            if (auto *child = DynamicDowncast<CMDIChildWnd>(frame))
                ActivateChildForCommand(child);
    };
    MapCommand(kCmdToggleReferenceList, [this, toggle] { toggle(m_pRefListTemplate); });
    MapCommand(kCmdToggleTermManager, [this, toggle] { toggle(m_pBrowserTemplate); });
    MapCommand(kCmdToggleSearch, [this, toggle] { toggle(m_pRetrieveTemplate); });

    MapCommand(kCmdAbout, [] {
        CAboutDlg about;
        about.DoModal();
    });
}

void CZorlApp::DeleteDatabaseCommand() {
    CStringTable &s = CStringTable::Instance();
    const std::string caption = s.Get(shellstr::kDeleteDbTitle);
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = caption;
    req.filter = "Vellicor Databases (*.vld)|*.vld||";
    req.initialDir = m_folders.userData;
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return;
    std::string path = answer.paths.front();
    if (DatabaseKindOfFile(path) != 3)
        return; // only native databases are deleted here
    path = WithoutFileExtension(path);
    if (m_pDatabases && m_pDatabases->IsDatabaseOpen(path, TDBMDataBase::kKindNative)) {
        UiMessageBox(s.Get(shellstr::kMsgDeleteOpen), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        return;
    }
    std::string ask = StringFormat(s.Get(shellstr::kMsgDeleteAsk).c_str(), path.c_str());
    if (UiMessageBox(ask, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) != IDYES)
        return;
    std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    db->SetPath(path);
    if (db->DeleteFiles() != 0)
        UiMessageBox(StringFormat(s.Get(shellstr::kMsgDeleteFailed).c_str(), path.c_str()),
                     MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    else
        Note("database deleted: " + path);
}

// ---- reference editors ----

namespace {

CView *FirstView(CDocument *doc) {
    return doc && !doc->GetViews().empty() ? doc->GetViews().front() : nullptr;
}

void BringForward(CView *view) {
    if (!view)
        return;
    if (auto *child = DynamicDowncast<CMDIChildWnd>(view->GetParent()))
        ActivateChildForCommand(child);
}

} // namespace

void CZorlApp::OpenReferenceEditor(const CRefEditRequest &request) {
    if (!m_pRefEditTemplate)
        return;
    if (request.recordNumber != 0)
        for (CDocument *doc : m_pRefEditTemplate->GetDocuments())
            if (auto *editor = DynamicDowncast<CRefEditDocBase>(doc);
                editor && editor->IsEditingReference(request.database, request.recordNumber)) {
                BringForward(FirstView(doc));
                return;
            }
    CMainFrame *main = GetMainFrame();
    if (!m_bForceNewWindow1 && !m_bForceNewWindow2 && main) {
        if (CMDIChildWnd *active = main->MDIGetActive())
            if (auto *editor = DynamicDowncast<CRefEditDocBase>(active->GetActiveDocument())) {
                editor->LoadRequest(request);
                BringForward(active->GetActiveView());
                return;
            }
    }
    m_pendingEditRequest = &request;
    CDocument *doc = m_pRefEditTemplate->OpenDocumentFile({}, TRUE);
    m_pendingEditRequest = nullptr;
    if (!doc)
        UiMessageBox("Problem creating new reference edit window", MB_OK);
    m_bForceNewWindow1 = m_bForceNewWindow2 = 0;
}

CView *CZorlApp::FindOrOpenReferenceEditor(uint16_t databaseId, uint32_t recordNumber, BOOL activate) {
    m_bForceNewWindow1 = 0;
    CDBHDatabase *handle = nullptr;
    if (!m_pDatabases || !m_pRefEditTemplate || m_pDatabases->GetDatabase(databaseId, handle) != 0)
        return nullptr;
    for (CDocument *doc : m_pRefEditTemplate->GetDocuments())
        if (auto *editor = DynamicDowncast<CRefEditDocBase>(doc);
            editor && editor->IsEditingReference(handle, recordNumber)) {
            if (activate)
                BringForward(FirstView(doc));
            return FirstView(doc);
        }
    CRefEditRequest request{handle, recordNumber, 0};
    m_pendingEditRequest = &request;
    CDocument *doc = m_pRefEditTemplate->OpenDocumentFile({}, activate);
    m_pendingEditRequest = nullptr;
    if (!doc) {
        UiMessageBox("Problem creating new reference edit window", MB_OK);
        return nullptr;
    }
    return FirstView(doc);
}

CDocument *CZorlApp::FindDocumentByFrameWindow(CWnd *frame) {
    if (!m_pRefEditTemplate || !frame)
        return nullptr;
    for (CDocument *doc : m_pRefEditTemplate->GetDocuments())
        if (CView *view = FirstView(doc); view && view->GetParent() == frame)
            return doc;
    return nullptr;
}

int GetYearOfTime(int64_t time) {
    time_t t = static_cast<time_t>(time);
    struct tm local {};
    if (time < 0 || !localtime_r(&t, &local))
        return 0;
    return local.tm_year + 1900;
}

int GetMonthOfTime(int64_t time) {
    time_t t = static_cast<time_t>(time);
    struct tm local {};
    if (time < 0 || !localtime_r(&t, &local))
        return 0;
    return local.tm_mon + 1;
}

void CZorlApp::FieldAndTypeEditCommand() {
    CDBHDatabase *current = m_pDatabases ? m_pDatabases->GetCurrentDatabase() : nullptr;
    TDBMDataBase *db = current ? current->GetDatabase() : nullptr;
    if (!db)
        return;
    auto *frame = DynamicDowncast<CMainFrame>(m_pMainWnd);
    CFTDialog dlg(*db, m_folders.userData + "Default.def", frame && frame->GetShowFieldNumbers(), m_pMainWnd);
    dlg.SetOpenDatabaseFinder([this](const std::string &path) -> TDBMDataBase * {
        TDBMDataBase *open = nullptr;
        return m_pDatabases->FindEngineDatabaseByPath(path, open) == 0 ? open : nullptr;
    });
    dlg.DoModal();
    // Lists and editors pick up changed type names and labels.
    if (m_pMainWnd) {
        m_pMainWnd->SendMessage(WM_VL_REFRESH, 0, 0);
        m_pMainWnd->SendMessageToDescendants(WM_VL_REFRESH, 0, 0);
    }
}
