// Opening databases: by path, kind and mode with the upgrade question, adding them to the
// list of open databases, the previous run's databases, the command-line opener, the
// web-publishing refusal and the engine error messages.
#include "CDatabaseOpener.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "CMainFrame.h"
#include "CShellSubsystems.h"
#include "CSplashWnd.h"
#include "CZorlSettings.h"
#include "ShellDocuments.h"
#include "ShellFolders.h"
#include "ShellHost.h"
#include "ShellStrings.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMEvents.h"
#include "maintenance/ui/COpenDBPleaseWait.h"
#include "maintenance/ui/CZorlRebuild.h"
#include "maintenance/ui/NewDatabaseSetup.h"
#include "maintenance/ui/OldDatabaseConversion.h"
#include "maintenance/ui/SiblingConversion.h"
#include "ui_app.h"
#include "ui_strings.h"

namespace {

std::string Lower(std::string s) {
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FileNameOf(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DisplayNameOf(TDBMDataBase &db) {
    TDBMString name;
    db.GetDisplayName(name);
    return name.GetString().empty() ? db.GetPathString() : name.GetString();
}

const char *kWebPublishedTail =
    ".vld, is set up for Web publishing access and cannot be opened as read-write exclusive.";

// "<name> could not be opened" and the engine's message of the code; the open fails.
int ReportOpenFailure(const std::string &name, int code) {
    UiMessageBox(StringFormat(CStringTable::Instance().Get(shellstr::kMsgOpenFailed).c_str(), name.c_str()),
                 MB_OK | MB_ICONERROR);
    ShowErrorMessage(code);
    return IShellServices::kOpenFailed;
}

using enum IShellServices::OpenResult;

} // namespace

std::string EngineErrorText(int code) {
    unsigned id = shellstr::kErrDatabase;
    if (code == 11012 || code == 11013 || code == 11014 || code == 12035 || code == 12038 || code == 12052 ||
        code == 12209 || code == 12210)
        id = unsigned(code);
    else if (code >= 12500 && code <= 12899)
        id = shellstr::kErrOldFormat;
    else if (code >= 12900)
        id = shellstr::kErrMulti;
    std::string format = CStringTable::Instance().Get(id);
    return StringFormat(format.c_str(), code);
}

void ShowEngineError(int code) {
    UiMessageBox(EngineErrorText(code), MB_OK);
}

void ShowErrorMessage(int code) {
    if (code >= 11000 && code <= 12999)
        ShowEngineError(code);
    else
        UiMessageBox("The Following Error has occurred :" + std::to_string(code), MB_OK);
}

int CDatabaseOpener::IsWebPublishedDatabase(const std::string &path) {
    CStringTable &s = CStringTable::Instance();
    std::string keyPath = m_host.GetSettings().GetRootPath() + "\\" + s.Get(shellstr::kSecPluginsSoap);
    vl::settings::Key key;
    if (vl::settings::Key::Open(vl::settings::Root::CurrentUser, keyPath, key) != 0)
        return 0;
    for (int n = 0; n < 15; ++n) {
        std::string value;
        if (key.GetString(s.Get(shellstr::kValPublishedDB) + std::to_string(n), value) == 0 &&
            Lower(value) == Lower(path))
            return 1;
    }
    return 0;
}

int CDatabaseOpener::OpenEngineDatabase(TDBMDataBase *db, int mode) {
    const int kind = db->GetType();
    if (kind != TDBMDataBase::kKindQuiverly && kind != TDBMDataBase::kKindTandrel)
        return db->Open(mode);
    // The other products' files are read whole when opened, which can take long: the open
    // runs on a worker thread while this thread keeps the windows alive. A start-up picture
    // still up would stand over the waiting window: it goes first.
    if (CSplashWnd::Current()) {
        CSplashWnd::HideSplashScreen();
        if (CWnd *main = m_host.GetMainFrame())
            main->UpdateWindow();
    }
    COpenDBPleaseWait wait;
    int rc = wait.RunWorker([db, mode] { return db->Open(mode); });
    if (rc == pleasewait::kPleaseWaitFailed || rc == pleasewait::kPleaseWaitBusy)
        rc = kDBMBackgroundOpenFailed;
    m_host.Note("database opened behind the please-wait window: " + db->GetPathString() + ", code " +
                std::to_string(rc));
    return rc;
}

std::string RebuildDoneText(const std::string &name, const CDBHRebuildReport &rebuilt) {
    CStringTable &s = CStringTable::Instance();
    std::string text = StringFormat(s.Get(shellstr::kMsgRebuildDone).c_str(), name.c_str(), rebuilt.written);
    if (std::string losses = rebuilddlg::LossesText(rebuilt.lostDatabase, rebuilt.recoveryFile);
        !losses.empty())
        text += "\n\n" + losses;
    std::string report;
    for (const std::string &line : rebuilt.lines)
        report += line;
    if (!report.empty()) {
        constexpr size_t kShown = 4000;
        if (report.size() > kShown)
            report = report.substr(0, kShown) + "\n...";
        text += "\n\n" + report;
    }
    return text;
}

bool CDatabaseOpener::OfferRebuild(const std::string &path, const std::string &name, int code) {
    CStringTable &s = CStringTable::Instance();
    std::string question =
        code == 0
            ? StringFormat(s.Get(shellstr::kMsgIndexMissing).c_str(), name.c_str(), (path + ".vlx").c_str())
            : StringFormat(s.Get(shellstr::kMsgOfferRebuild).c_str(), name.c_str(), code);
    if (UiMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    const CDBHRebuildReport rebuilt = RebuildNativeDatabase(path);
    const int rc = rebuilt.code;
    m_host.Note("database rebuilt: " + path + ", code " + std::to_string(rc) + ", " +
                std::to_string(rebuilt.written) + " reference(s)");
    // 12207: finished, with report lines or references it could not read.
    if (rc != 0 && rc != 12207) {
        std::string text = StringFormat(s.Get(shellstr::kMsgRebuildFailed).c_str(), name.c_str(), rc);
        // A rebuild that cannot fit says why, so that it is not tried again in vain.
        if (rc == int(shellstr::kErrRebuildAtLimit) || rc == int(shellstr::kErrRebuildDiskFull))
            text += "\n\n" + EngineErrorText(rc);
        UiMessageBox(text, MB_OK | MB_ICONERROR);
        return false;
    }
    const std::string text = RebuildDoneText(name, rebuilt);
    UiMessageBox(text, MB_OK | MB_ICONINFORMATION);
    return true;
}

int CDatabaseOpener::AddOpenedDatabase(std::unique_ptr<TDBMDataBase> db, uint16_t &id, int quiet) {
    auto handle = std::make_unique<CDBHDatabase>();
    handle->SetDatabase(std::move(db));
    return AddDatabaseHandle(std::move(handle), id, quiet);
}

int CDatabaseOpener::AddDatabaseHandle(std::unique_ptr<CDBHDatabase> owned, uint16_t &id, int quiet) {
    id = CDBHDatabaseList::kNoId;
    CDBHDatabase *handle = owned.get();
    if (!m_host.GetDatabaseList() || m_host.GetDatabaseList()->AddDatabase(owned, id) != 0) {
        if (!quiet)
            UiMessageBox(shellstr::kMsgAddFailed, MB_OK | MB_ICONERROR);
        return kOpenAddFailed;
    }
    const std::vector<CDocument *> lists = m_host.GetDocuments(ShellWindow::RefList);
    if (lists.empty()) {
        if (m_host.GetDatabaseList()->SetCurrentDatabase(id) != 0 && !quiet)
            UiMessageBox(shellstr::kMsgSetCurrentFailed, MB_OK | MB_ICONERROR);
        m_host.GetDatabaseList()->SetRetrievalDatabase(id);
        m_host.OpenDatabaseWindows();
    } else {
        m_host.GetDatabaseList()->SetCurrentDatabase(id);
        if (auto *doc = DynamicDowncast<CZorlDoc>(lists.front()))
            doc->OpenDatabaseTab(id);
        // The windows that list the open databases (the search window's and the term
        // manager's boxes) take the new one in and follow it as the current one.
        if (CWnd *main = m_host.GetMainFrame())
            main->SendMessageToDescendants(WM_VL_CURRENT_DB_CHANGED, 0, 0);
    }
    m_host.Note("database opened: id " + std::to_string(id) + ", " + handle->GetPathString());
    if (CDatabaseEventSource *events = GetDatabaseEventSource())
        events->NotifyDatabaseOpened(handle);
    return kOpenOk;
}

bool CDatabaseOpener::RoomForAnotherDatabase(bool silent) const {
    if (m_host.GetDatabaseList()->GetCount() < CDBHDatabaseList::kMaxOpen)
        return true;
    if (!silent)
        UiMessageBox(shellstr::kMsgTooMany, MB_OK | MB_ICONERROR);
    return false;
}

int CDatabaseOpener::OpenDatabaseFile(COpenDatabaseRequest &request) {
    const bool silent = request.silent != 0;
    if (!m_host.GetDatabaseList())
        return kOpenAddFailed;
    if (m_host.GetDatabaseList()->IsDatabaseOpen(request.path, request.kind)) {
        if (!silent)
            UiMessageBox(shellstr::kMsgAlreadyOpen, MB_OK | MB_ICONERROR);
        return kOpenOk;
    }
    if (!RoomForAnotherDatabase(silent))
        return kOpenTooMany;
    if (request.mode == 1 && IsWebPublishedDatabase(request.path))
        return kOpenWebPublished;

    std::unique_ptr<TDBMDataBase> db;
    switch (request.kind) {
    case 1:
    case 2:
        // Both old kinds open as a previous-format database: one of either kind blocks the other.
        if (m_host.GetDatabaseList()->IsTypeOpen(request.kind) ||
            m_host.GetDatabaseList()->IsTypeOpen(TDBMDataBase::kKindPreviousFormat)) {
            if (!silent)
                UiMessageBox(shellstr::kMsgTypeOpen, MB_OK | MB_ICONERROR);
            return kOpenTypeOpen;
        }
        // Both old kinds are read by the previous-format reader. Asked, the person may
        // convert the folder into a native database first, which is then opened instead.
        // A folder that is not there is said to be missing below, without the question.
        db = CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
        if (!silent && db->Exists(request.path)) {
            const auto *frame = m_host.GetMainFrame();
            db = ConvertOldDatabase(request.path, m_host.GetFolders().userData,
                                    frame && frame->GetShowFieldNumbers() != 0, m_host.GetMainFrame());
            if (!db)
                return kOpenFailed;
            if (db->GetType() != TDBMDataBase::kKindPreviousFormat)
                request.kind = db->GetType();
        }
        break;
    case 3:
        db = CreateDatabaseOfKind(request.kind);
        break;
    case 5: // the other products' files open read-only, whatever the mode asked, unless the
    case 6: // person has them converted into a native database first, which then opens
        db = CreateDatabaseOfKind(request.kind);
        if (!silent && db->Exists(request.path)) {
            db =
                ConvertSiblingDatabase(request.kind == 6 ? SiblingProduct::Tandrel : SiblingProduct::Quiverly,
                                       request.path, m_host.GetFolders().userData, m_host.GetMainFrame());
            if (!db)
                return kOpenFailed;
            request.kind = db->GetType();
        }
        break;
    default:
        return kOpenBadKind;
    }

    db->SetPath(request.path);
    if (!db->Exists(request.path)) {
        // A data file without its index still holds every reference: say so, whether or not
        // the open was asked for quietly, and offer to make the index again.
        if (IsIndexFileMissing(*db)) {
            if (!OfferRebuild(request.path, DisplayNameOf(*db), 0))
                return kOpenFailed;
        } else {
            if (!silent)
                UiMessageBox(shellstr::kMsgNotFound, MB_OK | MB_ICONERROR);
            return kOpenNotFound;
        }
    }
    int rc = OpenEngineDatabase(db.get(), request.mode);
    if (rc != 0 && IsDamagedDatabaseCode(*db, rc)) {
        // Damaged files are never shown as a smaller database: the rebuild is offered.
        db->Close();
        if (!OfferRebuild(request.path, DisplayNameOf(*db), rc))
            return kOpenFailed;
        db = CreateDatabaseOfKind(request.kind);
        db->SetPath(request.path);
        rc = OpenEngineDatabase(db.get(), request.mode);
    }
    if (rc != 0)
        return ReportOpenFailure(DisplayNameOf(*db), rc);

    int finalMode = request.mode;
    if (request.kind == 3 && !silent && m_host.Subsystems().NeedsUpgrade(*db)) {
        const std::string name = DisplayNameOf(*db);
        switch (m_host.Subsystems().AskUpgrade(name)) {
        case CShellSubsystems::kUpgradeCancel:
            return kOpenFailed;
        case CShellSubsystems::kUpgradeLeave:
            finalMode = 3;
            break;
        case CShellSubsystems::kUpgradeConvert: {
            if (request.mode != 1) {
                UiMessageBox(shellstr::kMsgNeedExclusive, MB_OK);
                return kOpenFailed;
            }
            if (int rc = ConvertOlderDatabase(db, name, request.kind, request.path); rc != kOpenOk)
                return rc;
            break;
        }
        }
        if (!db || finalMode != request.mode) {
            if (db)
                db->Close();
            db = CreateDatabaseOfKind(request.kind);
            db->SetPath(request.path);
            if (int code = OpenEngineDatabase(db.get(), finalMode); code != 0)
                return ReportOpenFailure(name, code);
        }
    }

    uint16_t id = 0;
    int result = AddOpenedDatabase(std::move(db), id, 0);
    if (result == kOpenOk && !silent) {
        m_host.AddToRecentFiles(request.path + (request.kind == 1 ? ".vl" : request.kind == 3 ? ".vld" : ""));
        // The list is kept as the program goes, so that a run that ends without closing
        // still leaves the next start its databases. (Silent opens are a service's or the
        // command line's, which writes the list once all its files are open.)
        SaveOpenDatabaseList();
    }
    return result;
}

int CDatabaseOpener::ConvertOlderDatabase(std::unique_ptr<TDBMDataBase> &db, const std::string &name,
                                          int kind, std::string &path) {
    const bool lateFields = m_host.Subsystems().LacksLateFields(*db);
    const bool older = m_host.Subsystems().IsOlderGeneration(*db);
    db->Close();
    db.reset();
    // The upgraded database of the previous generation may get a new name: the old files are
    // copied to it and the old database is left as it was.
    std::string target = path;
    if (older) {
        CNewDBOptions options =
            NewDatabaseOptions(m_host.GetDefaultSortSpec(), m_host.GetFolders().userData + "Default.def");
        if (!m_host.Subsystems().AskUpgradeName(name, options, target))
            return kOpenFailed;
    }
    if (target != path) {
        if (CreateDatabaseOfKind(kind)->Exists(target)) {
            UiMessageBox(StringFormat(CStringTable::Instance().Get(shellstr::kMsgUpgradeExists).c_str(),
                                      target.c_str()),
                         MB_OK | MB_ICONERROR);
            return kOpenRenameExists;
        }
        std::error_code ec;
        for (const char *ext : {".vld", ".vlx"})
            std::filesystem::copy_file(path + ext, target + ext,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            UiMessageBox(StringFormat(CStringTable::Instance().Get(shellstr::kMsgCannotCreate).c_str(),
                                      target.c_str()),
                         MB_OK);
            return kOpenFailed;
        }
        path = target;
    }
    std::unique_ptr<TDBMDataBase> upgrading;
    if (older) {
        // Only a database of the previous generation takes the upgrade itself (word index,
        // field kinds); one that merely lacks the late fields gets them merged below.
        upgrading = CreateDatabaseOfKind(kind);
        upgrading->SetPath(path);
        if (int code = OpenEngineDatabase(upgrading.get(), 1); code != 0)
            return ReportOpenFailure(name, code);
        const int upgraded = m_host.Subsystems().RunUpgrade(*upgrading, path);
        upgrading->Close();
        // Closing the upgrade window or stopping the upgrade is the person's own choice; any
        // other failure is said.
        if (upgraded == -1 || upgraded == 12050)
            return kOpenFailed;
        if (upgraded != 0)
            return ReportOpenFailure(name, upgraded);
    }
    if (lateFields) {
        upgrading = CreateDatabaseOfKind(kind);
        upgrading->SetPath(path);
        if (int code = OpenEngineDatabase(upgrading.get(), 1); code != 0)
            return ReportOpenFailure(name, code);
        const int merged = m_host.Subsystems().MergeBuiltInDefinition(*upgrading);
        upgrading->Close();
        if (merged != 0)
            return ReportOpenFailure(name, merged);
    }
    return kOpenOk;
}

void CDatabaseOpener::ReopenLastSession() {
    std::string currentPath, path;
    int kind = 0;
    m_host.GetSettings().GetOpenDatabaseEntry(0, currentPath, kind);
    if (m_host.GetSettings().GetOpenDatabaseEntry(1, path, kind) != 0)
        return;
    const int mode = DefaultAccessMode();
    std::string refused;
    int refusedCount = 0, added = 0;
    uint16_t activate = CDBHDatabaseList::kNoId;
    CDBHDatabase *last = nullptr;
    for (int n = 1; n < CZorlSettings::kMaxOpenEntries; ++n) {
        if (m_host.GetSettings().GetOpenDatabaseEntry(n, path, kind) != 0)
            break;
        std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(kind);
        if (!db) {
            m_host.ShowNotBuilt("Opening the other products' databases");
            continue;
        }
        if (!db->Exists(path)) {
            UiMessageBox(shellstr::kMsgNotFound, MB_OK | MB_ICONERROR);
            continue;
        }
        db->SetPath(path);
        if (mode == 1 && IsWebPublishedDatabase(path)) {
            refused += (refusedCount ? ", '" : " '") + FileNameOf(path) + ".vld'";
            ++refusedCount;
            continue;
        }
        int r = OpenEngineDatabase(db.get(), mode);
        if (r == 0 && kind == 3 && m_host.Subsystems().NeedsUpgrade(*db)) {
            const std::string name = DisplayNameOf(*db);
            switch (m_host.Subsystems().AskUpgrade(name)) {
            case CShellSubsystems::kUpgradeCancel:
                r = kOpenFailed;
                break;
            case CShellSubsystems::kUpgradeConvert:
                if (mode != 1) {
                    UiMessageBox(shellstr::kMsgNeedExclusive, MB_OK);
                    r = kOpenFailed;
                    break;
                }
                if (ConvertOlderDatabase(db, name, kind, path) != kOpenOk) {
                    r = kOpenFailed;
                    break;
                }
                db = CreateDatabaseOfKind(kind);
                db->SetPath(path);
                r = OpenEngineDatabase(db.get(), mode);
                break;
            case CShellSubsystems::kUpgradeLeave:
                db->Close();
                db->SetPath(path);
                r = OpenEngineDatabase(db.get(), 3); // left in its current format: read only
                break;
            }
        }
        if (r != 0) {
            if (db)
                db->Close();
            continue;
        }
        uint16_t id = CDBHDatabaseList::kNoId;
        auto owned = std::make_unique<CDBHDatabase>();
        CDBHDatabase *handle = owned.get();
        handle->SetDatabase(std::move(db));
        if (m_host.GetDatabaseList()->AddDatabase(owned, id) != 0) {
            UiMessageBox(shellstr::kMsgAddFailed, MB_OK | MB_ICONERROR);
            continue;
        }
        ++added;
        last = handle;
        if (added == 1 || Lower(path) == Lower(currentPath))
            activate = id;
        m_host.Note("database reopened: id " + std::to_string(id) + ", " + path);
    }
    if (refusedCount == 1)
        UiMessageBox("The database" + refused +
                         " is set up for Web publishing access and cannot be opened as read-write exclusive.",
                     MB_OK);
    else if (refusedCount > 1)
        UiMessageBox(
            "The databases" + refused +
                " are set up for Web publishing access and cannot be opened as read-write exclusive.",
            MB_OK);
    if (added == 0)
        return;
    m_host.GetDatabaseList()->SelectDatabase(activate);
    m_host.GetDatabaseList()->SetRetrievalDatabase(activate);
    m_host.GetDatabaseList()->SetCurrentDatabase(activate);
    // What was reopened stands for the list now; entries that did not open drop out.
    SaveOpenDatabaseList();
    if (m_host.GetDocuments(ShellWindow::RefList).empty())
        m_host.OpenDatabaseWindows();
    if (CDatabaseEventSource *events = GetDatabaseEventSource())
        events->NotifyDatabaseOpened(last);
}

void CDatabaseOpener::OpenCommandLineFiles(const std::vector<std::string> &args) {
    // Each argument naming a database file opens it; switches and other arguments are
    // skipped. An argument is one path as it was given, blanks, dashes and letter case
    // included.
    std::vector<std::string> paths;
    bool namesStyle = false;
    for (const std::string &arg : args) {
        const std::string lower = Lower(arg);
        if (lower.ends_with(".vld") || lower.ends_with(".vlx"))
            paths.push_back(arg.substr(0, arg.size() - 4));
        else if (lower.find(".os") != std::string::npos)
            namesStyle = true;
    }
    for (const std::string &path : paths) {
        COpenDatabaseRequest req;
        req.path = path;
        req.kind = 3;
        req.silent = 1;
        req.mode = DefaultAccessMode();
        if (OpenDatabaseFile(req) == kOpenWebPublished)
            UiMessageBox("The datebase, " + FileNameOf(req.path) + kWebPublishedTail, MB_OK);
    }
    if (!paths.empty())
        SaveOpenDatabaseList();
    if (paths.empty() && namesStyle)
        m_host.ShowNotBuilt("Output styles");
}

void CDatabaseOpener::SaveOpenDatabaseList() {
    if (!m_host.GetDatabaseList())
        return;
    m_host.GetSettings().ClearOpenDatabaseEntries();
    int counter = 0;
    m_host.GetDatabaseList()->BeginEnum(0);
    uint16_t id = 0;
    CDBHDatabase *handle = nullptr;
    while (m_host.GetDatabaseList()->GetNext(id, handle) == 0)
        if (handle->GetType() != TDBMDataBase::kKindTemporary)
            ++counter;
    CDBHDatabase *current = m_host.GetDatabaseList()->GetCurrentDatabase();
    m_host.GetDatabaseList()->BeginEnum(0);
    while (m_host.GetDatabaseList()->GetNext(id, handle) == 0) {
        int kind = handle->GetType();
        if (kind == TDBMDataBase::kKindTemporary)
            continue;
        const std::string &path = handle->GetPathString();
        m_host.GetSettings().SetOpenDatabaseEntry(counter, path, kind);
        --counter;
        if (handle == current)
            m_host.GetSettings().SetOpenDatabaseEntry(0, path, kind);
    }
}
