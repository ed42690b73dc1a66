/*
 * Runs keyword scans, keyword list sorts and duplicate searches over a range of reference IDs,
 * each from its own dialog. The first two share CBatchProcessDlg, which picks a database, checks
 * the range and hands RunBatch the operation that the derived dialog supplies through
 * MakeOperation. The duplicate search has a separate dialog and calls RunBatchDuplicateSearch.
 * Runs take place inside the button handler; their progress callbacks pump messages through
 * PollCancel, so m_running and m_cancelPressed decide what a button press does meanwhile. Settings
 * and notifications pass to the caller through CBatchHooks.
 */
#include "CBatchDialogs.h"
#include "ui_newdlgtemplate.h"

#include <algorithm>

#include "BatchOps.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/CDBHResultSet.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"

using namespace batchdlg;

namespace {

using K = UiControlKind;
constexpr DWORD kTab = WS_TABSTOP;
constexpr int kFreeTextKind = 5;
constexpr int kMaxRangeChars = 20;

const char kCancelText[] = "Cancel", kCloseText[] = "Close";

// The "Batch Process" layout; the keyword scan adds its field list on the right.
UiDlgTemplate ProcessTemplate(UINT id, const char *caption, const char *runText, const char *statusLabel,
                              bool withFields) {
    // With the field list, the database column and the buttons move right by 130 units: the dialog
    // grows from 250 to 380 and the buttons start at 318 instead of 188. The right margin stays 7,
    // as 318 + 55 + 7 = 380.
    const int x = withFields ? 130 : 0;
    UiDlgTemplate t = MakeDialogTemplate(id, caption, 250 + x, 150);
    if (withFields)
        t.Add(K::Static, 14755, "&Fields to scan:", 7, 7, 116, 8)
            .Add(K::ListBox, kFields, "", 7, 18, 116, 125, kTab | WS_VSCROLL | LBS_MULTIPLESEL | LBS_NOTIFY);
    t.Add(K::Static, 14818, "&Database:", x + 7, 9, 40, 8)
        .Add(K::ComboBox, kDatabase, "", x + 50, 7, 130, 100, kTab | CBS_DROPDOWNLIST)
        .Add(K::GroupBox, 14820, "Reference range", x + 7, 26, 173, 46)
        .Add(K::Static, 14821, "&Start:", x + 14, 40, 30, 8)
        .Add(K::Edit, kStart, "", x + 50, 38, 124, 12, kTab)
        .Add(K::Static, 14823, "&End:", x + 14, 56, 30, 8)
        .Add(K::Edit, kEnd, "", x + 50, 54, 124, 12, kTab)
        .Add(K::GroupBox, 14825, "Progress", x + 7, 78, 173, 50)
        .Add(K::Progress, kProgress, "", x + 14, 92, 159, 10)
        .Add(K::Static, 14827, statusLabel, x + 14, 110, 62, 8)
        .Add(K::Static, kStatus, "", x + 78, 110, 95, 8)
        .Add(K::DefPushButton, IDOK, runText, x + 188, 7, 55, 14, kTab)
        .Add(K::PushButton, IDCANCEL, kCloseText, x + 188, 25, 55, 14, kTab)
        .Add(K::PushButton, kHelp, "Help", x + 188, 43, 55, 14, kTab);
    return t;
}

void RegisterTemplates() {
    auto &templates = UiDialogTemplates::Instance();
    // The duplicate template is the last one registered below, so finding it means the other two
    // are there as well. The dialog constructors call this each time, and later calls end here.
    if (templates.Find(kDupTemplateId))
        return;
    templates.Register(ProcessTemplate(kProcessTemplateId, "Batch Process", "OK", "Ref ID:", false));
    templates.Register(
        ProcessTemplate(kScanTemplateId, "Batch Keyword Scan", "Scan", "Scanning Ref ID:", true));
    UiDlgTemplate d = MakeDialogTemplate(kDupTemplateId, "Batch Duplicate Search", 262, 170);
    d.Add(K::GroupBox, 1010, "Reference List to Compare", 7, 7, 185, 40)
        .Add(K::ComboBox, kDupSource, "", 14, 19, 171, 100, kTab | CBS_DROPDOWNLIST)
        .Add(K::Static, kDupScope, "", 14, 35, 171, 8)
        .Add(K::GroupBox, 1011, "Reference Range", 7, 52, 185, 34)
        .Add(K::Static, 1012, "Start:", 14, 67, 22, 8)
        .Add(K::Edit, kDupStart, "", 38, 65, 60, 12, kTab)
        .Add(K::Static, 1013, "End:", 104, 67, 18, 8)
        .Add(K::Edit, kDupEnd, "", 124, 65, 61, 12, kTab)
        .Add(K::GroupBox, 1014, "Progress", 7, 91, 185, 72)
        .Add(K::Progress, kDupProgress, "", 14, 104, 171, 10)
        .Add(K::Static, 1015, "Ref. ID", 14, 120, 40, 8)
        .Add(K::Static, kDupRefId, "", 60, 120, 125, 8)
        .Add(K::Static, 1016, "Checked Ref.", 14, 134, 60, 8)
        .Add(K::Edit, kDupChecked, "", 80, 132, 50, 12, ES_READONLY)
        .Add(K::Static, 1017, "Duplicates Found", 14, 148, 60, 8)
        .Add(K::Edit, kDupFound, "", 80, 146, 50, 12, ES_READONLY)
        .Add(K::DefPushButton, kDupSearch, "&Search", 200, 7, 55, 14, kTab)
        .Add(K::PushButton, IDCANCEL, kCloseText, 200, 25, 55, 14, kTab)
        .Add(K::PushButton, kDupOptions, "&Options", 200, 43, 55, 14, kTab)
        .Add(K::PushButton, kHelp, "&Help", 200, 61, 55, 14, kTab);
    templates.Register(d);
}

// Strips blanks at both ends and then cuts to 20 characters, so leading blanks do not use up the
// length. A string of nothing but blanks is emptied by the first erase. The lambda takes unsigned
// char because isspace is undefined for most negative values.
std::string Trimmed(std::string s) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s.substr(0, kMaxRangeChars);
}

// The first and last reference IDs of a database in ID order (empty when it has none).
std::pair<std::string, std::string> IdRangeOf(TDBMDataBase &db) {
    // Two empty bounds ask for the whole database. An ID comes back empty when its record cannot
    // be read or has no field 2.
    std::vector<uint32_t> records = RecordsInIdRange(db, "", "");
    auto idOf = [&db](uint32_t n) {
        TDBMReference ref;
        TDBMRecNum rec(n);
        std::string id;
        if (db.ReadWholeReference(rec, ref) == 0)
            if (const TDBMBaseRefFieldType *v = ref.GetField(2))
                v->GetPlainText(id);
        return id;
    };
    if (records.empty())
        return {};
    return {idOf(records.front()), idOf(records.back())};
}

TDBMDataBase *EngineOf(CDBHDatabaseList &list, uint16_t id) {
    CDBHDatabase *handle = nullptr;
    return list.GetDatabase(id, handle) == 0 ? handle : nullptr;
}

CComboBox *Combo(const CDialog &dlg, UINT id) {
    return DynamicDowncast<CComboBox>(dlg.GetDlgItem(id));
}

void Enable(CDialog &dlg, UINT id, bool enable) {
    if (CWnd *w = dlg.GetDlgItem(id))
        w->EnableWindow(enable);
}

// Lets the Cancel button be pressed during a run; true when the person confirmed it.
bool PollCancel(bool &pressed, const std::string &question) {
    // The run takes place inside a button handler, so a Cancel press would not be handled until
    // its end unless messages are pumped here. The press sets the flag through OnCancel.
    UiContext::Get().PumpMessages();
    if (!pressed)
        return false;
    // Cleared before asking: after a No the run goes on, and it takes a new press to ask again.
    pressed = false;
    return UiMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

// Loads the groups into the list's duplicate result set as one flat series of hits and returns the
// first record of each non-empty group. Groups {4, 9} and {7, 12, 15} give the hits 4, 9, 7, 12,
// 15 and return 4, 7. Without a result set or a database the former hits stay and the returned
// vector is empty.
std::vector<uint32_t> FillDuplicateResults(CDBHDatabaseList &list, int dbId,
                                           const std::vector<std::vector<uint32_t>> &groups) {
    std::vector<uint32_t> keep;
    CDBHDupCheckRet *dup = list.GetDupCheckResults();
    CDBHDatabase *handle = nullptr;
    if (!dup || list.GetDatabase(static_cast<WORD_ID>(dbId), handle) != 0 || !handle)
        return keep;
    dup->SetDatabase(handle->GetDatabase());
    dup->SetDbId(static_cast<uint16_t>(dbId));
    dup->SetCurrentStep(1);
    dup->ClearHits();
    for (const auto &group : groups) {
        for (uint32_t n : group)
            dup->AddHit(n);
        if (!group.empty())
            keep.push_back(group.front());
    }
    return keep;
}

// ---- the keyword batches ----

CBatchProcessDlg::CBatchProcessDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent, UINT templateId)
    : CDialog(templateId, parent), m_list(list), m_hooks(std::move(hooks)) {
    RegisterTemplates();
    MapNotify(kDatabase, CBN_SELCHANGE, [this] { OnSelChangeDatabase(); });
}

void CBatchProcessDlg::FillDatabases() {
    CComboBox *combo = Combo(*this, kDatabase);
    if (!combo)
        return;
    combo->ResetContent();
    m_list.BeginEnum(0);
    WORD_ID id = 0;
    CDBHDatabase *handle = nullptr;
    while (m_list.GetNext(id, handle) == 0) {
        // The batches change references, so read-only databases are left out, and empty ones have
        // no range to run on. If none remains, OnInitDialog closes the dialog.
        if (!handle || handle->IsReadOnly() || m_list.GetRecordCount(id) <= 0)
            continue;
        combo->SetItemData(combo->AddString(m_list.GetDatabaseName(id, 0)), id);
    }
}

BOOL CBatchProcessDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillDatabases();
    CComboBox *combo = Combo(*this, kDatabase);
    if (!combo || combo->GetCount() == 0) {
        UiMessageBox("Cannot perform batch process in empty or read-only databases.", MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The current database is looked up by name; when it was left out as read-only or empty, the
    // first entry is selected.
    int sel = 0;
    const WORD_ID current = m_list.GetCurrentDatabaseId();
    if (current != CDBHDatabaseList::kNoId) {
        const int at = combo->FindStringExact(-1, m_list.GetDatabaseName(current, 0));
        if (at >= 0)
            sel = at;
    }
    combo->SetCurSel(sel);
    // This enables the OK button, so it has to come before OnSelChangeDatabase, through which the
    // scan dialog disables that button again when no field is checked.
    SetRunning(false);
    OnSelChangeDatabase();
    return TRUE;
}

TDBMDataBase *CBatchProcessDlg::SelectedDatabase() const {
    CComboBox *combo = Combo(*this, kDatabase);
    if (!combo || combo->GetCurSel() < 0)
        return nullptr;
    return EngineOf(m_list, static_cast<uint16_t>(combo->GetItemData(combo->GetCurSel())));
}

// Replaces whatever range was typed with the full range of the chosen database. OnDatabaseChanged
// is called even when there is no database, so the scan dialog can empty its field list.
void CBatchProcessDlg::OnSelChangeDatabase() {
    if (TDBMDataBase *db = SelectedDatabase()) {
        auto [first, last] = IdRangeOf(*db);
        SetDlgItemText(kStart, first);
        SetDlgItemText(kEnd, last);
    }
    OnDatabaseChanged();
}

// IDCANCEL is in neither list: it stays usable and changes between Close and Cancel, matching what
// OnCancel does with m_running. Ids that a layout lacks, such as the field list in the sort
// dialog, are skipped by Enable.
void CBatchProcessDlg::SetRunning(bool running) {
    m_running = running;
    for (UINT id :
         {14818u, kDatabase, 14820u, 14821u, kStart, 14823u, kEnd, UINT(IDOK), kHelp, 14755u, kFields})
        Enable(*this, id, !running);
    for (UINT id : {14825u, kProgress, 14827u, kStatus})
        Enable(*this, id, running);
    SetDlgItemText(IDCANCEL, running ? kCancelText : kCloseText);
}

void CBatchProcessDlg::OnCancel() {
    if (m_running) {
        m_cancelPressed = true; // the run asks at its next reference
        return;
    }
    CDialog::OnCancel();
}

// The range is checked and PrepareRun asked before anything is disabled, so an early return leaves
// the dialog ready for another try. The m_running test stops a second start, since PollCancel
// dispatches messages during the run.
void CBatchProcessDlg::OnOK() {
    TDBMDataBase *db = SelectedDatabase();
    if (!db || m_running)
        return;
    const std::string start = Trimmed(GetDlgItemText(kStart)), end = Trimmed(GetDlgItemText(kEnd));
    const BatchRangeCheck check = ValidateBatchRange(start, end);
    if (check != BatchRangeCheck::kOk) {
        UiMessageBox(BatchRangeMessage(check), MB_OK | MB_ICONINFORMATION);
        if (CWnd *w = GetDlgItem(kStart))
            w->SetFocus();
        return;
    }
    if (!PrepareRun())
        return;
    SetRunning(true);
    m_cancelPressed = false;
    auto *progress = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgress));
    const int count = static_cast<int>(RecordsInIdRange(*db, start, end).size());
    if (progress)
        progress->SetRange(0, count);
    if (m_hooks.enableListUpdates)
        m_hooks.enableListUpdates(false);
    BatchResult result = RunBatch(*db, start, end, MakeOperation(), [&](int done, const std::string &refId) {
        if (progress)
            progress->SetPos(done);
        SetDlgItemText(kStatus, refId);
        return PollCancel(m_cancelPressed, "Are you sure you want to cancel the batch process?");
    });
    // Switched back on before the change is announced, so that list updates are enabled again when
    // referencesChanged runs.
    if (m_hooks.enableListUpdates)
        m_hooks.enableListUpdates(true);
    // A cancelled run may have changed references too, so the count decides and not the way the
    // run ended.
    if (result.modified > 0 && m_hooks.referencesChanged)
        m_hooks.referencesChanged();
    SetRunning(false);
    UiMessageBox(BatchResultMessage(result), MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}

CBatchKwScanDlg::CBatchKwScanDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent)
    : CBatchProcessDlg(list, std::move(hooks), parent, kScanTemplateId) {
    MapNotify(kFields, LBN_SELCHANGE, [this] { UpdateScanButton(); });
}

// Rebuilds the list from fields 1 to 37 of the generic reference type, keeping those of the
// free-text kind, and checks the ones saved earlier. A saved number that is not listed drops out.
// m_fields is filled in step with the list, because MakeOperation compares its size with the
// number checked. Without a database or definition the list stays empty and Scan is disabled.
void CBatchKwScanDlg::OnDatabaseChanged() {
    auto *fields = DynamicDowncast<CListBox>(GetDlgItem(kFields));
    TDBMDataBase *db = SelectedDatabase();
    if (!fields)
        return;
    fields->ResetContent();
    m_fields.clear();
    const std::string saved = m_hooks.readScanFields ? m_hooks.readScanFields() : std::string();
    const std::vector<int> checked = ParseScanFields(saved);
    const TDBMDatabaseDef *def = db ? db->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *generic = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    const bool numbered = m_hooks.showFieldNumbers && m_hooks.showFieldNumbers();
    for (int f = 1; generic && f <= 37; ++f) {
        const TDBMFieldDefType *field = generic->GetField(f);
        if (!field || field->GetValueKind() != kFreeTextKind)
            continue;
        std::string label;
        field->GetLabelText(f, numbered ? 1 : 0, label, 0);
        const int at = fields->AddString(label);
        // The field number is stored with the row because the row's index does not tell it:
        // skipped fields leave gaps. CheckedFields reads it back.
        fields->SetItemData(at, static_cast<std::uintptr_t>(f));
        m_fields.push_back(f);
        if (std::find(checked.begin(), checked.end(), f) != checked.end())
            fields->SetSel(at, TRUE);
    }
    UpdateScanButton();
}

std::vector<int> CBatchKwScanDlg::CheckedFields() const {
    std::vector<int> out;
    if (auto *fields = DynamicDowncast<CListBox>(GetDlgItem(kFields)))
        for (int i : fields->GetSelItems())
            out.push_back(static_cast<int>(fields->GetItemData(i)));
    return out;
}

void CBatchKwScanDlg::UpdateScanButton() {
    Enable(*this, IDOK, !CheckedFields().empty());
}

// Saves the checked fields before the run starts, so the choice is kept even if the run is
// cancelled. Returning false makes OnOK stop without a message.
bool CBatchKwScanDlg::PrepareRun() {
    const std::vector<int> checked = CheckedFields();
    if (checked.empty())
        return false;
    if (m_hooks.writeScanFields)
        m_hooks.writeScanFields(FormatScanFields(checked));
    return true;
}

// The checked fields come from the listed ones, so comparing the counts tells whether the whole
// list is checked: 6 of 6 gives true, 5 of 6 false.
std::function<int(TDBMDataBase &, TDBMReference &)> CBatchKwScanDlg::MakeOperation() {
    const std::vector<int> checked = CheckedFields();
    return KeywordScanOperation(checked, checked.size() == m_fields.size());
}

CBatchKwListSortDlg::CBatchKwListSortDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent)
    : CBatchProcessDlg(list, std::move(hooks), parent, kProcessTemplateId) {}

BOOL CBatchKwListSortDlg::OnInitDialog() {
    SetWindowText("Batch Keyword List Sort");
    const BOOL rc = CBatchProcessDlg::OnInitDialog();
    SetWindowText("Batch Keyword List Sort");
    SetDlgItemText(IDOK, "Sort");
    return rc;
}

std::function<int(TDBMDataBase &, TDBMReference &)> CBatchKwListSortDlg::MakeOperation() {
    return KeywordSortOperation();
}

// ---- the duplicate search ----

CDupCheckBatchDlg::CDupCheckBatchDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent)
    : CDialog(kDupTemplateId, parent), m_list(list), m_hooks(std::move(hooks)) {
    RegisterTemplates();
    MapNotify(kDupSource, CBN_SELCHANGE, [this] { OnSelChangeSource(); });
    MapCommand(kDupSearch, [this] { OnSearch(); });
    MapCommand(kDupOptions, [this] {
        if (m_hooks.duplicateOptions)
            m_hooks.duplicateOptions();
    });
}

BOOL CDupCheckBatchDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox *combo = Combo(*this, kDupSource);
    if (!combo)
        return TRUE;
    m_list.BeginEnum(0);
    WORD_ID id = 0;
    CDBHDatabase *handle = nullptr;
    int sel = 0;
    // Nothing is filtered here, unlike in FillDatabases: read-only and empty databases can be
    // chosen as well. The current one is matched by id, not by name.
    while (m_list.GetNext(id, handle) == 0) {
        const int at = combo->AddString(m_list.GetDatabaseName(id, 0));
        combo->SetItemData(at, id);
        if (id == m_list.GetCurrentDatabaseId())
            sel = at;
    }
    combo->SetCurSel(combo->GetCount() > 0 ? sel : -1);
    SetDlgItemText(kDupScope, "Compare against selected database");
    OnSelChangeSource();
    SetRunning(false);
    return TRUE;
}

uint16_t CDupCheckBatchDlg::SelectedId() const {
    CComboBox *combo = Combo(*this, kDupSource);
    if (!combo || combo->GetCurSel() < 0)
        return CDBHDatabaseList::kNoId;
    return static_cast<uint16_t>(combo->GetItemData(combo->GetCurSel()));
}

void CDupCheckBatchDlg::OnSelChangeSource() {
    // Cleared first, so no IDs of the former database remain if the new one cannot be had.
    SetDlgItemText(kDupStart, "");
    SetDlgItemText(kDupEnd, "");
    TDBMDataBase *db = EngineOf(m_list, SelectedId());
    if (db) {
        auto [first, last] = IdRangeOf(*db);
        SetDlgItemText(kDupStart, first);
        SetDlgItemText(kDupEnd, last);
    }
    Enable(*this, kDupStart, db != nullptr);
    Enable(*this, kDupEnd, db != nullptr);
}

void CDupCheckBatchDlg::SetRunning(bool running) {
    m_running = running;
    for (UINT id : {kDupSearch, kHelp, kDupOptions, kDupStart, kDupEnd, kDupSource})
        Enable(*this, id, !running);
    SetDlgItemText(IDCANCEL, running ? kCancelText : kCloseText);
}

void CDupCheckBatchDlg::OnCancel() {
    if (m_running) {
        m_cancelPressed = true;
        return;
    }
    CDialog::OnCancel();
}

void CDupCheckBatchDlg::OnSearch() {
    const uint16_t id = SelectedId();
    TDBMDataBase *db = EngineOf(m_list, id);
    if (!db || m_running)
        return;
    const std::string start = Trimmed(GetDlgItemText(kDupStart)), end = Trimmed(GetDlgItemText(kDupEnd));
    // An empty bound is refused here and the focus goes to the first empty box. Of the results of
    // ValidateBatchRange, just a start after the end stops the search.
    if (start.empty() || end.empty()) {
        UiMessageBox("The Reference Range \"Start:\" and \"End:\" fields cannot be empty!",
                     MB_OK | MB_ICONERROR);
        if (CWnd *w = GetDlgItem(start.empty() ? kDupStart : kDupEnd))
            w->SetFocus();
        return;
    }
    if (ValidateBatchRange(start, end) == BatchRangeCheck::kStartAfterEnd) {
        UiMessageBox(BatchRangeMessage(BatchRangeCheck::kStartAfterEnd), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_hooks.removeDuplicates)
        m_hooks.removeDuplicates();
    auto *progress = DynamicDowncast<CProgressCtrl>(GetDlgItem(kDupProgress));
    if (progress)
        progress->SetRange(0, m_list.GetRecordCount(id));
    SetRunning(true);
    m_cancelPressed = false;
    BatchDuplicateResult result = RunBatchDuplicateSearch(*db, id, start, end, [&](int checked) {
        if (progress)
            progress->SetPos(checked);
        SetDlgItemText(kDupChecked, std::to_string(checked));
        return PollCancel(m_cancelPressed, "Are you sure you want to cancel Duplicate Search?");
    });
    SetRunning(false);
    m_found = 0;
    // One record of a group counts as the original, the rest as duplicates: groups of 2 and 3
    // records give 1 + 2 = 3.
    for (const auto &group : result.groups)
        m_found += static_cast<int>(group.size()) - 1;
    SetDlgItemText(kDupChecked, std::to_string(result.checked));
    SetDlgItemText(kDupFound, std::to_string(m_found));
    if (progress)
        progress->SetPos(m_list.GetRecordCount(id));
    // A cancelled search shows its counts but neither opens the results nor reports that nothing
    // was found; the dialog stays open.
    if (result.cancelled)
        return;
    if (m_found > 0) {
        // The dialog closes when the hook answers true; without a hook, or after a false answer,
        // it stays open with the counts visible.
        if (m_hooks.showDuplicates && m_hooks.showDuplicates())
            EndDialog(IDOK);
        return;
    }
    UiMessageBox("No duplicates found!", MB_OK | MB_ICONINFORMATION);
    if (m_hooks.removeDuplicates)
        m_hooks.removeDuplicates();
}
