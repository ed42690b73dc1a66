// The "Reference Index" and "New Reference Index" dialogs: their templates, filling the
// lists to take references from and the index names, and the New, Delete, Clear and Add
// commands against the transfer index system.
#include "database/dialogs/TransferIdxDlg.h"

#include "database/access/CDBHRefList.h"
#include "ProcessHook.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

namespace {

// Runs the two modal dialogs with which the user picks references from open lists and adds them to
// a named index. Databases that have records are collected before the window opens; the combo box
// then offers them together with further tabs of the list frame. The name chosen in the list box
// is kept in m_selected and made current in the transfer index system, and Add sends its records
// to that current index. Delete and Clear act on the selected row after a confirmation. The frame
// comes from a process-wide source function and may be absent.
struct FrameSourceTag;

// The message texts with the index name in place of "%s".
std::string WithName(const char *text, const std::string &name) {
    // This is plain replacement rather than printf formatting, so a percent sign in an index name
    // comes out as typed. Only the first %s is replaced, and a text without one is returned
    // unchanged.
    std::string out = text;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

constexpr const char *kNothingToIndex = "There is no reference to index!";
constexpr const char *kNotUnique = "Transfer Index name must be unique! ";
constexpr const char *kAskDelete = "Do you really wish to delete the Reference Index \"%s\"?";
constexpr const char *kAskClear = "Do you really wish to clear the content of the Reference Index \"%s\"?";
constexpr const char *kAskHighlighted = "Add the selected reference to the Reference Index \"%s\"?";
constexpr const char *kAskMarked = "Add the marked reference(s) to the Reference Index \"%s\"?";
constexpr const char *kAskUnmarked = "Add the unmarked reference(s) to the Reference Index\"%s\"?";
constexpr const char *kAskAll = "Add all the references to the Reference Index \"%s\"?";
constexpr const char *kAdded = "Reference(s) added to the Reference Index \"%s\".";

} // namespace

void SetTransferIdxFrameSource(TransferIdxFrameSource source) {
    // A new source replaces the earlier one, and an empty one makes the frame lookup answer null.
    ProcessSlot<TransferIdxFrameSource, FrameSourceTag>() = std::move(source);
}

ITransferIdxFrame *GetRefListFrameForTransferIdx() {
    const auto &source = ProcessSlot<TransferIdxFrameSource, FrameSourceTag>();
    // The source is asked on each call and nothing is cached here, so callers must test for null
    // every time.
    return source ? source() : nullptr;
}

// ---- CDlgNewTransferIdx ----

void CDlgNewTransferIdx::RegisterTemplate() {
    auto tpl = NewDialogTemplate(kTemplateId, "New Reference Index", 186, 70);
    if (!tpl)
        return;
    tpl->Add(UiControlKind::GroupBox, 0xFFFF, "Reference Index Name", 7, 7, 172, 32)
        .Add(UiControlKind::Edit, kNameId, "", 14, 19, 158, 13, WS_TABSTOP)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 40, 48, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 96, 48, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

CDlgNewTransferIdx::CDlgNewTransferIdx(CTransferIdxSys &system, CWnd *parent)
    : CDialog(kTemplateId, parent), m_system(system) {
    RegisterTemplate();
}

void CDlgNewTransferIdx::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, kNameId, m_name);
    DDV_MaxChars(pDX, m_name, kMaxName);
}

void CDlgNewTransferIdx::OnOK() {
    // Copies the typed name into m_name before the uniqueness test reads it. A failed exchange or
    // a name already in use returns without EndDialog, so the dialog stays open for another try.
    if (!UpdateData(TRUE))
        return;
    if (!m_system.IsNameUnique(m_name)) {
        UiMessageBox(kNotUnique, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

// ---- CDlgTransferIndex ----

void CDlgTransferIndex::RegisterTemplate() {
    auto tpl = NewDialogTemplate(kTemplateId, "Reference Index", 300, 160);
    if (!tpl)
        return;
    // The radio buttons form one group, started by WS_GROUP on the first and ended by WS_GROUP on
    // Add. Marked and Unmarked start disabled until OnComboSelection finds marked entries.
    // LBS_SORT means a new name can land on any row.
    tpl->Add(UiControlKind::GroupBox, 0xFFFF, "Reference Selection", 7, 7, 140, 120)
        .Add(UiControlKind::ComboBox, kComboId, "", 14, 19, 126, 80, CBS_DROPDOWNLIST | WS_TABSTOP)
        .Add(UiControlKind::RadioButton, kHighlightedId, "&Highlighted reference(s)", 14, 38, 126, 10,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
        .Add(UiControlKind::RadioButton, kMarkedId, "&Marked reference(s)", 14, 52, 126, 10,
             BS_AUTORADIOBUTTON | WS_DISABLED)
        .Add(UiControlKind::RadioButton, kUnmarkedId, "&Unmarked reference(s)", 14, 66, 126, 10,
             BS_AUTORADIOBUTTON | WS_DISABLED)
        .Add(UiControlKind::RadioButton, kAllId, "&All references in list", 14, 80, 126, 10,
             BS_AUTORADIOBUTTON)
        .Add(UiControlKind::PushButton, kAddId, "&Add", 50, 104, 50, 14, WS_TABSTOP | WS_GROUP)
        .Add(UiControlKind::GroupBox, 0xFFFF, "Reference Index", 153, 7, 140, 120)
        .Add(UiControlKind::ListBox, kListId, "", 160, 19, 76, 100, LBS_NOTIFY | LBS_SORT | WS_TABSTOP)
        .Add(UiControlKind::PushButton, kNewId, "&New", 240, 19, 46, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kClearId, "C&lear", 240, 37, 46, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kDeleteId, "&Delete", 240, 55, 46, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "&Close", 180, 136, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kHelpId, "&Help", 240, 136, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

CDlgTransferIndex::CDlgTransferIndex(CDBHDatabaseList &list, CTransferIdxSys &system, CWnd *parent)
    : CDialog(kTemplateId, parent), m_list(list), m_system(system) {
    RegisterTemplate();
    MapCommand(kNewId, [this] { OnNew(); });
    MapCommand(kDeleteId, [this] { OnDelete(); });
    MapCommand(kClearId, [this] { OnClear(); });
    MapCommand(kAddId, [this] { OnAdd(); });
    MapNotify(kComboId, CBN_SELCHANGE, [this] { OnComboSelection(); });
    MapNotify(kListId, LBN_SELCHANGE, [this] { OnListSelection(); });
}

CComboBox *CDlgTransferIndex::Combo() const {
    return DynamicDowncast<CComboBox>(GetDlgItem(kComboId));
}

CListBox *CDlgTransferIndex::List() const {
    return DynamicDowncast<CListBox>(GetDlgItem(kListId));
}

std::vector<CDlgTransferIndex::ComboEntry> CDlgTransferIndex::CollectDatabases(int &remembered) {
    std::vector<ComboEntry> entries;
    ITransferIdxFrame *frame = GetRefListFrameForTransferIdx();
    const WORD_ID active = frame ? frame->GetActiveId() : CDBHDatabaseList::kNoId;
    remembered = -1;
    m_list.BeginEnum(TRUE); // the all-databases list is offered too
    WORD_ID id = 0;
    CDBHDatabase *handle = nullptr;
    while (m_list.GetNext(id, handle) == 0) {
        if (m_list.GetRecordCount(id) <= 0 || handle->GetType() == TDBMDataBase::kKindTemporary)
            continue;
        // The position is noted before the entry is pushed: with two entries accepted so far, the
        // active list gets position 2. If the active list was filtered out or there is no frame,
        // remembered stays -1.
        if (id == active)
            remembered = static_cast<int>(entries.size());
        entries.push_back({m_list.GetDatabaseName(id, FALSE), id});
    }
    return entries;
}

std::intptr_t CDlgTransferIndex::DoModal() {
    // Collected before the window exists, so that with nothing to offer a message appears and 0 is
    // returned instead of an empty dialog opening. OnInitDialog relies on m_databases and
    // m_remembered being filled here.
    m_databases = CollectDatabases(m_remembered);
    if (m_databases.empty()) {
        UiMessageBox(kNothingToIndex, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return CDialog::DoModal();
}

BOOL CDlgTransferIndex::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox *combo = Combo();
    for (const ComboEntry &e : m_databases) {
        const int at = combo->AddString(e.text);
        combo->SetItemData(at, e.id);
    }
    // The combo box has no sort style, so an entry's position in m_databases is also its row, and
    // m_remembered can serve as one.
    int remembered = m_remembered;
    if (ITransferIdxFrame *frame = GetRefListFrameForTransferIdx()) {
        const WORD_ID active = frame->GetActiveId();
        WORD_ID id = 0;
        std::string title;
        for (int more = frame->GetFirstDatabaseTab(id, title); more == 0;
             more = frame->GetNextDatabaseTab(id, title)) {
            // Tabs with ids up to 252 are passed over; one from 253 up is appended, and takes over
            // the initial selection if it is the active tab.
            if (id <= 252)
                continue;
            const int at = combo->AddString(title);
            combo->SetItemData(at, id);
            if (id == active)
                remembered = at;
        }
    }
    combo->SetCurSel(remembered >= 0 ? remembered : 0);
    OnComboSelection();

    CListBox *list = List();
    std::vector<std::string> names;
    m_system.Enumerate(names);
    for (const std::string &name : names)
        list->AddString(name);
    if (list->GetCount() > 0) {
        // With no current index, the first row is selected and made current. Otherwise the row
        // found must equal the current name exactly, case included; if it does not, no row is
        // selected here.
        if (m_system.GetCurrentName().empty()) {
            list->SetCurSel(0);
            m_selected = list->GetText(0);
            m_system.SelectIndex(m_selected);
        } else {
            const int at = list->FindStringExact(-1, m_system.GetCurrentName());
            if (at >= 0 && list->GetText(at) == m_system.GetCurrentName()) {
                list->SetCurSel(at);
                m_selected = m_system.GetCurrentName();
            }
        }
    }
    CheckRadioButton(kHighlightedId, kAllId, kHighlightedId);
    UpdateButtons();
    return TRUE;
}

void CDlgTransferIndex::OnComboSelection() {
    CComboBox *combo = Combo();
    const int sel = combo->GetCurSel();
    const WORD_ID id = sel >= 0 ? static_cast<WORD_ID>(combo->GetItemData(sel)) : CDBHDatabaseList::kNoId;
    const bool anyMarked = sel >= 0 && m_list.GetMarkedCount(id, TRUE) > 0;
    // Marked and Unmarked need a list with marked entries. If one of them is checked, the choice
    // falls back to Highlighted before both are disabled, so that a disabled button does not stay
    // checked.
    if (!anyMarked) {
        if (IsDlgButtonChecked(kMarkedId) || IsDlgButtonChecked(kUnmarkedId))
            CheckRadioButton(kHighlightedId, kAllId, kHighlightedId);
    }
    GetDlgItem(kMarkedId)->EnableWindow(anyMarked);
    GetDlgItem(kUnmarkedId)->EnableWindow(anyMarked);
}

void CDlgTransferIndex::UpdateButtons() {
    const bool entries = List()->GetCount() > 0;
    GetDlgItem(kClearId)->EnableWindow(entries);
    GetDlgItem(kDeleteId)->EnableWindow(entries);
    GetDlgItem(kAddId)->EnableWindow(!m_selected.empty());
}

void CDlgTransferIndex::OnListSelection() {
    CListBox *list = List();
    const int sel = list->GetCurSel();
    m_selected = sel >= 0 ? list->GetText(sel) : std::string();
    if (!m_selected.empty())
        m_system.SelectIndex(m_selected);
    UpdateButtons();
}

void CDlgTransferIndex::OnNew() {
    CDlgNewTransferIdx dlg(m_system, this);
    if (dlg.DoModal() != IDOK)
        return;
    m_system.CreateIndex(dlg.GetName());
    CListBox *list = List();
    list->AddString(dlg.GetName());
    // The row is looked up because the list sorts its entries. The selected row, m_selected and
    // the system's current index are then set together, as Add writes to the current index.
    const int at = list->FindStringExact(-1, dlg.GetName());
    list->SetCurSel(at);
    m_selected = at >= 0 ? list->GetText(at) : dlg.GetName();
    m_system.SelectIndex(m_selected);
    UpdateButtons();
}

bool CDlgTransferIndex::ConfirmForSelected(const char *question, std::string &name) {
    CListBox *list = List();
    const int sel = list->GetCurSel();
    if (sel < 0)
        return false;
    name = list->GetText(sel);
    return UiMessageBox(WithName(question, name), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CDlgTransferIndex::OnDelete() {
    CListBox *list = List();
    const int sel = list->GetCurSel();
    std::string name;
    if (!ConfirmForSelected(kAskDelete, name))
        return;
    m_system.DeleteIndex(name);
    list->DeleteString(sel);
    if (list->GetCount() == 0) {
        m_selected.clear();
    } else {
        // The entry below moves up into the deleted row and is selected; after the last row, the
        // one above is taken. With three rows, deleting row 2 leaves two, so 2 < 2 fails and row 1
        // is selected. OnListSelection then makes that index current.
        list->SetCurSel(sel < list->GetCount() ? sel : sel - 1);
        OnListSelection();
    }
    UpdateButtons();
}

void CDlgTransferIndex::OnClear() {
    std::string name;
    if (!ConfirmForSelected(kAskClear, name))
        return;
    // Clearing is deleting and creating under the same name. Deleting the current index also drops
    // it as the current one, so it has to be selected again before references can be added.
    m_system.DeleteIndex(name);
    m_system.CreateIndex(name);
    if (name == m_selected)
        m_system.SelectIndex(name);
}

std::vector<uint32_t> CDlgTransferIndex::CollectRecords(WORD_ID listId, UINT radio) {
    std::vector<uint32_t> records;
    auto take = [&](int position) {
        TDBMRecNum rec;
        // A position whose record number cannot be fetched, or is 0, is skipped, and the rest are
        // still collected.
        if (m_list.GetRecNumAt(listId, position, rec, TRUE) == 0 && rec.Get() != 0)
            records.push_back(rec.Get());
    };
    if (radio == kHighlightedId) {
        // The frame counts rows from 1 and the list counts positions from 0, so row 1 becomes
        // position 0, and a row below 1 is ignored. Without a frame the result is empty.
        if (ITransferIdxFrame *frame = GetRefListFrameForTransferIdx())
            for (int row : frame->GetSelectedRows(listId))
                if (row >= 1)
                    take(row - 1);
    } else if (radio == kMarkedId || radio == kUnmarkedId) {
        const int wanted = radio == kMarkedId ? 1 : 0;
        int position = 0;
        for (int code = m_list.FindFirstMarked(listId, position, wanted); code == 0;
             code = m_list.FindNextMarked(listId, position, wanted))
            take(position);
    } else if (radio == kAllId) {
        const int count = m_list.GetRecordCount(listId);
        for (int position = 0; position < count; ++position)
            take(position);
    }
    return records;
}

void CDlgTransferIndex::OnAdd() {
    const UINT radio = GetCheckedRadioButton(kHighlightedId, kAllId);
    const char *question = radio == kMarkedId     ? kAskMarked
                           : radio == kUnmarkedId ? kAskUnmarked
                           : radio == kAllId      ? kAskAll
                                                  : kAskHighlighted;
    if (UiMessageBox(WithName(question, m_selected), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CComboBox *combo = Combo();
    const int sel = combo->GetCurSel();
    if (sel < 0)
        return;
    const WORD_ID listId = static_cast<WORD_ID>(combo->GetItemData(sel));
    // The duplicate check, import and retrieval lists have ids of their own, but references must
    // be stored under the id of the database their records belong to. For other lists the list id
    // is used as it is.
    WORD_ID d = listId;
    if (listId == CDBHDatabaseList::kDupCheckId)
        d = m_list.GetDupCheckResults()->GetDbId();
    else if (listId == CDBHDatabaseList::kImportId)
        d = m_list.GetDatabaseId(m_list.GetImportDatabase());
    else if (listId == CDBHDatabaseList::kRetrievalId)
        d = m_list.GetRetrievalDatabaseId();
    if (d == CDBHDatabaseList::kNoId)
        return; // the list belongs to no open database any more
    for (uint32_t n : CollectRecords(listId, radio)) {
        // In the all-databases list a number carries its database in the top four bits and the
        // record in the lower 28: 0x30000002 is split into slot 3 and record 2.
        if (d == CDBHDatabaseList::kAllDatabases)
            m_system.AddRecord(static_cast<int>(n >> 28), n & 0x0FFFFFFFu);
        else
            m_system.AddRecord(d, n);
    }
    m_system.Save();
    UiMessageBox(WithName(kAdded, m_selected), MB_OK | MB_ICONINFORMATION);
}
