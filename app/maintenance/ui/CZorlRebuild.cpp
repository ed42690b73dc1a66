// The Rebuild Database dialog (template 5500) and its notice for the first phase (5501).
#include "CZorlRebuild.h"
#include "ui_newdlgtemplate.h"

#include "CDBSortGeneric.h"
#include "CVLDBDirectory.h"
#include "StringFormat.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_prompt.h"

#include <filesystem>

using namespace rebuilddlg;

namespace {

// Drives the rebuild of a native database from one dialog. OnRebuild checks the path, asks for
// confirmation and runs the worker on the user-interface thread; the message pump handed to the
// worker is what lets timer ticks and the Cancel button through meanwhile. Each tick, Refresh
// copies the worker's counts and report lines into the controls. The worker's progress fills the
// bar to 90, and the optional sort-order step fills the rest. While m_running is set, a second
// start is refused and Cancel becomes a request to the worker. EndRebuild restores the idle state
// and reports the result.
void RegisterTemplates() {
    RegisterDialogTemplate(kTemplateId, "Rebuild Database", 300, 220, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::GroupBox, 1005, "Database Information", 7, 7, 286, 40)
            .Add(UiControlKind::Static, 0xFFFF, "&Database to Rebuild:", 13, 18, 80, 10)
            .Add(UiControlKind::Edit, kPathId, "", 13, 28, 240, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::PushButton, kBrowseId, "&...", 258, 28, 20, 12, WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, kRebuildId, "Rebuild", 7, 52, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Close", 72, 52, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kSortOrderId, "Database &Sort Order...", 137, 52, 90, 14,
                 WS_TABSTOP)
            .Add(UiControlKind::PushButton, kHelpId, "Help", 232, 52, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::GroupBox, kProgressGroup, "Rebuild Progress", 7, 72, 286, 140)
            .Add(UiControlKind::Progress, kProgressId, "", 13, 84, 270, 10)
            .Add(UiControlKind::Static, kRebuiltLabel, "References Rebuilt:", 13, 100, 100, 10)
            .Add(UiControlKind::Static, kRebuiltId, "0", 128, 100, 60, 10)
            .Add(UiControlKind::Static, kDeletedLabel, "Unfixable References (Deleted):", 13, 112, 112, 10)
            .Add(UiControlKind::Static, kDeletedId, "0", 128, 112, 60, 10)
            .Add(UiControlKind::Static, kReportLabel, "Fixed Problems", 13, 126, 100, 10)
            .Add(UiControlKind::Edit, kReportId, "", 13, 138, 270, 68,
                 ES_MULTILINE | ES_READONLY | WS_VSCROLL);
    });
    RegisterDialogTemplate(kInfoTemplateId, "", 200, 70, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::GroupBox, 0xFFFF, "Warning", 7, 7, 186, 56)
            .Add(UiControlKind::Static, 0xFFFF,
                 "Rebuild is now checking the basic integrity of the disk files.  This could take a few "
                 "minutes.  During this time you will not be able to cancel the Rebuild process.",
                 13, 18, 174, 30)
            .Add(UiControlKind::Static, 0xFFFF, "Please Wait...", 13, 50, 174, 10);
    });
}

// The index rebuild takes a plain function, so the dialog travels as `context`. The message is
// sent, not posted: OnSortProgress has finished before the index rebuild goes on, and its 0 is the
// answer.
int SortOrderProgress(void *context, long done) {
    return static_cast<int>(
        static_cast<CZorlRebuild *>(context)->SendMessage(kMsgSortProgress, 0, static_cast<LPARAM>(done)));
}

} // namespace

// The worker exists from here on, but the sort dialog is made in OnInitDialog. SortDialog()
// therefore has nothing to refer to before the dialog is initialised.
CZorlRebuild::CZorlRebuild(CDBHDatabaseList *openDatabases, CWnd *parent)
    : CDialog(kTemplateId, parent), m_openDatabases(openDatabases),
      m_worker(std::make_unique<TZorlDBRebuilder>()) {
    RegisterTemplates();
    MapCommand(kRebuildId, [this] { OnRebuild(); });
    MapCommand(kBrowseId, [this] { OnBrowse(); });
    MapCommand(kSortOrderId, [this] { OnSortOrder(); });
    MapCommand(kHelpId, [] {});
    MapMessage(kMsgSortProgress,
               [this](WPARAM, LPARAM l) -> LRESULT { return OnSortProgress(static_cast<long>(l)); });
}

CZorlRebuild::~CZorlRebuild() {
    // The notice's window has to go before its object, which the unique_ptr frees after this body.
    if (m_notice && m_notice->GetSafeHwnd())
        m_notice->DestroyWindow();
}

BOOL CZorlRebuild::OnInitDialog() {
    CDialog::OnInitDialog();
    // Made once, so a repeated initialisation keeps the sort order already chosen. The
    // field-number option is copied at this moment; a later SetShowFieldNumbers does not reach the
    // sort dialog.
    if (!m_sortDlg) {
        m_sortDlg = std::make_unique<CDBSortRebuildDlg>(this);
        m_sortDlg->m_numbered = m_numbered;
    }
    ResetProgress();
    EnableRange(kProgressGroup, kReportLabel, false);
    return TRUE;
}

// Walks the ids from first to last inclusive and skips those without a control. The calls here
// pass 1013 to 1016, the progress group and its three labels, so these ids must stay consecutive.
void CZorlRebuild::EnableRange(UINT first, UINT last, bool enable) {
    for (UINT id = first; id <= last; ++id)
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(enable ? TRUE : FALSE);
}

void CZorlRebuild::ResetProgress() {
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId))) {
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
    m_running = false;
    // Goes together with emptying the report: Refresh appends from this index, so resetting one
    // without the other would repeat or drop lines.
    m_shownLines = 0;
    SetDlgItemText(kReportId, "");
    SetDlgItemText(kRebuiltId, "0");
    SetDlgItemText(kDeletedId, "0");
}

void CZorlRebuild::OnBrowse() {
    // Only a native database can be rebuilt: another kind chosen leaves the path as it was.
    std::string chosen;
    // The answer goes into a local string, because the browse function clears its output first;
    // after a cancel, which answers 0, the path field still holds its text.
    if (SelectDatabaseFile(chosen, kBrowseHelpId, dbfiles::kMaskNative, nullptr, m_databaseFolder) ==
        TDBMDataBase::kKindNative)
        SetDlgItemText(kPathId, chosen);
}

void CZorlRebuild::OnSortOrder() {
    m_sortDlg->DoModal();
}

// Takes the path from the edit field into m_path, which the worker, the sort step and the messages
// then use. It is a base path: ".vld" is added for the file test, so a name typed with the
// extension is not found.
bool CZorlRebuild::ValidateDatabasePath() {
    m_path = GetDlgItemText(kPathId);
    std::error_code ec;
    // With the error code passed, a path that cannot be examined counts as not found instead of
    // throwing.
    if (m_path.empty() || !std::filesystem::is_regular_file(m_path + ".vld", ec)) {
        UiMessageBox(
            StringFormat("Vellicor is unable to locate the  \" %s\" database.  Re-enter the full path and "
                         "name of the database, or click the button  to browse for the database.\n",
                         m_path.c_str()),
            MB_OK);
        return false;
    }
    // Without a database list this check is skipped.
    if (m_openDatabases && m_openDatabases->IsDatabaseOpen(m_path, TDBMDataBase::kKindNative)) {
        UiMessageBox(
            StringFormat("The \"%s\" database is currently open.  To rebuild this database, you \nmust "
                         "first close the database.  Close it and try again.",
                         m_path.c_str()),
            MB_OK);
        return false;
    }
    return true;
}

// The second button, No, is the default, so pressing Enter at once does not start the rebuild.
bool CZorlRebuild::ConfirmRebuild() {
    return UiMessageBox(
               "Important!\nOnce you begin rebuilding a database, it cannot be used again until the "
               "rebuild process has completed.  Therefore,  we strongly recommend that you make a  backup "
               "of this database before rebuilding. Do you still wish to proceed with Database Rebuild?",
               MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) == IDYES;
}

void CZorlRebuild::OnRebuild() {
    // Tested from left to right: the confirmation is not asked for a path that failed, and m_path
    // is not replaced while a run is using it.
    if (m_running || !ValidateDatabasePath() || !ConfirmRebuild())
        return;
    EnableRange(kProgressGroup, kReportLabel, true);
    // Messages are still dispatched during the run, so these buttons must be disabled until it has
    // ended.
    for (UINT id : {kRebuildId, kBrowseId, kSortOrderId})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    BeginRebuild();
    const int result = RunWorker(m_path);
    // Cleared for each run, so that ShowResult cannot report the sort failure of an earlier one.
    // Any result but 0 leaves it at -1, not run.
    m_lastSortResult = -1;
    if (result == 0)
        m_lastSortResult = ApplyChosenSortOrder();
    EndRebuild(result);
    for (UINT id : {kRebuildId, kBrowseId, kSortOrderId})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(TRUE);
}

void CZorlRebuild::BeginRebuild() {
    ResetProgress();
    SetDlgItemText(IDCANCEL, "Cancel");
    m_notice = std::make_unique<CDialog>(kInfoTemplateId, this);
    m_notice->Create(kInfoTemplateId, this);
    m_notice->ShowWindow(SW_SHOW);
    // Lets the notice be drawn before the worker takes over the thread.
    UiContext::Get().PumpMessages();
    SetTimer(kTimer, kTimerMs);
    // Must follow ResetProgress, which clears the flag. From here OnCancel asks the worker to stop
    // instead of closing the dialog.
    m_running = true;
}

int CZorlRebuild::RunWorker(const std::string &path) {
    // Rebuild blocks this thread until it ends, so the pump has to be set first; ticks and clicks
    // reach the dialog through it.
    m_worker->SetMessagePump([] { UiContext::Get().PumpMessages(); });
    return m_worker->Rebuild(path);
}

int CZorlRebuild::ApplyChosenSortOrder() {
    // Checked means that no particular order was asked for: nothing is done, and 0 counts as
    // success.
    if (m_sortDlg->m_tryRebuild)
        return 0;
    auto db = std::make_unique<TZorlDataBase>();
    if (!db->Exists(m_path))
        return kZorlRecordNotFound;
    db->SetPath(m_path);
    int rc = db->Open(TDBMDataBase::kAccessAsAllowed);
    if (rc == 0) {
        db->SetStoredSortOrder(m_sortDlg->m_sortOrder);
        // Lends the database to OnSortProgress for its record count. It is cleared before Close,
        // so no progress message can reach a database that is closed or freed.
        m_sorting = db.get();
        rc = db->RebuildSortOrderIndex(SortOrderProgress, this);
        m_sorting = nullptr;
        // Close runs even when the index rebuild failed, but its code counts only if that step
        // gave 0, so the first error is the one reported.
        if (int closed = db->Close(); rc == 0)
            rc = closed;
    }
    return rc;
}

LRESULT CZorlRebuild::OnSortProgress(long done) {
    UiContext::Get().PumpMessages();
    const long total = m_sorting ? static_cast<long>(m_sorting->GetRecordCount()) : 0;
    // Maps the step onto 90 to 100. With 250 of 1000 records done, 10 * 250 / 1000 is 2 in whole
    // numbers, so the bar stands at 92. The minimum keeps it from passing 100, and a total of 0
    // leaves it at 90.
    const int pos = total > 0 ? 90 + static_cast<int>(10 * std::min(done, total) / total) : 90;
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
        bar->SetPos(pos);
    return 0;
}

void CZorlRebuild::Refresh() {
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
        bar->SetPos(static_cast<int>(m_worker->GetProgressPercent() * 0.9));
    // Progress above 0 is taken as the end of the first phase, the one the notice speaks of.
    if (m_notice && m_worker->GetProgressPercent() > 0) {
        if (m_notice->GetSafeHwnd())
            m_notice->DestroyWindow();
        m_notice.reset();
    }
    SetDlgItemText(kRebuiltId, StringFormat("%u", static_cast<unsigned>(m_worker->GetWrittenCount())));
    SetDlgItemText(kDeletedId, StringFormat("%u", static_cast<unsigned>(m_worker->GetUnreadableCount())));
    const auto &lines = m_worker->GetReportLines();
    if (auto *edit = DynamicDowncast<CEdit>(GetDlgItem(kReportId))) {
        // Appends just the lines added since the last call: with 3 shown and 5 in the report,
        // those at index 3 and 4. The empty selection at the end of the text makes ReplaceSel
        // insert there and overwrite nothing.
        for (; m_shownLines < lines.size(); ++m_shownLines) {
            const int end = static_cast<int>(edit->GetWindowText().size());
            edit->SetSel(end, end);
            edit->ReplaceSel(lines[m_shownLines]);
        }
    }
}

void CZorlRebuild::OnTimer(UINT id) {
    if (id == kTimer)
        Refresh();
}

void CZorlRebuild::EndRebuild(int result) {
    SetDlgItemText(IDCANCEL, "Close");
    if (m_notice && m_worker->GetProgressPercent() > 0) {
        if (m_notice->GetSafeHwnd())
            m_notice->DestroyWindow();
        m_notice.reset();
    }
    KillTimer(kTimer);
    // Collects the counts and lines that came after the last tick, which may be a whole timer
    // interval old. It sets the bar back to the worker's share, so the step to 100 has to come
    // after it.
    Refresh();
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
        bar->SetPos(100);
    m_running = false;
    // A run that ended with progress still at 0 has kept its notice up; it must be gone before the
    // result message appears.
    if (m_notice) {
        if (m_notice->GetSafeHwnd())
            m_notice->DestroyWindow();
        m_notice.reset();
    }
    m_lastResult = result;
    ShowResult(result);
}

std::string rebuilddlg::LossesText(const std::string &lostDatabase, const std::string &recoveryFile) {
    std::string text;
    if (!lostDatabase.empty())
        text =
            StringFormat("The references the rebuild could not keep are in the database %s. Open it (File, "
                         "Open Database) to read them: each one's notes begin with the record number it had.",
                         lostDatabase.c_str());
    // The blank line is put in only when a first paragraph stands before it.
    if (!recoveryFile.empty())
        text += (text.empty() ? "" : "\n\n") +
                StringFormat("What the rebuild could not read or had to change is kept in %s.",
                             recoveryFile.c_str());
    return text;
}

void CZorlRebuild::ShowResult(int result) {
    const char *path = m_path.c_str();
    std::string text;
    switch (result) {
    case 0:
        text =
            StringFormat("The rebuild process completed successfully! None of the references in the \"%s\" "
                         "database had errors.",
                         path);
        break;
    case kZorlRebuildCancelled:
        text =
            StringFormat("The rebuild process was canceled at your request.  You will no longer be able to "
                         "access the \" %s\" database until you :\n \n\ta) Choose to rebuild the database "
                         "again;\n\t\tOR\n\tb) Restore a backup of the \"%s\" database.",
                         path, path);
        break;
    case kZorlRebuildWithLosses:
        text = "The rebuild process completed successfully.  Some reference information was lost.";
        if (std::string losses =
                rebuilddlg::LossesText(m_worker->GetLostDatabase(), m_worker->GetRecoveryFile());
            !losses.empty())
            text += "\n\n" + losses;
        break;
    case kZorlRebuildFilesRefused:
        text = StringFormat(
            "Vellicor cannot rebuild the \"%s\" database because it is \ncurrently being accessed "
            "by another user. Be sure the database is not  open or accessed before you attempt to "
            "rebuild the \"%s\" database again. \n",
            path, path);
        break;
    default:
        text =
            StringFormat("The \"%s\" database was beyond Vellicor's ability to rebuild it.  To access this "
                         "database, you will need to restore a \nbackup of the \"%s\" database.\n",
                         path, path);
        break;
    }
    // Replaces the success text when the sort step failed. Both 0 and -1, a step that was not run,
    // leave the text as it is.
    if (result == 0 && m_lastSortResult > 0)
        text = StringFormat(
            "The \"%s\" database was rebuilt, but its new sort order could not be applied (error "
            "%d). The references keep their previous order.",
            path, m_lastSortResult);
    UiMessageBox(text, MB_OK);
}

// During a run the dialog stays open: a Yes just passes the request to the worker, and the outcome
// is shown once Rebuild has returned to OnRebuild.
void CZorlRebuild::OnCancel() {
    if (!m_running) {
        CDialog::OnCancel();
        return;
    }
    if (UiMessageBox(
            "If you stop the rebuild process at this time, you will be unable to use this database until "
            "you complete the rebuild process at a later time or restore a backup. \nAre you sure you "
            "want to cancel rebuilding this database?",
            MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) == IDYES)
        m_worker->Cancel();
}
