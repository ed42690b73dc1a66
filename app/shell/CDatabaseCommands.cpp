// The database file and maintenance commands of the application.
#include "CDatabaseCommands.h"

#include <algorithm>

#include "CDatabaseOpener.h"
#include "CGenericProgressDlg.h"
#include "CLanguageSort.h"
#include "CMainFrame.h"
#include "CShellSubsystems.h"
#include "CommandIds.h"
#include "ShellFolders.h"
#include "ShellHost.h"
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
#include "ui_app.h"
#include "ui_prompt.h"
#include "ui_strings.h"

namespace {

// Help ids of the database file dialog's uses.
constexpr unsigned kHelpOpenDatabase = 1120, kHelpNewDatabase = 1122;

// A null frame counts as "no numbers", so callers may pass GetMainFrame() without testing it.
bool ShowsFieldNumbers(const CMainFrame *frame) {
    return frame && frame->GetShowFieldNumbers() != 0;
}

} // namespace

// Both references are kept, not copied: the host and the opener must outlive this object.
CDatabaseCommands::CDatabaseCommands(IShellHost &host, CDatabaseOpener &opener)
    : CShellCommandSet(host), m_host(host), m_opener(opener) {}

// The handlers capture this object, so it must live as long as the command map can call them. New,
// Open and Delete get no update rule here, since they also make sense with no database open.
void CDatabaseCommands::Register(CCmdTarget &commands) {
    commands.MapCommand(kCmdNewDatabase, [this] { NewDatabaseCommand(); });
    commands.MapCommand(kCmdOpenDatabase, [this] { OpenDatabaseCommand(); });
    commands.MapCommand(kCmdDeleteDatabase, [this] { DeleteDatabaseCommand(); });

    // Tools > Rebuild Database and Change Database Sort Order.
    commands.MapCommand(kCmdRebuildDatabase, [this] {
        CMainFrame *main = m_host.GetMainFrame();
        CZorlRebuild dlg(m_host.GetDatabaseList(), main);
        dlg.SetDatabaseFolder(m_host.GetFolders().userData);
        // Without a main window the dialog keeps its own setting for field numbers.
        if (main)
            dlg.SetShowFieldNumbers(ShowsFieldNumbers(main));
        dlg.DoModal();
    });
    commands.MapCommand(kCmdChangeSortOrder, [this] { ChangeSortOrderCommand(); });
    commands.MapCommand(kCmdProperties, [this] {
        CDBHDatabaseList *list = m_host.GetDatabaseList();
        TDBMDataBase *db = nullptr;
        // GetEngineDatabase returns 0 on success and fills db; any other result, such as when no
        // database is current, ends the command quietly.
        if (!list || list->GetEngineDatabase(list->GetCurrentDatabaseId(), db) != 0)
            return;
        CDBProperties dlg(db);
        dlg.DoModal();
    });
    commands.MapCommand(kCmdFieldAndTypeEdit, [this] { FieldAndTypeEditCommand(); });

    // Update rules of the commands that need an open database.
    auto anyDatabase = [this](CCmdUI *ui) {
        CDBHDatabaseList *list = m_host.GetDatabaseList();
        ui->Enable(list && list->GetCount() > 0);
    };
    for (UINT id : {40065u, 40078u, 40123u})
        commands.MapUpdate(id, anyDatabase);
    commands.MapUpdate(kCmdChangeSortOrder, [this, anyDatabase](CCmdUI *ui) {
        // The main window is required as well as an open database; with no window the command is
        // greyed whatever the list holds.
        if (m_host.GetMainFrame())
            anyDatabase(ui);
        else
            ui->Enable(FALSE);
    });
    commands.MapUpdate(kCmdProperties, [this](CCmdUI *ui) {
        CDBHDatabaseList *list = m_host.GetDatabaseList();
        ui->Enable(list && list->GetCurrentDatabase());
    });
    commands.MapUpdate(kCmdFieldAndTypeEdit, [this](CCmdUI *ui) {
        CDBHDatabaseList *list = m_host.GetDatabaseList();
        CDBHDatabase *current = list ? list->GetCurrentDatabase() : nullptr;
        // Editing needs an open native database in access mode 1, the mode the opener requires for
        // conversions. A database the person chose to leave in its older format is opened in mode
        // 3, so the command stays grey for it.
        ui->Enable(current && current->IsOpen() && current->GetAccessMode() == 1 &&
                   current->GetType() == TDBMDataBase::kKindNative);
    });
}

void CDatabaseCommands::ChangeSortOrderCommand() {
    CDBHDatabaseList *list = m_host.GetDatabaseList();
    if (!list)
        return;
    // The defaults are a shared record: it is loaded from the host and the two globals before the
    // dialog runs and copied back afterwards, whichever button closed it. A new default has to be
    // carried in both directions or the dialog's change is lost.
    CDBSortDefaults &defaults = DatabaseSortDefaults();
    const int32_t *order = m_host.GetDefaultSortSpec();
    // The sort order is a block of exactly six values; the host's pointer must reach that many.
    std::copy(order, order + 6, defaults.order);
    defaults.textSortType = gSortMethod;
    defaults.language = gSortLanguage;
    CMainFrame *main = m_host.GetMainFrame();
    CDBSort dlg(*list, main);
    dlg.m_numbered = ShowsFieldNumbers(main);
    dlg.DoModal();
    // The defaults for new databases may have been saved in the dialog.
    gSortMethod = defaults.textSortType;
    gSortLanguage = defaults.language;
    m_host.SetDefaultSortSpec(defaults.order);
}

// New Database: the file dialog in its new form, whose "Advanced..." edits the options the
// database starts from; the database is created, listed and given those options.
void CDatabaseCommands::NewDatabaseCommand() {
    CDBHDatabaseList *list = m_host.GetDatabaseList();
    // The list is tested first because RoomForAnotherDatabase uses it without a check of its own.
    if (!list || !m_opener.RoomForAnotherDatabase())
        return;
    const std::string &userData = m_host.GetFolders().userData;
    // The file name is appended directly, so the folder string has to end with its separator.
    CNewDBOptions options = NewDatabaseOptions(m_host.GetDefaultSortSpec(), userData + "Default.def");
    std::string path;
    if (!BrowseForDatabaseFile(path, kHelpNewDatabase, userData, &options))
        return;
    std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    db->SetPath(path);
    // On failure the engine object is released on return and nothing has been added to the list.
    if (db->Create(DefaultAccessMode()) != 0) {
        UiMessageBox(
            StringFormat(CStringTable::Instance().Get(shellstr::kMsgCannotCreate).c_str(), path.c_str()),
            MB_OK);
        return;
    }
    // The pointer is taken before the move, because db is empty afterwards while the options still
    // have to be applied to the database, by then owned by the list.
    TDBMDataBase *created = db.get();
    uint16_t id = 0;
    // With quiet 0, a failed add has already shown its message, so returning is enough.
    if (m_opener.AddOpenedDatabase(std::move(db), id, 0) != 0)
        return;
    // AddOpenedDatabase doesn't store the session list itself, unlike a non-silent
    // OpenDatabaseFile, so it is written here.
    m_opener.SaveOpenDatabaseList();
    // The periodical copy shows its progress and asks through the term list windows' "Merge"
    // question.
    CMainFrame *main = m_host.GetMainFrame();
    CProgressSteps progress(CStringTable::Instance().Get(shellstr::kCopyingPeriodicals), main);
    ApplyNewDatabaseOptions(options, *created, list, m_host.Subsystems().PeriodicalMerger(main),
                            progress.Callback());
}

// Open Database: the file dialog in its open form with several files at once and the access
// choice; each file opens as the kind it names, and web-published ones are refused in one
// message.
void CDatabaseCommands::OpenDatabaseCommand() {
    // This only ensures room for one more database; OpenDatabaseFile checks again for each chosen
    // file.
    if (!m_host.GetDatabaseList() || !m_opener.RoomForAnotherDatabase())
        return;
    CVLDBDirectory dlg(true, kHelpOpenDatabase, true, 0, nullptr, m_host.GetFolders().userData, {}, true,
                       m_host.GetMainFrame());
    if (dlg.DoModal() != IDOK)
        return;
    const int mode = CVLDBDirectory::OpenModeOfAccess(dlg.GetAccessIndex());
    std::string refused;
    // The loop runs over a copy of the paths, so dlg.Run can work on the dialog's own state
    // meanwhile. A file that Run turns down is skipped and the rest still open, all with the same
    // access mode.
    for (const std::string &chosen : std::vector<std::string>(dlg.GetPaths())) {
        COpenDatabaseRequest r;
        r.path = chosen;
        if (!dlg.Run(r.path))
            continue;
        r.kind = dlg.GetKind();
        r.mode = mode;
        // OpenDatabaseFile returns this code without a message, so the names are gathered for one.
        // "/data/Refs" adds "Refs.vld, "; a path with no slash is used whole, because npos + 1
        // wraps to 0.
        if (m_opener.OpenDatabaseFile(r) == IShellServices::kOpenWebPublished)
            refused += r.path.substr(r.path.find_last_of('/') + 1) + ".vld, ";
    }
    // The last name's trailing comma and blank are kept on purpose: they lead into the rest of the
    // sentence, as in "The database, Refs.vld, is set up".
    if (!refused.empty())
        UiMessageBox("The database, " + refused +
                         "is set up for Web publishing access and cannot be opened as read-write exclusive.",
                     MB_OK);
}

void CDatabaseCommands::DeleteDatabaseCommand() {
    CStringTable &s = CStringTable::Instance();
    const std::string caption = s.Get(shellstr::kDeleteDbTitle);
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = caption;
    req.filter = "Vellicor Databases (*.vld)|*.vld||";
    req.initialDir = m_host.GetFolders().userData;
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return;
    std::string path = answer.paths.front();
    // The kind is judged from the file name, so this test must come before the extension is
    // removed.
    if (DatabaseKindOfFile(path) != 3)
        return; // only native databases are deleted here
    // Databases are named by path without extension, "Refs" for "Refs.vld"; the open check, the
    // question and the deletion all use this form.
    path = WithoutFileExtension(path);
    CDBHDatabaseList *list = m_host.GetDatabaseList();
    // Checked before the question, so that files the program is still using aren't deleted under
    // the open database.
    if (list && list->IsDatabaseOpen(path, TDBMDataBase::kKindNative)) {
        UiMessageBox(s.Get(shellstr::kMsgDeleteOpen), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        return;
    }
    std::string ask = StringFormat(s.Get(shellstr::kMsgDeleteAsk).c_str(), path.c_str());
    if (UiMessageBox(ask, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) != IDYES)
        return;
    // This engine object is never opened; it only carries the path whose files DeleteFiles
    // removes.
    std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    db->SetPath(path);
    if (db->DeleteFiles() != 0)
        UiMessageBox(StringFormat(s.Get(shellstr::kMsgDeleteFailed).c_str(), path.c_str()),
                     MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    else
        m_host.Note("database deleted: " + path);
}

// Only a missing database is turned away here; access mode and kind are tested by the command's
// update rule in Register.
void CDatabaseCommands::FieldAndTypeEditCommand() {
    CDBHDatabaseList *list = m_host.GetDatabaseList();
    CDBHDatabase *current = list ? list->GetCurrentDatabase() : nullptr;
    TDBMDataBase *db = current ? current->GetDatabase() : nullptr;
    if (!db)
        return;
    CMainFrame *main = m_host.GetMainFrame();
    CFTDialog dlg(*db, m_host.GetFolders().userData + "Default.def", ShowsFieldNumbers(main), main);
    // The list can't be null inside the finder, since db was reached through it. A path that isn't
    // open gives null.
    dlg.SetOpenDatabaseFinder([list](const std::string &path) -> TDBMDataBase * {
        TDBMDataBase *open = nullptr;
        return list->FindEngineDatabaseByPath(path, open) == 0 ? open : nullptr;
    });
    dlg.DoModal();
    // Lists and editors pick up changed type names and labels.
    if (main) {
        // The frame gets its own message because SendMessageToDescendants reaches only the windows
        // below it. Both are sent whatever the dialog returned.
        main->SendMessage(WM_VL_REFRESH, 0, 0);
        main->SendMessageToDescendants(WM_VL_REFRESH, 0, 0);
    }
}
