// The conversion dialog (template 14620) around the database converter.
#include "CConvertDBDlg.h"

#include "CDBSortGeneric.h"
#include "CVLDBDirectory.h"
#include "JournalCopy.h"
#include "StringFormat.h"
#include "database/access/TVL6DataBase.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "maintenance/DatabaseConverter.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_newdlgtemplate.h"

#include <cstdio>
#include <set>

namespace {

void RegisterTemplate() {
    using D = CConvertDBDlg;
    RegisterDialogTemplate(D::kTemplateId, "Database Conversion", 300, 170, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0xFFFF, "Source:", 7, 9, 50, 10)
            .Add(UiControlKind::Edit, D::kSourceId, "", 60, 7, 230, 12, ES_AUTOHSCROLL | ES_READONLY)
            .Add(UiControlKind::Static, 0xFFFF, "Destination:", 7, 25, 50, 10)
            .Add(UiControlKind::Edit, D::kDestinationId, "", 60, 23, 205, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kBrowseId, "...", 270, 23, 20, 12, WS_TABSTOP)
            .Add(UiControlKind::CheckBox, D::kCopyDefinition, "Copy Database Definition", 7, 42, 140, 10,
                 BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::CheckBox, D::kCopySynonyms, "Copy Periodical Synonyms", 150, 42, 140, 10,
                 BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kSortOrderId, "Database Sort Order...", 7, 58, 100, 14,
                 WS_TABSTOP)
            .Add(UiControlKind::Static, D::kStatusId, "", 7, 80, 280, 10)
            .Add(UiControlKind::Static, D::kCountId, "0", 7, 94, 40, 10)
            .Add(UiControlKind::Static, D::kOfId, "of", 50, 94, 12, 10)
            .Add(UiControlKind::Static, D::kTotalId, "0", 65, 94, 40, 10)
            .Add(UiControlKind::Static, D::kTimeId, "", 110, 94, 180, 10)
            .Add(UiControlKind::Progress, D::kProgressId, "", 7, 108, 283, 12)
            .Add(UiControlKind::DefPushButton, IDOK, "Convert", 80, 148, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Close", 135, 148, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kHelpId, "&Help", 190, 148, 50, 14, WS_TABSTOP);
    });
}

constexpr unsigned kBrowseHelpId = 14630;
// The time text is refreshed at most this often.
constexpr std::uint64_t kTimeRefreshMs = 1000;

} // namespace

// Extrapolates from the average speed so far. With total 1000, done 250 and 30000 ms elapsed, the
// whole run is expected to take 120000 ms, so 90000 ms remain and the text says 1 minutes, 30
// seconds.
std::string CConvertDBDlg::FormatTimeRemaining(long total, long done, std::uint64_t elapsedMs) {
    // Keeps the division below from dividing by zero. It also keeps the unsigned subtraction from
    // wrapping, since with total below done the expected time would be smaller than the elapsed
    // time.
    if (done <= 0 || total <= done)
        return StringFormat("Estimated Time Remaining :  %u seconds", 0u);
    const std::uint64_t expected = std::uint64_t(total) * elapsedMs / std::uint64_t(done);
    const unsigned seconds = unsigned((expected - elapsedMs) / 1000);
    // From an hour upwards the odd seconds are dropped: 7384 seconds gives 2 hours, 3 minutes.
    if (seconds >= 3600)
        return StringFormat("Estimated Time Remaining : %u hours, %u minutes", seconds / 3600,
                            seconds % 3600 / 60);
    if (seconds >= 60)
        return StringFormat("Estimated Time Remaining : %u minutes, %u seconds", seconds / 60, seconds % 60);
    return StringFormat("Estimated Time Remaining :  %u seconds", seconds);
}

CConvertDBDlg::CConvertDBDlg(std::unique_ptr<TDBMDataBase> source, std::string sourcePath,
                             std::string destinationPath, CWnd *parent)
    : CDialog(kTemplateId, parent), m_source(std::move(source)),
      m_destination(std::make_unique<TZorlDataBase>()), m_sourcePath(std::move(sourcePath)),
      m_destinationPath(std::move(destinationPath)) {
    RegisterTemplate();
    // The folder is what stands before the last slash: "/data/refs/new" gives "/data/refs". A path
    // without a slash leaves m_browseFolder empty.
    const size_t slash = m_destinationPath.find_last_of('/');
    if (slash != std::string::npos)
        m_browseFolder = m_destinationPath.substr(0, slash);
    MapCommand(kSortOrderId, [this] {
        // Created on first use and kept after the modal call, because Run reads m_sortOrder from
        // it later. Run also takes the mere existence of this object as the sign that a sort order
        // is to be applied, so it must not be created in advance.
        if (!m_sortDlg)
            m_sortDlg = std::make_unique<CDBSortGeneric>(this);
        m_sortDlg->m_numbered = m_numbered;
        m_sortDlg->DoModal();
    });
    MapCommand(kHelpId, [] {});
    MapCommand(kBrowseId, [this] {
        // The chosen base path, without ".vld", becomes the destination.
        std::string chosen;
        if (BrowseForDatabaseFile(chosen, kBrowseHelpId, m_browseFolder))
            SetDlgItemText(kDestinationId, chosen);
    });
}

// Defined here and not in the header because the unique_ptr members point to classes that are only
// forward-declared there; deleting them needs the full types included above.
CConvertDBDlg::~CConvertDBDlg() = default;

BOOL CConvertDBDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kSourceId, m_sourcePath);
    SetDlgItemText(kDestinationId, m_destinationPath);
    CheckDlgButton(kCopyDefinition, 1);
    CheckDlgButton(kCopySynonyms, 1);
    // The count line and the time text stay hidden until a run has something to show. CopySynonyms
    // and Run show the counts; the time text appears only while references are copied.
    for (UINT id : {kOfId, kTimeId, kCountId, kTotalId})
        if (CWnd *w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    return TRUE;
}

// IDCANCEL is deliberately missing from the list of disabled controls: it must stay usable during
// a run, when OnCancel treats it as a request to stop and not as closing the dialog.
void CConvertDBDlg::SetRunning(bool running) {
    m_running = running;
    for (UINT id :
         {UINT(IDOK), kHelpId, kDestinationId, kCopyDefinition, kCopySynonyms, kBrowseId, kSortOrderId})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(running ? FALSE : TRUE);
    SetDlgItemText(IDCANCEL, running ? "Cancel" : "Close");
}

// The database object is closed before its files are deleted, and it is pointed at the path of the
// current run, which OnConvert took from the edit control.
void CConvertDBDlg::RemoveDestination() {
    m_destination->Close();
    m_destination->SetPath(m_destinationPath);
    m_destination->DeleteFiles();
}

// Runs one conversion from start to end inside this call. m_running blocks a second entry while
// messages are handled during the run, and m_stop is started before Run because each step there
// asks it whether to go on.
void CConvertDBDlg::OnConvert() {
    if (m_running)
        return;
    m_destinationPath = GetDlgItemText(kDestinationId);
    SetRunning(true);
    m_stop.Start();
    const int rc = Run();
    m_lastResult = rc;
    SetRunning(false);
    // Tested before rc, because a stopped run can still return 0. If the user cancels during the
    // synonyms, for instance, rc is still 0 and the later steps are merely skipped, so rc alone
    // would make a partial database look complete.
    if (m_stop.Cancelled() || m_stop.QuitCaught()) {
        RemoveDestination();
        m_stop.ClearCancel();
        m_stop.HandOnQuit();
        // Only a quit of the program also ends the dialog. After a plain cancel it stays open and
        // another conversion can be started.
        if (m_stop.QuitCaught())
            EndDialog(IDCANCEL);
        return;
    }
    if (rc != 0)
        return;
    // References or periodicals that were lost do not make the run fail: rc is 0 here, up to two
    // messages appear one after the other, and the dialog still ends with IDOK.
    if (m_readFailures > 0)
        UiMessageBox(
            StringFormat("The database was converted, but %ld reference(s) could not be read from the "
                         "source and are not in the new database.",
                         m_readFailures),
            MB_OK | MB_ICONEXCLAMATION);
    if (m_synonymFailures > 0)
        UiMessageBox(
            StringFormat("The database was converted, but %ld periodical(s) could not be copied into "
                         "the new database.",
                         m_synonymFailures),
            MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}

// Walks the source's periodical index term by term and copies the synonym set behind each record
// number. Failures are counted in m_synonymFailures and do not end the loop, so the references are
// still copied afterwards. A source without this index has nothing to do here.
void CConvertDBDlg::CopySynonyms() {
    TDBMSimpKey *journals = m_source->GetKey(TDBMDataBase::kKeyPeriodicals);
    if (!journals)
        return;
    SetDlgItemText(kStatusId, "Copying periodical synonyms");
    for (UINT id : {kOfId, kCountId, kTotalId})
        if (CWnd *w = GetDlgItem(id))
            w->ShowWindow(SW_SHOW);
    // This counts index terms, that is names, and not periodicals, so the counter and the bar also
    // move for names whose set is already copied.
    const int total = journals->GetTermCount();
    SetDlgItemText(kTotalId, std::to_string(total));
    auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId));
    if (bar)
        bar->SetRange(0, total);
    SynonymCopyTarget target;
    target.keyKind = TDBMDataBase::kKeyPeriodicals;
    target.database = m_destination.get();
    // Every name of a periodical is a term of the index: each entry is copied once.
    std::set<uint32_t> copied;
    for (int i = 0; i < total && m_stop.Pump(); ++i) {
        SetDlgItemText(kCountId, std::to_string(i + 1));
        if (bar)
            bar->SetPos(i + 1);
        TDBMString text;
        TDBMRecNum number;
        TDBMSimpSynonyms set;
        if (journals->GetTermTextAt(i, text, number) != 0) {
            ++m_synonymFailures;
            continue;
        }
        if (text.empty())
            continue;
        if (journals->GetSynonymsOfNumber(number, set) != 0) {
            // A reader that keeps no synonym sets has none to copy: the references still
            // bring their periodicals' names.
            if (copied.empty())
                break;
            // Once a set has been read, the source is known to keep synonym sets, so an error now
            // means a lost entry and is counted.
            ++m_synonymFailures;
            continue;
        }
        // insert reports false for a number already seen. A periodical with three names comes up
        // three times: the first copies the whole set, the other two stop here. The number is
        // entered before the copy, so a set that fails is counted once and not tried again under
        // its other names.
        if (!copied.insert(number.Get()).second)
            continue;
        if (CopySynonymSet(target, set) != 0)
            ++m_synonymFailures;
    }
}

// Does the work of one conversion and returns 0 or an error code. The checks come first so that a
// refused run creates nothing. After that each step runs only while rc is 0 and m_stop.Pump()
// answers true. A stop between steps leaves rc at 0, so the caller has to look at m_stop as well.
int CConvertDBDlg::Run() {
    // Reset before the first check, so that a refused run does not report the numbers of the one
    // before it.
    m_added = m_readFailures = m_synonymFailures = 0;
    if (m_destinationPath.empty()) {
        UiMessageBox("Please, enter a destination database!", MB_OK);
        return kDBMNotSupported;
    }
    if (m_destination->Exists(m_destinationPath)) {
        UiMessageBox("Destination database already exists!", MB_OK);
        return kZorlIDExists;
    }
    if (!m_source) {
        UiMessageBox("Source database not found or already in use by another application!", MB_OK);
        return kDBMNotSupported;
    }
    // The old format's conversion opens its data files for writing: refuse a read-only one
    // before anything is created.
    if (dynamic_cast<TVL6DataBase *>(m_source.get()) && !TVL6DataBase::SourceFilesWritable(m_sourcePath)) {
        UiMessageBox("Unable to open Source Database.  One of the database file(s) is read-only.", MB_OK);
        return kDBMNotSupported;
    }
    m_source->SetPath(m_sourcePath);
    // A source that is already open is used as it is. The end of Run closes it, so a further
    // attempt from the same dialog opens it again here.
    if (int rc = m_source->IsOpen() ? 0 : m_source->Open(TDBMDataBase::kAccessAsAllowed); rc != 0) {
        UiMessageBox("Unable to open Source Database", MB_OK);
        return rc;
    }
    m_destination->Close();
    m_destination->SetPath(m_destinationPath);
    if (int rc = m_destination->Create(TDBMDataBase::kReadWriteExclusive); rc != 0) {
        UiMessageBox("Unable to create Destination database", MB_OK);
        m_source->Close();
        return rc;
    }

    CDatabaseConverter converter;
    int rc = 0;
    // Pump stands last in the condition, so it is called only when the step would otherwise run. A
    // source without a definition skips the step without an error.
    if (IsDlgButtonChecked(kCopyDefinition) && m_source->GetDatabaseDef() && m_stop.Pump()) {
        SetDlgItemText(kStatusId, "Copying database definition");
        rc = converter.CopyDefinition(*m_source->GetDatabaseDef(), *m_destination->GetDatabaseDef());
        if (rc != 0)
            UiMessageBox(StringFormat("The database definition could not be saved (error %d). The conversion "
                                      "stopped.",
                                      rc),
                         MB_OK | MB_ICONERROR);
    }
    if (rc == 0 && IsDlgButtonChecked(kCopySynonyms) && m_stop.Pump())
        CopySynonyms();
    // Applied only when the sort order button was used in this dialog; otherwise m_sortDlg is null
    // and the destination's sort order is not touched here.
    if (rc == 0 && m_sortDlg && m_stop.Pump())
        rc = converter.ApplySortOrder(*m_destination, m_sortDlg->m_sortOrder);
    if (rc == 0 && m_stop.Pump()) {
        SetDlgItemText(kStatusId, "Copying reference");
        for (UINT id : {kOfId, kCountId, kTotalId})
            if (CWnd *w = GetDlgItem(id))
                w->ShowWindow(SW_SHOW);
        const long total = static_cast<long>(m_source->GetRecordCount());
        SetDlgItemText(kTotalId, std::to_string(total));
        auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId));
        if (bar)
            bar->SetRange(0, static_cast<int>(total));
        if (CWnd *w = GetDlgItem(kTimeId))
            w->ShowWindow(SW_SHOW);
        const std::uint64_t start = UiGetTickCount();
        // Starting at the start time delays the first estimate by one refresh interval. With a
        // start at tick 5000, nothing is written at 5999 and the first text comes at 6000 or
        // later.
        std::uint64_t shown = start;
        // Called during CopyReferences. The lambda holds references to locals of this block, which
        // is sound only because the copy finishes before the block is left. The count and the bar
        // follow each call while the time text is throttled, and the result of Pump tells the
        // converter whether to carry on.
        converter.SetProgress([&](long done, long) {
            SetDlgItemText(kCountId, std::to_string(done));
            if (bar)
                bar->SetPos(static_cast<int>(done));
            const std::uint64_t now = UiGetTickCount();
            if (now - shown >= kTimeRefreshMs) {
                shown = now;
                SetDlgItemText(kTimeId, FormatTimeRemaining(total, done, now - start));
            }
            return m_stop.Pump();
        });
        rc = converter.CopyReferences(*m_source, *m_destination);
        if (CWnd *w = GetDlgItem(kTimeId))
            w->ShowWindow(SW_HIDE);
        m_added = converter.Counts().added;
        m_readFailures = converter.Counts().readFailures;
        // A cancelled copy gets no message, since the user asked for it; OnConvert then removes
        // the new files.
        if (rc != 0 && rc != kZorlCancelled)
            UiMessageBox(
                StringFormat("Reference %ld could not be written to the new database (error %d). The "
                             "conversion stopped.",
                             converter.Counts().done, rc),
                MB_OK | MB_ICONERROR);
    }
    // Both are closed whatever rc says, so that a later run can open them anew.
    m_destination->Close();
    m_source->Close();
    return rc;
}

// During a run this only records the wish to stop. Run is still on the call stack at that moment,
// so the dialog must not end here; OnConvert finishes the matter once Run has returned.
void CConvertDBDlg::OnCancel() {
    if (!m_running) {
        CDialog::OnCancel();
        return;
    }
    if (UiMessageBox("Are you sure you want to cancel Database Conversion?", MB_YESNO) == IDYES)
        m_stop.Cancel();
}
