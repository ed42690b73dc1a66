// The Copy Between Databases dialog: its lists, its checks, and the run after Copy.
#include "CCopyRefToDBDlg.h"

#include "CZorlSettings.h"
#include "RefListIds.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/dialogs/TransferIdxDlg.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

namespace {

// Gives the path of the last destination, not a list id; OnInitDialog compares it with the paths
// of the open databases. Without settings it is empty.
std::string RememberedDestination() {
    std::string path;
    if (CZorlSettings *s = GetAppSettings())
        s->GetProfileString(shellstr::kSecReferenceList, shellstr::kValLastDbDestination, path);
    return path;
}

} // namespace

void CCopyRefToDBDlg::RegisterTemplate() {
    RegisterDialogTemplate(
        kTemplateId, "Copy References Between Databases", 280, 150, [&](UiDlgTemplate &tpl) {
            // The four radio buttons need consecutive ids in this order, because they are checked
            // and read as the range kHighlighted to kAll.
            tpl.Add(UiControlKind::GroupBox, 0xFFFF, "Source Reference List", 7, 7, 150, 100)
                .Add(UiControlKind::ComboBox, kSourceId, "", 14, 19, 136, 80, CBS_DROPDOWNLIST | WS_TABSTOP)
                .Add(UiControlKind::RadioButton, kHighlighted, "&Highlighted Reference(s)", 14, 38, 136, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
                .Add(UiControlKind::RadioButton, kMarked, "&Marked Reference(s)", 14, 52, 136, 10,
                     BS_AUTORADIOBUTTON)
                .Add(UiControlKind::RadioButton, kUnmarked, "&Unmarked Reference(s)", 14, 66, 136, 10,
                     BS_AUTORADIOBUTTON)
                .Add(UiControlKind::RadioButton, kAll, "&All References in List", 14, 80, 136, 10,
                     BS_AUTORADIOBUTTON)
                .Add(UiControlKind::GroupBox, 0xFFFF, "Destination Database", 7, 110, 150, 34)
                .Add(UiControlKind::ComboBox, kDestId, "", 14, 122, 136, 80, CBS_DROPDOWNLIST | WS_TABSTOP)
                .Add(UiControlKind::CheckBox, kMarkId, "Mark Copied Reference(s)", 165, 122, 110, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP)
                .Add(UiControlKind::DefPushButton, IDOK, "Copy", 223, 7, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 223, 24, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, 57670, "&Help", 223, 41, 50, 14, WS_TABSTOP);
        });
}

CCopyRefToDBDlg::CCopyRefToDBDlg(CDBHDatabaseList &list, ITransferIdxFrame *frame, CWnd *parent)
    : CDialog(kTemplateId, parent), m_list(list), m_frame(frame) {
    RegisterTemplate();
    MapNotify(kSourceId, CBN_SELCHANGE, [this] { OnSourceChange(); });
}

// Works in three stages: collect the candidates and refuse if the command cannot work, run the
// dialog, then copy with the choices that OnOK stored in the members. The lists must be filled
// before CDialog::DoModal, since OnInitDialog reads them to fill the combo boxes.
std::intptr_t CCopyRefToDBDlg::DoModal() {
    int open = 0;
    bool anyRefs = false, anyWritable = false;
    m_list.BeginEnum(0);
    WORD_ID id = 0;
    CDBHDatabase *h = nullptr;
    m_sources.clear();
    m_dests.clear();
    while (m_list.GetNext(id, h) == 0) {
        ++open;
        // A database can enter both lists, one or neither: an empty writable one is just a
        // destination, a read-only one with references just a source.
        if (m_list.GetRecordCount(id) > 0) {
            anyRefs = true;
            m_sources.push_back({m_list.GetDatabaseName(id, 0), id});
        }
        if (h && !h->IsReadOnly()) {
            anyWritable = true;
            m_dests.push_back({m_list.GetDatabaseName(id, 0), id});
        }
    }
    // The first failing test picks the message, so two open but empty databases report the missing
    // references, whatever their access rights. Result lists do not count here, as they are added
    // after this check.
    const char *refusal =
        open < 2       ? "You must have at least 2 databases opened to perform this operation!"
        : !anyRefs     ? "You must have at least one non-empty database opened in order to perform "
                         "this operation!"
        : !anyWritable ? "You must have at least one database opened with read-write rights in "
                         "order to perform this operation!"
                       : nullptr;
    if (refusal) {
        UiMessageBox(refusal, MB_OK | MB_ICONERROR);
        return IDCANCEL;
    }
    if (m_frame) {
        WORD_ID tab = 0;
        std::string label;
        for (int rc = m_frame->GetFirstDatabaseTab(tab, label); rc == 0;
             rc = m_frame->GetNextDatabaseTab(tab, label))
            if (tab > 252)
                m_sources.push_back({label, tab});
    }
    if (CDialog::DoModal() != IDOK)
        return IDCANCEL;

    std::vector<int> rows;
    // Rows are taken from the tab of the chosen source, which need not be the active tab. A source
    // without a tab, or a missing frame, gives no rows.
    if (m_frame)
        rows = m_frame->GetSelectedRows(m_source);
    const std::vector<int> positions = ChoosePositions(m_list, m_source, m_choice, rows);
    m_counts = CopyReferencesBetween(m_list, m_source, m_dest, positions, m_markCopies);
    // Remembers the destination for the next opening of the dialog, whatever the counts of the run
    // were.
    CDBHDatabase *dest = nullptr;
    if (m_list.GetDatabase(m_dest, dest) == 0 && dest)
        if (CZorlSettings *s = GetAppSettings())
            s->WriteProfileString(shellstr::kSecReferenceList, shellstr::kValLastDbDestination,
                                  dest->GetPathString().c_str());
    return 1;
}

BOOL CCopyRefToDBDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto *source = dynamic_cast<CComboBox *>(GetDlgItem(kSourceId));
    auto *dest = dynamic_cast<CComboBox *>(GetDlgItem(kDestId));
    if (!source || !dest)
        return TRUE;
    const uint16_t active = m_frame ? m_frame->GetActiveId() : CDBHDatabaseList::kNoId;
    for (const Entry &e : m_sources) {
        const int at = source->AddString(e.text);
        source->SetItemData(at, e.id);
        // The first entry is selected as a fallback and replaced if the active list turns up. With
        // sources 1, 2 and 253 and list 2 active, the selection goes from index 0 to index 1 and
        // stays there.
        if (e.id == active || source->GetCurSel() < 0)
            source->SetCurSel(at);
    }
    // The remembered destination, unless it is the source's own database.
    const std::string remembered = RememberedDestination();
    // The source must be selected by now, because the default destination is chosen to differ from
    // it.
    const uint16_t sourceId = SelectedId(kSourceId);
    CDBHDatabase *sourceDb = nullptr;
    m_list.GetDatabase(sourceId, sourceDb);
    int chosen = -1, firstOther = -1;
    for (const Entry &e : m_dests) {
        const int at = dest->AddString(e.text);
        dest->SetItemData(at, e.id);
        CDBHDatabase *h = nullptr;
        m_list.GetDatabase(e.id, h);
        // Compares database handles as well as ids, so a source list that resolves to the same
        // database is excluded too.
        if (h && h->GetPathString() == remembered && h != sourceDb)
            chosen = at;
        if (firstOther < 0 && e.id != sourceId && h != sourceDb)
            firstOther = at;
    }
    // Preference order: the remembered database, the first one that is not the source, then the
    // first entry. The last case can preselect the source's own database, which OnOK then refuses.
    dest->SetCurSel(chosen >= 0 ? chosen : (firstOther >= 0 ? firstOther : 0));
    CheckRadioButton(kHighlighted, kAll, kHighlighted);
    // Run once by hand so that the marked and unmarked buttons fit the initial source. It follows
    // CheckRadioButton because it reads the checked button.
    OnSourceChange();
    return TRUE;
}

// The combo boxes carry the list id as item data, so the position in the box is never taken for an
// id. No selection gives kNoId.
uint16_t CCopyRefToDBDlg::SelectedId(UINT combo) const {
    auto *box = dynamic_cast<CComboBox *>(GetDlgItem(combo));
    const int at = box ? box->GetCurSel() : -1;
    return at >= 0 ? static_cast<uint16_t>(box->GetItemData(at)) : CDBHDatabaseList::kNoId;
}

// Without marks, "marked" would select nothing and "unmarked" the same as all, so both are
// disabled. If one of them was checked, the choice falls back to highlighted; otherwise a disabled
// button would stay in force.
void CCopyRefToDBDlg::OnSourceChange() {
    const bool marks = m_list.GetMarkedCount(SelectedId(kSourceId), 1) > 0;
    for (UINT id : {kMarked, kUnmarked})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(marks);
    const UINT checked = GetCheckedRadioButton(kHighlighted, kAll);
    if (!marks && (checked == kMarked || checked == kUnmarked))
        CheckRadioButton(kHighlighted, kAll, kHighlighted);
}

// Copies the choices from the controls into members, because DoModal needs them after the dialog
// has closed. A refusal returns without EndDialog, so the user can choose again.
void CCopyRefToDBDlg::OnOK() {
    m_source = SelectedId(kSourceId);
    m_dest = SelectedId(kDestId);
    CDBHDatabase *sourceDb = nullptr, *destDb = nullptr;
    m_list.GetDatabase(m_source, sourceDb);
    m_list.GetDatabase(m_dest, destDb);
    // Different ids can lead to the same database, hence the second test. The null check keeps two
    // lists without a database from counting as equal.
    if (m_source == m_dest || (sourceDb && sourceDb == destDb)) {
        UiMessageBox("You cannot copy references into their own database", MB_OK | MB_ICONERROR);
        return;
    }
    m_choice = RefChoiceOfButton(GetCheckedRadioButton(kHighlighted, kAll));
    m_markCopies = IsDlgButtonChecked(kMarkId) != 0;
    EndDialog(IDOK);
}
