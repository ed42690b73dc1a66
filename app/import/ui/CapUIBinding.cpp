// The import engine's hooks answered by the running program, the import dialog's display
// and the two small dialogs of the binding.
#include "CapUIBinding.h"
#include "ui_newdlgtemplate.h"

#include <filesystem>

#include "CGenericProgressDlg.h"
#include "CapStatus.h"
#include "CapUIIds.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_strings.h"

using namespace capui;

namespace {

// Connects the import engine to the running program. CCapUIParse overrides engine hooks to read
// settings, find or open the duplicates database, choose where duplicates are looked for and, at
// the end, hand found duplicates to the list of open databases. CCapUIDisplay shows progress and
// reference text and waits for a person's answer. GetDuplicateCheckDatabase may take the
// duplicates database out of the all-databases view, and CloseDuplicatesDatabase puts it back, so
// a run that called the first must end with the second.
TMultiDataBase *AllDatabasesView() {
    CDBHDatabaseList *list = CapDatabases();
    return list ? list->GetAllDatabasesView() : nullptr;
}

} // namespace

// ---- CCapUIParse ----

void CCapUIParse::SetDefaultReprintStatus(int status, const TVuzDate *date) {
    // A status outside 1 to 3 becomes 0, which makes GetReprintStatus fall back on the base class.
    // The date is kept only for the on-request status and is otherwise cleared, so none is left
    // from an earlier call.
    fReprintStatus = status >= 1 && status <= 3 ? status : 0;
    fRequestDate.Clear();
    if (fReprintStatus == TDBMReprintType::kOnRequest && date)
        fRequestDate = *date;
}

bool CCapUIParse::ApplyProgramSettings() {
    const unsigned edit = shellstr::kSecReferenceEdit;
    fScanForKeywords = CapReadInt(edit, kValScanKeywords, 1);
    fCheckDuplicates = CapReadInt(edit, kValCheckDupRef, 1);
    // The setting is inverted: a stored or missing 0 gives 1, a stored 1 gives 0.
    fNumericRefIDs = 1 - CapReadInt(edit, kValRefIdMode, 0);
    fSortKeywords = CapReadInt(edit, kValSortKeywords, 1);
    fDuplicateHandling = CapReadInt(shellstr::kSecCapture, kValDuplicateReference, 0);
    // True only when duplicates are checked and are to be handled in some way other than plain
    // importing.
    return fCheckDuplicates && fDuplicateHandling != kImportDuplicates;
}

std::unique_ptr<TDBMDataBase> CCapUIParse::CreateDuplicatesDatabase() {
    return CreateNativeDatabase();
}

int CCapUIParse::OpenDuplicatesDatabase() {
    // A failed open need not end the import. Import and Do Not Import both return 0 after changing
    // fDuplicateHandling, so the run goes on under the new handling; Cancel becomes the cancel
    // status, and any other dialog result passes the original error on.
    const int status = CCapParse::OpenDuplicatesDatabase();
    if (status == 0)
        return 0;
    CCapFocusKeeper keep;
    CCapDupDbErrDlg dlg(fDuplicatesPath, CapMainWindow());
    switch (dlg.DoModal()) {
    case IDOK:
        fDuplicateHandling = kImportDuplicates;
        return 0;
    case kIdDoNotImport:
        fDuplicateHandling = kDiscardDuplicates;
        return 0;
    case IDCANCEL:
        return kCapCanceledByUser;
    default:
        return status;
    }
}

int CCapUIParse::CloseDuplicatesDatabase() {
    // Done ahead of the early return below, because the view must get its member back even when
    // this object holds no duplicates database.
    if (fRemovedFromView) {
        // Back into the all-databases view it was taken out of for the run.
        if (TMultiDataBase *view = AllDatabasesView())
            view->AddMember(fRemovedFromView);
        fRemovedFromView = nullptr;
    }
    if (!fDuplicatesDatabase)
        return 0;
    CDBHDatabaseList *list = CapDatabases();
    // Only a database owned here, with at least one duplicate in it, is offered to the program; in
    // the other cases the base class does the closing.
    if (fOwnedDuplicates && fDuplicates > 0 && list) {
        // Keep the found duplicates open in the program. The list of open databases may be
        // full (or refuse it otherwise); then the database is closed as usual, never
        // dropped unclosed.
        std::unique_ptr<TDBMDataBase> db = std::move(fOwnedDuplicates);
        // The plain pointer is for the full-list path, where db still owns the database until the
        // return. Once db has moved into the handle, raw is not used again.
        TDBMDataBase *raw = db.get();
        uint16_t id = 0;
        if (list->GetCount() < CDBHDatabaseList::kMaxOpen) {
            std::unique_ptr<CDBHDatabase> handle(new CDBHDatabase());
            handle->SetDatabase(std::move(db));
            if (CapAddDatabase(std::move(handle), id) == 0) {
                fDuplicatesDatabase = nullptr;
                return 0;
            }
            // The handle went with the failed add; it closed and deleted its database.
            UiContext::Get().Log("import: the duplicates database could not stay open: closed");
            fDuplicatesDatabase = nullptr;
            return 0;
        }
        UiContext::Get().Log("import: 15 databases are open; the duplicates database was closed");
        raw->Close();
        fDuplicatesDatabase = nullptr;
        return 0;
    }
    return CCapParse::CloseDuplicatesDatabase();
}

int CCapUIParse::IsDuplicatesDatabaseOpen() {
    CDBHDatabaseList *list = CapDatabases();
    return list && list->IsDatabaseOpen(fDuplicatesPath, TDBMDataBase::kKindNative);
}

TDBMDataBase *CCapUIParse::GetOpenDuplicatesDatabase() {
    CDBHDatabaseList *list = CapDatabases();
    TDBMDataBase *db = nullptr;
    if (list)
        list->FindEngineDatabaseByPath(fDuplicatesPath, db);
    return db;
}

std::string &CCapUIParse::GetDuplicatesDatabasePath() {
    const std::string base = CCapParse::GetDuplicatesDatabasePath();
    std::string path = CapReadString(shellstr::kSecCapture, kValDuplicateDatabase, base);
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    // Only the folder has to exist, not the file. Making the path absolute first gives a bare file
    // name a parent folder to test. When the folder is missing, the default path is used and also
    // written back to the setting, so the next read finds it.
    if (ec || !std::filesystem::is_directory(full.parent_path(), ec)) {
        full = base;
        CapWriteString(shellstr::kSecCapture, kValDuplicateDatabase, base);
    }
    // The result is returned by reference, so it is kept in a member; a local string would be gone
    // after the return.
    fPathText = full.string();
    return fPathText;
}

TDBMDataBase *CCapUIParse::GetDuplicateCheckDatabase() {
    TMultiDataBase *view = AllDatabasesView();
    if (view && IsDuplicatesDatabaseOpen()) {
        // References must not be found as duplicates of the duplicates database itself.
        if (TDBMDataBase *dups = GetOpenDuplicatesDatabase()) {
            view->RemoveMember(dups);
            fRemovedFromView = dups;
        }
    }
    // Only the target is searched when the setting asks for it or when there is no view.
    if (CapReadInt(shellstr::kSecReferenceEdit, kValDupOwnDbOnly, 0) || !view)
        return fTarget;
    return view;
}

TDBMReprintType *CCapUIParse::GetReprintStatus(TDBMReprintType *value) {
    if (!value)
        return value;
    if (fReprintStatus == 0)
        return CCapParse::GetReprintStatus(value);
    value->SetStatus(fReprintStatus);
    value->SetRequestDate(fRequestDate);
    return value;
}

int CCapUIParse::GetFilterDatabaseIndex() {
    // Asks at most once for each time the flag is set, and only before the first reference is
    // processed. The flag is cleared before the dialog opens, so cancelling keeps the current
    // index and does not bring the question back.
    if (fAskForDatabase && fProcessed == 0 && fFilter && fFilter->DatabaseCount() > 1) {
        fAskForDatabase = 0;
        CCapSelectDefaultDbDlg dlg(*fFilter, CapMainWindow());
        if (dlg.DoModal() == IDOK)
            fDatabaseIndex = dlg.GetChosen();
    }
    return fDatabaseIndex;
}

// ---- CCapUIDisplay ----

CCapUIDisplay::CCapUIDisplay(ICapConfirmHost *host, CProgressCtrl *progress, CWnd *cancel, CEdit *text)
    : m_host(host), m_progress(progress), m_cancel(cancel), m_text(text) {
    if (m_progress)
        m_progress->SetRange(0, 100);
}

int CCapUIDisplay::SetProgressMax(int n) {
    const int rc = CCapDisplay::SetProgressMax(n);
    if (m_progress)
        m_progress->SetPos(0);
    return rc;
}

int CCapUIDisplay::SetProgress(int n) {
    const int rc = CCapDisplay::SetProgress(n);
    // The bar runs from 0 to 100, so 30 of 120 sets 25. The product is formed in 64 bits because a
    // value of 30,000,000 times 100 would overflow an int; the test on fMaximum prevents a
    // division by zero.
    if (m_progress && fMaximum > 0)
        m_progress->SetPos(static_cast<int>(static_cast<int64_t>(fValue) * 100 / fMaximum));
    return rc;
}

std::string CCapUIDisplay::Displayable(std::string current, const char *text, int length) {
    const std::string note = CapUIText(kTxtTruncated);
    int take = length;
    bool truncated = false;
    // Room for the note is taken out of the limit. With a limit of 100 and a note of 10, 60 shown
    // plus 50 new characters exceed 101, so 30 are taken. With 95 already shown, take would be -5,
    // so the old text is cut to 90 and nothing is added.
    if (static_cast<int>(current.size()) + length > kShownLimit + 1) {
        truncated = true;
        take = kShownLimit - static_cast<int>(current.size()) - static_cast<int>(note.size());
        if (take < 0) {
            current.resize(static_cast<size_t>(std::max(0, kShownLimit - static_cast<int>(note.size()))));
            take = 0;
        }
    }
    current.append(text, static_cast<size_t>(take));
    // Embedded null characters are replaced so that they cannot end the shown text early.
    for (char &c : current)
        if (c == '\0')
            c = '\x01';
    if (truncated)
        current += "\r\n" + note;
    return current;
}

void CCapUIDisplay::ShowReferenceText(const char *text, int length, int continued) {
    if (!m_text || !text || length < 0)
        return;
    m_text->SetWindowText(Displayable(continued ? m_text->GetWindowText() : std::string(), text, length));
}

int CCapUIDisplay::ConfirmReference(int *status) {
    if (!m_host)
        return 1;
    int result = 1;
    if (m_host->ConfirmEach()) {
        m_host->SetStatusText(CapUIText(kTxtConfirmRef));
        m_host->ResetAnswer();
        m_host->EnableAnswerButtons(true);
        bool cancelled = false;
        UiContext &ui = UiContext::Get();
        // The loop ends on an answer, a nonzero status, a confirmed cancel or a wait that reports
        // no more work. Answered is tested again before waiting because the cancel check may have
        // let an answer arrive, and waiting then could block for nothing.
        while ((!status || *status == 0) && !m_host->Answered()) {
            if (IsCancelRequested()) {
                cancelled = true;
                if (status)
                    *status = kCapCanceledByUser;
                break;
            }
            if (!m_host->Answered() && !ui.HasPostedMessages() && !ui.Backend().WaitForWork()) {
                // Nobody can ever answer (no screen): the default button, Yes.
                ui.Log("import: no answer can come; the reference is imported");
                break;
            }
        }
        // A given answer wins over a cancel; without one, a cancel gives 0 and every other way out
        // gives 1.
        result = m_host->Answered() ? m_host->Answer() : (cancelled ? 0 : 1);
        m_host->EnableAnswerButtons(false);
    }
    m_host->SetStatusText(CapUIText(result ? kTxtImportingRef : kTxtLoadingRef));
    return result;
}

int CCapUIDisplay::AskContinue(int status) {
    // The status code doubles as the string id of its message.
    const std::string text = CapUIText(static_cast<unsigned>(status)) + "  " + CapUIText(kTxtContinue);
    return CapMessageBox(text, MB_YESNO | MB_ICONQUESTION, CapUIText(kTxtImportCaption)) == IDYES;
}

int CCapUIDisplay::IsCancelRequested() {
    bool clicked = IsButtonActivated(m_cancel, true);
    // Taken after the drain, so that a click both seen in the queue and delivered to the
    // button asks once.
    if (m_host && m_host->TakeCancelClick())
        clicked = true;
    if (!clicked)
        return 0;
    // A click alone does not cancel; the person has to confirm it, and after No the import goes
    // on.
    return CapMessageBox(CapUIText(kTxtSureCancel), MB_YESNO | MB_ICONQUESTION,
                         CapUIText(kTxtImportCaption)) == IDYES;
}

// ---- CCapUILogFile ----

std::string CCapUILogFile::GetText(int code) const {
    std::string text;
    // The program's string table comes first; codes it lacks get the base class text.
    if (CStringTable::Instance().Load(static_cast<unsigned>(code), text))
        return text;
    return CCapLogFile::GetText(code);
}

// ---- dialog 118 ----

void CCapDupDbErrDlg::RegisterTemplate() {
    std::optional<UiDlgTemplate> tpl = NewDialogTemplate(kDlgDupDbError, "Import", 250, 90);
    if (!tpl)
        return;
    tpl->Add(UiControlKind::Static, kIdDupDbText, "", 7, 7, 236, 50)
        .Add(UiControlKind::DefPushButton, IDOK, "Import", 40, 66, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kIdDoNotImport, "Do Not Import", 100, 66, 60, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 170, 66, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

CCapDupDbErrDlg::CCapDupDbErrDlg(std::string path, CWnd *parent)
    : CDialog(kDlgDupDbError, parent), m_path(std::move(path)) {
    RegisterTemplate();
    MapCommand(kIdDoNotImport, [this] { EndDialog(kIdDoNotImport); });
}

BOOL CCapDupDbErrDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The text is set here because it contains the path, which the shared template cannot know.
    SetDlgItemText(kIdDupDbText, "Unable to open or create the duplicates database, \"" + m_path +
                                     "\".\n\nInstead, what do you want to do with the duplicate references "
                                     "found during import?");
    return TRUE;
}

// ---- dialog 123 ----

void CCapSelectDefaultDbDlg::RegisterTemplate() {
    std::optional<UiDlgTemplate> tpl =
        NewDialogTemplate(kDlgSelectDefaultDb, "Select Default Database", 200, 120);
    if (!tpl)
        return;
    tpl->Add(UiControlKind::ListBox, kIdDefaultDbList, "", 7, 7, 130, 100, WS_TABSTOP | WS_VSCROLL)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 143, 7, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 143, 24, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

CCapSelectDefaultDbDlg::CCapSelectDefaultDbDlg(CCapService &filter, CWnd *parent)
    : CDialog(kDlgSelectDefaultDb, parent), m_filter(filter) {
    RegisterTemplate();
    MapNotify(kIdDefaultDbList, LBN_DBLCLK, [this] { OnOK(); });
}

BOOL CCapSelectDefaultDbDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto *box = dynamic_cast<CListBox *>(GetDlgItem(kIdDefaultDbList));
    if (!box)
        return TRUE;
    // Each database gets a row, even an unnamed one, so that a row number is also the database's
    // index.
    for (const auto &db : m_filter.fDatabases)
        box->AddString(db->fName.empty() ? CapUIText(kTxtNoneGiven) : db->fName);
    const int def = m_filter.fDefaultDatabase;
    // A default outside the list selects the first row: with 3 databases, both -1 and 3 give row
    // 0.
    box->SetCurSel(def >= 0 && def < m_filter.DatabaseCount() ? def : 0);
    return TRUE;
}

void CCapSelectDefaultDbDlg::OnOK() {
    auto *box = dynamic_cast<CListBox *>(GetDlgItem(kIdDefaultDbList));
    const int at = box ? box->GetCurSel() : -1;
    // Without a selection m_chosen keeps its earlier value, though the dialog still ends with
    // IDOK.
    if (at >= 0)
        m_chosen = at;
    EndDialog(IDOK);
}
