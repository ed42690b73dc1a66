// The Reference Edit and Duplicate Search pages of the Options sheet. Both show the
// duplicate-check scope through the sheet's scratch value, so a change on one page is
// on the other before anything is applied; both send 0x8071 after Apply.
#include <cmath>
#include <cstdio>

#include "DupCheckSettingsStore.h"
#include "OptionPages.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDefinition.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"

// Runs two option pages that meet in one setting, the duplicate-check scope. A click on either
// page writes the scope to a scratch value, and Apply copies that to the persistent one. The
// Reference Edit page edits members and three term formats and stores them on Apply. The Duplicate
// Search page works straight on the program-wide field table, which it saves on Apply and reloads
// on reset. Both pages have one set of controls for several items, so the controls are read back
// into the item on show before another is loaded.
VL_IMPLEMENT_DYNAMIC(CRefEditPage, COptionPages)
VL_IMPLEMENT_DYNAMIC(CDupCheckPage, COptionPages)

namespace {

const char kSection[] = "ReferenceEdit";
const char kScope[] = "Dup Check against own db only";
// The space at the end is part of the value's name; a read or write without it would miss the
// scratch value.
const char kScopeTemp[] = "Temporary Dup Check against own db only ";
constexpr int kGenericType = 33;

// A scope radio clicked: warn when the duplicates tab would close, keep the choice.
void ScopeClicked(CDialog &page, UINT ownDbId) {
    const int own = page.IsDlgButtonChecked(ownDbId) ? 1 : 0;
    const DuplicatesTabHooks &tab = GetDuplicatesTabHooks();
    // The comparison is with the applied scope, so a click back to it gives no warning. The hooks
    // may be unset, and calling an empty std::function throws, hence the test of isOpen before its
    // call.
    if (own != optset::GetInt(kSection, kScope, 0) && tab.isOpen && tab.isOpen())
        UiMessageBox("Changing this option will cause the Duplicates Reference List tab to be closed upon "
                     "exiting the Options dialog.",
                     MB_OK);
    optset::SetInt(kSection, kScopeTemp, own);
}

// On Apply: the scratch choice becomes the persistent one (closing the duplicates tab
// when it changes).
void SettleScope(CDialog &page, UINT ownDbId) {
    // The scratch value outranks this page's radio buttons, which may be older than a click on the
    // other page; they count only when no scratch value exists.
    const int own = optset::GetInt(kSection, kScopeTemp, page.IsDlgButtonChecked(ownDbId) ? 1 : 0);
    const DuplicatesTabHooks &tab = GetDuplicatesTabHooks();
    // Has to precede the write below, after which the two values no longer differ. When both pages
    // apply, the second finds them equal and leaves the tab alone.
    if (own != optset::GetInt(kSection, kScope, 0) && tab.isOpen && tab.isOpen() && tab.close)
        tab.close();
    optset::SetInt(kSection, kScope, own);
}

void LoadScope(CDialog &page, UINT ownDbId, UINT allDbId) {
    page.CheckRadioButton(ownDbId, allDbId, optset::GetInt(kSection, kScopeTemp, 0) ? ownDbId : allDbId);
}

// The kit's 20 standard text colours (colour values are blue-green-red), after the
// automatic colour of the first entry.
const struct {
    uint32_t colour;
    const char *name;
} kStandardColours[] = {
    {0x000000, "Black"},       {0x000080, "Maroon"},   {0x008000, "Green"}, {0x008080, "Olive"},
    {0x800000, "Navy"},        {0x800080, "Purple"},   {0x808000, "Teal"},  {0x808080, "Gray"},
    {0xC0C0C0, "Silver"},      {0x0000FF, "Red"},      {0x00FF00, "Lime"},  {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},        {0xFF00FF, "Fuchsia"},  {0xFFFF00, "Aqua"},  {0xFFFFFF, "White"},
    {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"}, {0xF0FBFF, "Cream"}, {0xA4A0A0, "Medium Gray"},
};
// White has the same value, so the automatic entry is told by its position 0, and ShowState's
// search by colour starts at 1.
constexpr uint32_t kAutomaticItem = 0xFFFFFF;

// The one attribute a format shows: bold before italic before underline.
uint32_t ShownAttribute(uint32_t effects) {
    // The first match in this order wins: effects 6, italic with underline, give italic.
    for (uint32_t a : {kEffectBold, kEffectItalic, kEffectUnderline})
        if (effects & a)
            return a;
    return 0;
}

UINT AttributeButton(uint32_t attribute) {
    switch (attribute) {
    case kEffectBold:
        return IDC_RE_BOLD;
    case kEffectItalic:
        return IDC_RE_ITALIC;
    case kEffectUnderline:
        return IDC_RE_UNDERLINE;
    default:
        return IDC_RE_NONE;
    }
}

CComboBox *Combo(CDialog &page, UINT id) {
    return DynamicDowncast<CComboBox>(page.GetDlgItem(id));
}

bool IsIndexedField(int field) {
    return field == 2 || field == 4 || field == 5 || field == 7 || field == 11 || field == 14 || field == 24;
}

// Only these fields show the percent entry and store a Threshold. The set shares no id with
// IsAuthorField's, so a field has one kind of options or, like field 5, none.
bool IsTextField(int field) {
    return field == 3 || field == 6 || field == 13 || field == 23 || field == 25;
}

bool IsAuthorField(int field) {
    return field == 4 || field == 14 || field == 24;
}

} // namespace

// ---- Reference Edit ----

CRefEditPage::CRefEditPage() : COptionPages(IDD_OPT_REFEDIT) {
    m_readControlsFirst = true;
    // These two need no handler of their own: the data exchange reads the keyword tick and
    // StoreShownState reads the colour.
    MarkedBy(BN_CLICKED, {IDC_RE_SORT_KW});
    MarkedBy(CBN_SELCHANGE, {IDC_RE_COLOUR});
    m_autoId = optset::GetInt(kSection, "Ref ID Auto-assign", 1);
    m_checkDup = optset::GetInt(kSection, "Check Dup Ref", 1);
    m_scan = optset::GetInt(kSection, "Scan for Keywords", 1);
    m_sortKeywords = optset::GetInt(kSection, "Sort Keyword List", 1);
    m_idMode = optset::GetInt(kSection, "Ref ID Mode", 0);
    // Starts the scratch value from the stored one; a click on the box then keeps it in step
    // before Apply.
    optset::SetInt(kSection, "TempDuplicateCheck", m_checkDup);
    m_formats = LoadKeyTermStateColors();
}

BOOL CRefEditPage::OnInitDialog() {
    COptionPages::OnInitDialog();
    if (const TDBMDatabaseDef *def = DefaultDatabaseDefinition())
        if (const TDBMRefDefType *generic = def->GetRefType(kGenericType)) {
            std::string authors, date;
            if (generic->GetField(4) && generic->GetField(5)) {
                generic->GetField(4)->GetLabelText(4, 0, authors, 1);
                generic->GetField(5)->GetLabelText(5, 0, date, 1);
                SetDlgItemText(IDC_RE_AUTHOR_DATE, authors + " + " + date);
            }
        }
    LoadScope(*this, IDC_RE_OWN_DB, IDC_RE_ALL_DB);
    if (CComboBox *states = Combo(*this, IDC_RE_STATE)) {
        // The names go in by StoredTermState order, since OnControl uses the selected position as
        // the state.
        states->ResetContent();
        for (const char *name : {"Active", "New to Database", "Invalid Syntax (author only)"})
            states->AddString(name);
        states->SetCurSel(0);
    }
    if (CComboBox *colours = Combo(*this, IDC_RE_COLOUR)) {
        colours->ResetContent();
        colours->SetItemData(colours->AddString("Automatic"), kAutomaticItem);
        for (const auto &c : kStandardColours)
            colours->SetItemData(colours->AddString(c.name), c.colour);
    }
    m_stateShown = 0;
    ShowState(0);
    return TRUE;
}

// The controls into the working format of the state on show; a colour the table does
// not hold (no entry chosen) stays as it was.
void CRefEditPage::StoreShownState() {
    TermFormat &f = m_formats[m_stateShown];
    f.mask = kTermFormatMask;
    // Built afresh, so at most one attribute remains: stored effects of 3 show as bold and go back
    // as 1.
    uint32_t effects = 0;
    if (IsDlgButtonChecked(IDC_RE_BOLD))
        effects = kEffectBold;
    else if (IsDlgButtonChecked(IDC_RE_ITALIC))
        effects = kEffectItalic;
    else if (IsDlgButtonChecked(IDC_RE_UNDERLINE))
        effects = kEffectUnderline;
    const CComboBox *colours = Combo(*this, IDC_RE_COLOUR);
    const int sel = colours ? colours->GetCurSel() : 0;
    // A colour from the table leaves the automatic bit out, while the automatic entry sets it and
    // keeps the old colour value. With nothing selected (-1), both the colour and the bit stay.
    if (sel > 0)
        f.colour = static_cast<uint32_t>(colours->GetItemData(sel));
    else if (sel == 0)
        effects |= kEffectAutoColour;
    else
        effects |= f.effects & kEffectAutoColour;
    f.effects = effects;
}

void CRefEditPage::ShowState(int state) {
    m_stateShown = state;
    const TermFormat &f = m_formats[state];
    CheckRadioButton(IDC_RE_BOLD, IDC_RE_NONE, AttributeButton(ShownAttribute(f.effects)));
    if (CComboBox *colours = Combo(*this, IDC_RE_COLOUR)) {
        int sel = 0;
        // A colour that matches no entry gives -1, an empty selection, which StoreShownState takes
        // as a sign to leave the colour alone.
        if (!(f.effects & kEffectAutoColour)) {
            sel = -1;
            for (int i = 1; i < colours->GetCount(); ++i)
                if (colours->GetItemData(i) == f.colour)
                    sel = i;
        }
        colours->SetCurSel(sel);
    }
}

void CRefEditPage::DoDataExchange(CDataExchange *pDX) {
    DDX_Check(pDX, IDC_RE_AUTO_ID, m_autoId);
    DDX_Check(pDX, IDC_RE_CHECK_DUP, m_checkDup);
    DDX_Check(pDX, IDC_RE_SCAN, m_scan);
    DDX_Check(pDX, IDC_RE_SORT_KW, m_sortKeywords);
    // The exchange numbers the buttons from the given one to the end of its group, so Numeric is 0
    // and the author-date button 1.
    DDX_Radio(pDX, IDC_RE_NUMERIC, m_idMode);
}

bool CRefEditPage::OnControl(UINT id, int code) {
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_RE_OWN_DB:
        case IDC_RE_ALL_DB:
        case IDC_RE_AUTO_ID:
        case IDC_RE_SCAN:
            MarkModified();
            ScopeClicked(*this, IDC_RE_OWN_DB);
            return true;
        case IDC_RE_CHECK_DUP:
            MarkModified();
            UpdateData(TRUE);
            optset::SetInt(kSection, "TempDuplicateCheck", m_checkDup);
            return true;
        case IDC_RE_NUMERIC:
        case IDC_RE_AUTHOR_DATE:
            // A click on the choice already held in m_idMode is no change and does not mark the
            // page.
            if ((id == IDC_RE_AUTHOR_DATE ? 1 : 0) != m_idMode)
                MarkModified();
            return true;
        case IDC_RE_NONE:
        case IDC_RE_BOLD:
        case IDC_RE_ITALIC:
        case IDC_RE_UNDERLINE: {
            // The working format takes exactly that attribute.
            TermFormat &f = m_formats[m_stateShown];
            const uint32_t attribute = id == IDC_RE_BOLD        ? kEffectBold
                                       : id == IDC_RE_ITALIC    ? kEffectItalic
                                       : id == IDC_RE_UNDERLINE ? kEffectUnderline
                                                                : 0;
            // Keeps the automatic-colour bit and replaces the rest: 0x40000001 with Italic clicked
            // becomes 0x40000002.
            const uint32_t effects = (f.effects & kEffectAutoColour) | attribute;
            if (effects != f.effects) {
                f.effects = effects;
                MarkModified();
            }
            return true;
        }
        default:
            break;
        }
    }
    if (code == CBN_SELCHANGE) {
        if (id == IDC_RE_STATE) {
            // The list already has its new selection, but m_stateShown still names the old state,
            // so the controls' values go there before ShowState overwrites them. Looking at
            // another state is no edit, so the page is not marked.
            StoreShownState();
            const CComboBox *states = Combo(*this, IDC_RE_STATE);
            const int sel = states ? states->GetCurSel() : 0;
            ShowState(sel >= 0 && sel < kStoredTermStates ? sel : 0);
            return true;
        }
    }
    return false;
}

bool CRefEditPage::ApplyChanges() {
    optset::SetInt(kSection, "Ref ID Auto-assign", m_autoId);
    optset::SetInt(kSection, "Check Dup Ref", m_checkDup);
    SettleScope(*this, IDC_RE_OWN_DB);
    optset::SetInt(kSection, "Scan for Keywords", m_scan);
    optset::SetInt(kSection, "Sort Keyword List", m_sortKeywords);
    optset::SetInt(kSection, "Ref ID Mode", m_idMode);
    Broadcast(WM_OPT_REFEDIT_CHANGED, static_cast<WPARAM>(-1), 0);
    // A colour choice reaches m_formats only here or on a change of state, so the state on show is
    // read once more before all three are stored.
    StoreShownState();
    SaveKeyTermStateColors(m_formats);
    return true;
}

// ---- Duplicate Search ----

namespace {

CListCtrl *FieldList(CDialog &page) {
    return DynamicDowncast<CListCtrl>(page.GetDlgItem(IDC_DUP_FIELDS));
}

// The table outlives the page, so it is reset before it is filled from the settings and edits that
// were never applied do not linger.
void ReloadStoredTable() {
    CFieldsDupCheckInfo &info = GetDupCheckFieldInfo();
    info.Reset();
    CDupCheckSettingsStore store;
    LoadDupCheckFieldSettings(store, info);
}

} // namespace

CDupCheckPage::CDupCheckPage() : COptionPages(IDD_OPT_DUPCHECK) {
    // The last-name box is not listed because OnControl handles it together with the box that
    // depends on it.
    MarkedBy(BN_CLICKED, {IDC_DUP_FIRST_INITIAL, IDC_DUP_PUNCT, IDC_DUP_IGNORE_EMPTY});
    MarkedBy(EN_CHANGE, {IDC_DUP_PERCENT});
}

int CDupCheckPage::RowOfField(int field) const {
    const CListCtrl *list = DynamicDowncast<CListCtrl>(GetDlgItem(IDC_DUP_FIELDS));
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        if (static_cast<int>(list->GetItemData(i)) == field)
            return i;
    return -1;
}

BOOL CDupCheckPage::OnInitDialog() {
    COptionPages::OnInitDialog();
    ReloadStoredTable();
    const CFieldsDupCheckInfo &info = GetDupCheckFieldInfo();
    CListCtrl *list = FieldList(*this);
    list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    list->InsertColumn(0, "Field");
    const TDBMDatabaseDef *def = DefaultDatabaseDefinition();
    const TDBMRefDefType *generic = def ? def->GetRefType(kGenericType) : nullptr;
    // GetNextField moves field on to the next id and ends the loop with 0; without a definition
    // the list stays empty.
    for (int field = 0; generic && generic->GetNextField(field) != 0;) {
        const TDBMFieldDefType *fd = generic->GetField(field);
        std::string label;
        if (!fd || fd->GetLabelText(field, 0, label, 1).empty())
            continue;
        if (IsIndexedField(field))
            label += "*";
        const int row = list->InsertItem(list->GetItemCount(), label);
        // Fields without a label get no row, so row and field id differ; the item data leads from
        // a row back to its field.
        list->SetItemData(row, static_cast<std::uintptr_t>(field));
        const bool ticked = field != 2 && info.Field(field).Include != 0;
        list->SetCheck(row, ticked);
        m_ticks[size_t(field)] = ticked;
    }
    LoadScope(*this, IDC_DUP_OWN_DB, IDC_DUP_ALL_DB);
    if (list->GetItemCount() > 0) {
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Called directly, because OnNotify passes over the selection until m_initialised is set.
        ShowField(0);
    }
    m_initialised = true;
    return TRUE;
}

void CDupCheckPage::ShowField(int row) {
    CListCtrl *list = FieldList(*this);
    if (row < 0 || row >= list->GetItemCount())
        return;
    m_row = row;
    m_field = static_cast<int>(list->GetItemData(row));
    SetDlgItemText(IDC_DUP_GROUP, list->GetItemText(row, 0) + " Options");
    const bool text = IsTextField(m_field), author = IsAuthorField(m_field);
    for (UINT id : {IDC_DUP_LAST_NAME, IDC_DUP_FIRST_INITIAL, IDC_DUP_PUNCT})
        GetDlgItem(id)->ShowWindow(author ? SW_SHOW : SW_HIDE);
    for (UINT id : {IDC_DUP_PERCENT, IDC_DUP_SPIN})
        GetDlgItem(id)->ShowWindow(text ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_DUP_NO_OPTIONS)->ShowWindow(text || author ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_DUP_IGNORE_EMPTY)->ShowWindow(SW_HIDE); // carried through unchanged
    const CFieldDupCheckOptions &o = GetDupCheckFieldInfo().Field(m_field);
    // The boxes are set even while hidden: StoreField reads them for every kind of field, so stale
    // ticks would carry the previous field's options into this one.
    CheckDlgButton(IDC_DUP_IGNORE_EMPTY, o.IgnoreIfEmpty);
    CheckDlgButton(IDC_DUP_LAST_NAME, o.LastNameOnly);
    CheckDlgButton(IDC_DUP_FIRST_INITIAL, o.FirstInitial);
    CheckDlgButton(IDC_DUP_PUNCT, o.IgnorePunctuation);
    GetDlgItem(IDC_DUP_FIRST_INITIAL)->EnableWindow(o.LastNameOnly != 0);
    SetDlgItemInt(IDC_DUP_PERCENT, static_cast<int>(o.Threshold * 100));
}

bool CDupCheckPage::StoreField() {
    if (m_field <= 0)
        return true;
    CFieldDupCheckOptions &o = GetDupCheckFieldInfo().Field(m_field);
    int percent = 0;
    if (IsTextField(m_field)) {
        BOOL ok = FALSE;
        percent = GetDlgItemInt(IDC_DUP_PERCENT, &ok);
        // Returns before anything is written, so a refused entry leaves the field's options as
        // they were. Other kinds of field skip this check, as their percent control is hidden.
        if (!ok || percent < 1 || percent > 100) {
            UiMessageBox("Enter an integer between 1 and 100.", MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(GetDlgItem(IDC_DUP_PERCENT));
            return false;
        }
    }
    o.Include = m_ticks[size_t(m_field)] ? 1 : 0;
    o.IgnoreIfEmpty = IsDlgButtonChecked(IDC_DUP_IGNORE_EMPTY);
    o.LastNameOnly = IsDlgButtonChecked(IDC_DUP_LAST_NAME);
    o.FirstInitial = IsDlgButtonChecked(IDC_DUP_FIRST_INITIAL);
    o.IgnorePunctuation = IsDlgButtonChecked(IDC_DUP_PUNCT);
    // A percent of 70 is stored as about 0.7001, which ShowField multiplies to 70.01 and cuts back
    // to 70; the surplus keeps float rounding from ending just below a whole number and showing
    // one less. At 100 the cap turns 1.0001 into 1.
    if (IsTextField(m_field))
        o.Threshold = std::min(1.0f, static_cast<float>((percent + 0.009999) / 100));
    return true;
}

BOOL CDupCheckPage::OnNotify(WPARAM wParam, LPARAM lParam) {
    auto *hdr = reinterpret_cast<NMHDR *>(lParam);
    if (!m_initialised || !hdr || hdr->idFrom != IDC_DUP_FIELDS || hdr->code != LVN_ITEMCHANGED)
        return COptionPages::OnNotify(wParam, lParam);
    CListCtrl *list = FieldList(*this);
    // A tick that changed, if any.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const int field = static_cast<int>(list->GetItemData(row));
        const bool ticked = list->GetCheck(row) != FALSE;
        if (ticked == m_ticks[size_t(field)])
            continue;
        int count = 0;
        for (int r = 0; r < list->GetItemCount(); ++r)
            count += list->GetCheck(r) ? 1 : 0;
        // The count already includes the new tick, so with nine fields allowed the tenth is taken
        // back. Field 2 is refused without a message, and removing a tick is not limited.
        if (field == 2 || (ticked && count > CFieldsDupCheckInfo::kMaxIncluded)) {
            if (field != 2)
                UiMessageBox("No more than 9 fields can be searched in a Duplicate Search!", MB_OK);
            // m_ticks is still false for this row, so a notification raised by this call finds no
            // change in it.
            list->SetCheck(row, FALSE); // the Reference ID cannot be ticked
            continue;
        }
        m_ticks[size_t(field)] = ticked;
        GetDupCheckFieldInfo().Field(field).Include = ticked ? 1 : 0;
        MarkModified();
        // A tick also moves the display to its row, but only after the shown field's options are
        // stored; if the percent is refused, that field stays on show.
        if (field != m_field && StoreField())
            ShowField(row);
        return TRUE;
    }
    // A selection change shows the selected field.
    const int selected = list->GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0 && selected != m_row) {
        StoreField();
        ShowField(selected);
    }
    return TRUE;
}

bool CDupCheckPage::OnControl(UINT id, int code) {
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_DUP_OWN_DB:
        case IDC_DUP_ALL_DB:
            MarkModified();
            ScopeClicked(*this, IDC_DUP_OWN_DB);
            return true;
        case IDC_DUP_LAST_NAME:
            // StoreField reads the first-initial box even while it is disabled, so it has to be
            // cleared along with the last-name box.
            if (!IsDlgButtonChecked(IDC_DUP_LAST_NAME))
                CheckDlgButton(IDC_DUP_FIRST_INITIAL, 0);
            GetDlgItem(IDC_DUP_FIRST_INITIAL)->EnableWindow(IsDlgButtonChecked(IDC_DUP_LAST_NAME));
            MarkModified();
            return true;
        default:
            break;
        }
    }
    return false;
}

bool CDupCheckPage::ApplyChanges() {
    // The options of the field on show are still in the controls and have to reach the table
    // before it is saved.
    if (!StoreField())
        return false;
    CDupCheckSettingsStore store;
    SaveDupCheckFieldSettings(store, GetDupCheckFieldInfo());
    SettleScope(*this, IDC_DUP_OWN_DB);
    // Sent after the table and the scope are stored, so a window that reads the settings in its
    // handler gets the new values.
    Broadcast(WM_OPT_REFEDIT_CHANGED, static_cast<WPARAM>(-1), 0);
    return true;
}

void CDupCheckPage::OnReset() {
    // Edits that were not applied leave the program-wide table.
    ReloadStoredTable();
    COptionPages::OnReset();
}
