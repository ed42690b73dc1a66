// Copy Field and Move Field dialogs and their runs.
#include "CFieldDialogs.h"

#include "CRefEditDoc.h"
#include "CRefListGridFrame.h"
#include "RefCommandDlgs.h"
#include "RefEditCodes.h"
#include "RefListContext.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

using namespace refedit;

namespace {

// Runs the Copy Field and Move Field commands over a chosen set of references. The base dialog
// fills the combo of reference lists, enables the scope buttons that have something to work on,
// and turns list and scope into entries. The two derived dialogs add the choice of fields, and on
// OK they hand entries, fields and options to RunCopyField or RunMoveField and show the counts.
// FillLists has to succeed first, because the field combos take their labels and kinds from the
// database of the list it selects.
void AddRunControls(UiDlgTemplate &tpl, const char *okText) {
    tpl.Add(UiControlKind::Static, 1036, "&Reference list:", 7, 50, 60, 10)
        .Add(UiControlKind::ComboBox, CFieldRunDlg::kListId, "", 70, 48, 150, 80,
             CBS_DROPDOWNLIST | WS_TABSTOP)
        .Add(UiControlKind::GroupBox, 1025, "References options", 7, 66, 150, 62)
        .Add(UiControlKind::RadioButton, CFieldRunDlg::kHighlightedId, "&Highlighted reference", 12, 78, 140,
             10, WS_GROUP | WS_TABSTOP)
        .Add(UiControlKind::RadioButton, CFieldRunDlg::kMarkedId, "&Marked reference(s)", 12, 90, 140, 10)
        .Add(UiControlKind::RadioButton, CFieldRunDlg::kUnmarkedId, "&Unmarked reference(s)", 12, 102, 140,
             10)
        .Add(UiControlKind::RadioButton, CFieldRunDlg::kAllId, "&All references in list", 12, 114, 140, 10)
        .Add(UiControlKind::GroupBox, 1037, "Field options", 165, 66, 150, 62)
        .Add(UiControlKind::RadioButton, CFieldRunDlg::kOverwriteId, "&Overwrite existing data", 170, 90, 140,
             10, WS_GROUP | WS_TABSTOP)
        .Add(UiControlKind::RadioButton, CFieldRunDlg::kAppendId, "A&ppend to existing data", 170, 102, 140,
             10)
        .Add(UiControlKind::DefPushButton, IDOK, okText, 200, 136, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Close", 260, 136, 50, 14, WS_TABSTOP);
}

// Answers 0 when the database has no definition, the definition no generic type, or the type no
// such field.
int GenericKind(TDBMDataBase &db, int field) {
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    return fd ? fd->GetValueKind() : 0;
}

// Terms of a repeating value are joined with "; ", so "Smith" and "Jones" show as "Smith; Jones".
// GetLastIndex is inclusive, hence the <=, and null terms are skipped without leaving a separator.
std::string ValueText(const TDBMBaseRefFieldType &value) {
    if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(&value)) {
        std::string out;
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *t = list->GetTerm(i)) {
                std::string term;
                t->GetPlainText(term);
                out += (out.empty() ? "" : "; ") + term;
            }
        return out;
    }
    std::string out;
    value.GetPlainText(out);
    return out;
}

} // namespace

std::string GenericFieldLabel(TDBMDataBase &db, int field) {
    TDBMString label;
    db.GetFieldLabel(label, TDBMDataBase::kGenericType, field);
    return label.GetString();
}

// ---- CFieldRunDlg ----

CFieldRunDlg::CFieldRunDlg(UINT templateId, CDBHDatabaseList &list, IShellServices *app, CWnd *parent,
                           UINT listId, UINT firstScopeId)
    : CDialog(templateId, parent), m_list(list), m_app(app), m_listId(listId), m_firstScopeId(firstScopeId) {
    MapNotify(m_listId, CBN_SELCHANGE, [this] { UpdateReferenceOptions(); });
}

bool CFieldRunDlg::FillLists(bool withResults) {
    auto *lists = dynamic_cast<CComboBox *>(GetDlgItem(m_listId));
    if (!lists)
        return false;
    // Starts the enumeration that GetNext continues; GetNext answers 0 as long as it delivers a
    // database.
    m_list.BeginEnum(0);
    WORD_ID id = 0;
    CDBHDatabase *handle = nullptr;
    while (m_list.GetNext(id, handle) == 0)
        if (handle && !handle->IsReadOnly() && handle->GetRecordCount() > 0) {
            const int at = lists->AddString(m_list.GetDatabaseName(id, 1));
            lists->SetItemData(at, id);
        }
    // The result lists use the ids 253 to 255 next to the database ids. The 16-bit counter can
    // reach 256 and end the loop. Without withResults the loop does not run at all.
    for (uint16_t result = 253; withResults && result <= 255; ++result)
        if (m_list.GetRecordCount(result) > 0) {
            const int at = lists->AddString(result == 253   ? "Duplicates"
                                            : result == 254 ? "Imported"
                                                            : "Retrieved");
            // The item data is the list id that ChosenList reads back, for result lists just as
            // for databases.
            lists->SetItemData(at, result);
        }
    if (lists->GetCount() == 0)
        return false;
    // Selecting from code sends no CBN_SELCHANGE, so the scope buttons are updated by the explicit
    // call below. That call has to come after the selection, because it asks ChosenList for the
    // id.
    lists->SetCurSel(0);
    if (GetDlgItem(kAppendId))
        CheckRadioButton(kOverwriteId, kAppendId, kAppendId);
    UpdateReferenceOptions();
    return true;
}

uint16_t CFieldRunDlg::ChosenList() {
    auto *lists = dynamic_cast<CComboBox *>(GetDlgItem(m_listId));
    if (!lists || lists->GetCurSel() < 0)
        return CDBHDatabaseList::kNoId;
    return static_cast<uint16_t>(lists->GetItemData(lists->GetCurSel()));
}

void CFieldRunDlg::UpdateReferenceOptions() {
    const uint16_t id = ChosenList();
    // The four scope buttons must have consecutive ids in the order highlighted, marked, unmarked,
    // all; the array below is indexed by the offset from the first id.
    const UINT first = m_firstScopeId, last = m_firstScopeId + 3;
    const bool on[] = {GetRefListGridFrame(m_app) != nullptr, m_list.GetMarkedCount(id, 1) > 0,
                       m_list.GetMarkedCount(id, 0) > 0, true};
    for (UINT b = first; b <= last; ++b)
        if (CWnd *w = GetDlgItem(b))
            w->EnableWindow(on[b - first]);
    // Checks the first enabled button, so each change of list replaces the scope the user had
    // picked. With no grid frame, 0 marked and 5 unmarked references, the third button is checked.
    // The last one is always enabled, so the loop always finds one.
    for (UINT b = first; b <= last; ++b)
        if (on[b - first]) {
            CheckRadioButton(first, last, b);
            break;
        }
}

FieldRunOptions CFieldRunDlg::RunOptions() const {
    FieldRunOptions options;
    // Captures the application pointer and not the dialog, so the callback does not depend on the
    // dialog's lifetime.
    options.holder = [app = m_app](TDBMDataBase &db, uint32_t record) { return FindHoldingEditor(app, db, record); };
    return options;
}

// Marked, unmarked and all are answered directly; any other state, including no button checked,
// falls through to the highlighted rows. The flag affects only that last case.
std::vector<ListEntry> CFieldRunDlg::ChosenEntries(bool firstHighlightedOnly) {
    const uint16_t id = ChosenList();
    const UINT checked = GetCheckedRadioButton(m_firstScopeId, m_firstScopeId + 3);
    if (checked == m_firstScopeId + 1)
        return ListEntries(m_list, id, ListScope::Marked);
    if (checked == m_firstScopeId + 2)
        return ListEntries(m_list, id, ListScope::Unmarked);
    if (checked == m_firstScopeId + 3)
        return ListEntries(m_list, id, ListScope::All);
    std::vector<ListEntry> out;
    const std::vector<ListEntry> all = ListEntries(m_list, id, ListScope::All);
    if (CRefListGridFrame *frame = GetRefListGridFrame(m_app))
        for (int row : frame->GetSelectedRows(id)) {
            // Grid rows count from 1 and the entries from 0, so row 1 is all[0]. Rows outside the
            // list are skipped.
            if (row >= 1 && static_cast<size_t>(row) <= all.size())
                out.push_back(all[static_cast<size_t>(row - 1)]);
            // Stops after the first row that gave an entry; a skipped row does not use up the
            // single place.
            if (firstHighlightedOnly && !out.empty())
                break;
        }
    return out;
}

FieldRunAsker CFieldRunDlg::Asker(const std::string &caption,
                                  std::function<std::string(const std::string &)> text) {
    // The callback keeps copies of caption and text but uses this dialog as the parent of the
    // confirmation, so it may only be called while the dialog exists. It answers the button code
    // that DoModal returns.
    return [this, caption, text](const std::string &refId) {
        CConfirmDelRefDlg confirm(this, ("Confirm " + caption).c_str());
        confirm.m_text = text(refId);
        return static_cast<int>(confirm.DoModal());
    };
}

// ---- CFieldAssignDlg ----

void CFieldAssignDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Copy Field", 320, 158, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0, "Field data to copy:", 7, 7, 70, 10)
            .Add(UiControlKind::Edit, kDataId, "", 80, 5, 230, 14, ES_READONLY)
            .Add(UiControlKind::Static, 0, "To field:", 7, 27, 70, 10)
            .Add(UiControlKind::ComboBox, kTargetId, "", 80, 25, 150, 80, CBS_DROPDOWNLIST | WS_TABSTOP);
        AddRunControls(tpl, "Copy");
    });
}

// Takes ownership of the value, which lives as long as the dialog.
CFieldAssignDlg::CFieldAssignDlg(int field, std::unique_ptr<TDBMBaseRefFieldType> value,
                                 CDBHDatabaseList &list, IShellServices *app, CWnd *parent, CRefEditDoc *editing)
    : CFieldRunDlg(kTemplateId, list, app, parent), m_field(field), m_value(std::move(value)), m_editing(editing) {
    RegisterTemplate();
    // Asker opens this confirmation during the run, so its template is registered here along with
    // the dialog's own.
    CConfirmDelRefDlg::RegisterTemplate();
}

BOOL CFieldAssignDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const auto refuse = [this](const char *text) {
        UiMessageBox(text, MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return TRUE;
    };
    // A null value is refused here too, which is what allows the later steps and OnOK to
    // dereference m_value.
    if (!m_value || m_value->GetKind() == TDBMBaseRefFieldType::kKindRefLabel)
        return refuse("Cannot copy the Ref ID field since it must be unique.");
    if (!FillLists())
        return refuse("Cannot copy a field to database(s) that are empty or read-only.");
    const std::string shown = ValueText(*m_value);
    // Text made only of blanks, tabs and line breaks counts as no data.
    if (shown.find_first_not_of(" \t\r\n") == std::string::npos)
        return refuse("Must first select the field data to copy.");
    SetDlgItemText(kDataId, shown);
    CDBHDatabase *db = nullptr;
    m_list.GetDatabase(ChosenList(), db);
    auto *targets = dynamic_cast<CComboBox *>(GetDlgItem(kTargetId));
    // Offers the fields whose kind in the generic type equals that of the source field. The source
    // field matches itself and is preselected; the Ref ID is never a target.
    for (int f = 1; db && targets && f <= 37; ++f)
        if (f != kFieldRefId && GenericKind(*db, f) == GenericKind(*db, m_field)) {
            const int at = targets->AddString(GenericFieldLabel(*db, f));
            targets->SetItemData(at, static_cast<std::uintptr_t>(f));
            if (f == m_field)
                targets->SetCurSel(at);
        }
    if (m_editing)
        if (CWnd *w = GetDlgItem(kHighlightedId))
            w->EnableWindow(FALSE);
    // Only kinds 4 and 5 leave the choice between overwriting and appending open; for other kinds
    // both buttons are disabled and keep the state FillLists gave them.
    const bool text = m_value->GetKind() == 4 || m_value->GetKind() == 5;
    for (UINT id : {kOverwriteId, kAppendId})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(text);
    return TRUE;
}

void CFieldAssignDlg::OnOK() {
    auto *targets = dynamic_cast<CComboBox *>(GetDlgItem(kTargetId));
    // Without a selected target the data goes to the field it came from, and the confirmation text
    // then has an empty label.
    const int field = targets && targets->GetCurSel() >= 0
                          ? static_cast<int>(targets->GetItemData(targets->GetCurSel()))
                          : m_field;
    const std::string label =
        targets && targets->GetCurSel() >= 0 ? targets->GetLBText(targets->GetCurSel()) : "";
    FieldRunOptions options = RunOptions();
    options.source = m_editing;
    options.ask = Asker("Copy Field", [label](const std::string &refId) {
        return "Copy " + label + " field to Reference ID " + refId + "?";
    });
    const bool append = IsDlgButtonChecked(kAppendId) != 0;
    // Passing true limits the highlighted scope to one reference; the other scopes still give all
    // their entries. The Move dialog passes false and takes every highlighted row.
    m_counts = RunCopyField(ChosenEntries(true), field, *m_value, append, options);
    UiMessageBox(DescribeRun("Copy Field", m_counts), MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

// ---- CFieldMoveDlg ----

void CFieldMoveDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Move Field", 320, 158, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0, "&From field:", 7, 7, 70, 10)
            .Add(UiControlKind::ComboBox, kFromId, "", 80, 5, 150, 80, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(UiControlKind::Static, 0, "&To field:", 7, 27, 70, 10)
            .Add(UiControlKind::ComboBox, kToId, "", 80, 25, 150, 80, CBS_DROPDOWNLIST | WS_TABSTOP);
        AddRunControls(tpl, "Move");
    });
}

CFieldMoveDlg::CFieldMoveDlg(int field, CDBHDatabaseList &list, IShellServices *app, CWnd *parent,
                             CRefEditDoc *editing)
    : CFieldRunDlg(kTemplateId, list, app, parent), m_field(field), m_editing(editing) {
    RegisterTemplate();
    CConfirmDelRefDlg::RegisterTemplate();
    MapNotify(kFromId, CBN_SELCHANGE, [this] { FillTo(); });
}

BOOL CFieldMoveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!FillLists()) {
        UiMessageBox("Cannot move a field in database(s) that are empty or read-only.", MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CDBHDatabase *db = nullptr;
    m_list.GetDatabase(ChosenList(), db);
    auto *from = dynamic_cast<CComboBox *>(GetDlgItem(kFromId));
    for (int f = 1; db && from && f <= 37; ++f) {
        bool partner = false;
        // A field is offered as a source only if at least one other field can take its data; the
        // search stops at the first such partner.
        for (int g = 1; g <= 37 && !partner; ++g)
            partner = g != f && FieldsCompatible(*db, f, g);
        if (!partner)
            continue;
        const int at = from->AddString(GenericFieldLabel(*db, f));
        from->SetItemData(at, static_cast<std::uintptr_t>(f));
        // The first field offered is selected provisionally, and the field the dialog was opened
        // for replaces it when reached. With 2, 3 and 5 offered and m_field 5, the selection goes
        // from 2 to 5; if m_field has no partner, 2 stays.
        if (f == m_field || from->GetCurSel() < 0)
            from->SetCurSel(at);
    }
    // Needs the From selection made above; later changes by the user reach FillTo through the
    // mapped notification.
    FillTo();
    // The scope is fixed while a reference is being edited, since OnOK then uses that reference
    // alone, provided its document has a database.
    if (m_editing)
        for (UINT id : {kHighlightedId, kMarkedId, kUnmarkedId, kAllId})
            if (CWnd *w = GetDlgItem(id))
                w->EnableWindow(FALSE);
    return TRUE;
}

void CFieldMoveDlg::FillTo() {
    auto *from = dynamic_cast<CComboBox *>(GetDlgItem(kFromId));
    auto *to = dynamic_cast<CComboBox *>(GetDlgItem(kToId));
    CDBHDatabase *db = nullptr;
    m_list.GetDatabase(ChosenList(), db);
    if (!from || !to || !db || from->GetCurSel() < 0)
        return;
    const int source = static_cast<int>(from->GetItemData(from->GetCurSel()));
    to->ResetContent();
    // The source field is listed as well, but the first other field is preselected, so moving a
    // field onto itself takes a deliberate choice, which OnOK rejects.
    for (int f = 1; f <= 37; ++f)
        if (f == source || FieldsCompatible(*db, source, f)) {
            const int at = to->AddString(GenericFieldLabel(*db, f));
            to->SetItemData(at, static_cast<std::uintptr_t>(f));
            if (f != source && to->GetCurSel() < 0)
                to->SetCurSel(at);
        }
}

void CFieldMoveDlg::OnOK() {
    auto *from = dynamic_cast<CComboBox *>(GetDlgItem(kFromId));
    auto *to = dynamic_cast<CComboBox *>(GetDlgItem(kToId));
    if (!from || !to || from->GetCurSel() < 0 || to->GetCurSel() < 0)
        return;
    const int a = static_cast<int>(from->GetItemData(from->GetCurSel()));
    const int b = static_cast<int>(to->GetItemData(to->GetCurSel()));
    if (a == b) {
        UiMessageBox("Cannot move a field onto itself.", MB_OK | MB_ICONERROR);
        // Returns without EndDialog, so the dialog stays open for another choice.
        return;
    }
    const std::string fromText = from->GetLBText(from->GetCurSel()), toText = to->GetLBText(to->GetCurSel());
    FieldRunOptions options = RunOptions();
    options.ask = Asker("Move Field", [fromText, toText](const std::string &refId) {
        return "Move " + fromText + " to " + toText + " field in Reference ID " + refId + "?";
    });
    std::vector<ListEntry> entries;
    if (m_editing && m_editing->GetDatabase())
        entries.push_back({m_editing->GetDatabase(), m_editing->GetRecordNumber()});
    else
        entries = ChosenEntries(false);
    // The single entry is the reference in this editor, so the holder is known and replaces the
    // search for an open editor that RunOptions set up.
    if (m_editing)
        options.holder = [this](TDBMDataBase &, uint32_t) { return m_editing; };
    m_counts = RunMoveField(entries, a, b, IsDlgButtonChecked(kAppendId) != 0, options);
    UiMessageBox(DescribeRun("Move Field", m_counts), MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}
