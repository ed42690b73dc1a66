// The General and Retrieval pages of the Options sheet: display font, copy/paste and
// reference-view styles, default access rights, the popup browser switch; the field
// search list and the default sort of retrieval results.
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "CZorlSettings.h"
#include "OptionPages.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDefinition.h"
#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"
#include "ui_strings.h"
#include "ui_system.h"

// Two option pages load stored settings into their controls when the dialog opens, track edits
// while it is shown, and write the values back in ApplyChanges, which then broadcasts so open
// windows can follow. The general page moves most values through DoDataExchange, which also
// refuses output styles that are not on disk. The retrieval page has no exchange step: its sort
// fields are read straight from the combo boxes, while the directions and the list type live in
// members that OnControl keeps current. The sort order is one text of six numbers, so its reader
// in OnInitDialog and its writer in ApplyChanges must agree on the layout.
VL_IMPLEMENT_DYNAMIC(CGeneralPage, COptionPages)
VL_IMPLEMENT_DYNAMIC(CRetrievalPage, COptionPages)

namespace {

const char *const kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                              "20", "22", "24", "28", "36", "48", "56", "72"};
const char *const kAccess[] = {"Read-Write Share", "Read-Only Share", "Read-Write Exclusive"};
// Number of the reference type whose fields fill the three sort lists.
constexpr int kGenericType = 33;

// Picks the fields whose labels get a trailing star in the sort lists; it has no effect on what
// can be chosen or stored.
bool IsIndexedField(int field) {
    return field == 2 || field == 4 || field == 5 || field == 7 || field == 11 || field == 14 || field == 24;
}

} // namespace

// ---- General ----

CGeneralPage::CGeneralPage() : COptionPages(IDD_OPT_GENERAL) {
    m_readControlsFirst = true;
    MarkedBy(BN_CLICKED, {IDC_GEN_POPUP});
    // An editable combo box reports a pick from its list and typed text through different
    // notifications, so both codes are registered.
    for (int code : {CBN_SELCHANGE, CBN_EDITCHANGE})
        MarkedBy(code, {IDC_GEN_FACE, IDC_GEN_SIZE, IDC_GEN_CLIP_STYLE, IDC_GEN_VIEW_STYLE, IDC_GEN_ACCESS});
}

BOOL CGeneralPage::OnInitDialog() {
    // Must be read before any control is filled, because filling them can mark the page as
    // changed; the end of this method uses it to decide whether to clear that mark.
    const bool applyWasEnabled = GetSheet() && GetSheet()->IsApplyEnabled();
    COptionPages::OnInitDialog();
    IShellServices *app = Services();
    m_face = app ? app->GetDisplayFontName() : "Arial";
    m_size = app ? app->GetDisplayFontSize() : 10;
    auto *face = DynamicDowncast<CComboBox>(GetDlgItem(IDC_GEN_FACE));
    // Faces of character set 2 are left out, and the exact search keeps a face that is reported
    // more than once from being listed twice.
    for (const UiFontInfo &f : UiInstalledFonts())
        if (f.charSet != 2 && face->FindStringExact(-1, f.face) < 0)
            face->AddString(f.face);
    // The configured face may not be installed here; adding it lets the box show the current
    // setting instead of nothing.
    if (face->FindString(-1, m_face) < 0)
        face->AddString(m_face);
    face->SelectString(-1, m_face);
    auto *size = DynamicDowncast<CComboBox>(GetDlgItem(IDC_GEN_SIZE));
    for (const char *s : kSizes)
        size->AddString(s);
    size->SelectString(-1, std::to_string(m_size));
    auto *access = DynamicDowncast<CComboBox>(GetDlgItem(IDC_GEN_ACCESS));
    for (const char *a : kAccess)
        access->AddString(a);

    m_popup = optset::GetInt("Term Manager", "BrowserDynaLinkEnabled", 1);
    m_clipStyle = GetClipboardStyleName();
    m_viewStyle = GetReferenceViewStyleName();
    m_editable = IsReferenceViewEditable();
    m_access = GetDefaultAccessRights();
    // Runs DoDataExchange in the loading direction, so the members above must be filled first.
    // Face and size are not part of that direction, which is why their boxes are set directly
    // earlier.
    UpdateData(FALSE);
    CheckRadioButton(IDC_GEN_EDITABLE, IDC_GEN_OS_DISPLAY,
                     m_editable ? IDC_GEN_EDITABLE : IDC_GEN_OS_DISPLAY);
    EnableViewStyle();
    // If Apply was already enabled, another page may have edits waiting, so the state is left
    // alone.
    if (!applyWasEnabled) {
        // Building the page is not a change.
        m_modified = 0;
        SetModified(FALSE);
    }
    return TRUE;
}

// The reference view's style name applies only to the display that cannot be edited, so the box
// and its companion control go grey while the editable one is chosen.
void CGeneralPage::EnableViewStyle() {
    GetDlgItem(IDC_GEN_VIEW_STYLE)->EnableWindow(!m_editable);
    GetDlgItem(7265)->EnableWindow(!m_editable);
}

void CGeneralPage::DoDataExchange(CDataExchange *pDX) {
    DDX_CBIndex(pDX, IDC_GEN_ACCESS, m_access);
    DDX_Check(pDX, IDC_GEN_POPUP, m_popup);
    DDX_Text(pDX, IDC_GEN_CLIP_STYLE, m_clipStyle);
    DDX_Text(pDX, IDC_GEN_VIEW_STYLE, m_viewStyle);
    if (!pDX->m_bSaveAndValidate)
        return;
    m_face = GetDlgItemText(IDC_GEN_FACE);
    m_size = std::atoi(GetDlgItemText(IDC_GEN_SIZE).c_str());
    std::error_code ec;
    // Reports a style that is not an existing regular file and fails the exchange. Passing an
    // error code makes an unreadable path count as missing instead of throwing, and PrepareCtrl
    // comes first so that the failure is tied to the right control.
    auto mustExist = [&](UINT id, const std::string &path) {
        if (std::filesystem::is_regular_file(path, ec))
            return;
        pDX->PrepareCtrl(id);
        UiMessageBox(StringFormat("Cannot locate the output style %s. Please verify the name and location of "
                                  "this output style.",
                                  path.c_str()),
                     MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    };
    mustExist(IDC_GEN_CLIP_STYLE, m_clipStyle);
    // The view style is checked only while its box is enabled; the clipboard style is checked on
    // each save.
    if (!m_editable)
        mustExist(IDC_GEN_VIEW_STYLE, m_viewStyle);
}

bool CGeneralPage::OnControl(UINT id, int code) {
    if (code == BN_CLICKED && (id == IDC_GEN_EDITABLE || id == IDC_GEN_OS_DISPLAY)) {
        // These radio buttons are not covered by DoDataExchange, so the member is updated at the
        // click and is already current when the exchange tests it.
        m_editable = id == IDC_GEN_EDITABLE ? 1 : 0;
        EnableViewStyle();
        MarkModified();
        return true;
    }
    return false;
}

// Each setting is stored before its broadcast, so a window that rereads the settings on the
// message finds the new values.
bool CGeneralPage::ApplyChanges() {
    SetDefaultAccessRights(m_access);
    if (IShellServices *app = Services())
        app->SetDisplayFont(m_face, m_size);
    Broadcast(WM_OPT_DISPLAY_FONT, 0, 0);
    optset::SetInt("Term Manager", "BrowserDynaLinkEnabled", m_popup);
    Broadcast(WM_OPT_POPUP_BROWSER, static_cast<WPARAM>(-1), WM_OPT_POPUP_BROWSER);
    SetClipboardStyleName(m_clipStyle);
    SetReferenceViewEditable(m_editable);
    // Written in both modes, so the chosen style name is kept while the editable display is in
    // use.
    SetReferenceViewStyleName(m_viewStyle);
    Broadcast(WM_OPT_REFVIEW_DISPLAY, 0, 0);
    return true;
}

// ---- Retrieval ----

CRetrievalPage::CRetrievalPage() : COptionPages(IDD_OPT_RETRIEVAL) {}

// Each entry carries its field number as item data, and FieldOf reads that back, so the code does
// not depend on label text or list position. Without a database definition the lists hold just
// "(None)".
void CRetrievalPage::FillSortLists() {
    const TDBMDatabaseDef *def = DefaultDatabaseDefinition();
    const TDBMRefDefType *generic = def ? def->GetRefType(kGenericType) : nullptr;
    for (UINT listId : {IDC_RET_SORT1, IDC_RET_SORT2, IDC_RET_SORT3}) {
        auto *list = DynamicDowncast<CComboBox>(GetDlgItem(listId));
        list->ResetContent();
        list->SetItemData(list->AddString("(None)"), 0);
        // The loop has no step of its own: GetNextField moves the field number on and returns 0 at
        // the end.
        for (int field = 0; generic && generic->GetNextField(field) != 0;) {
            const TDBMFieldDefType *fd = generic->GetField(field);
            if (!fd)
                continue;
            std::string label;
            fd->GetLabelText(field, 0, label, 1);
            if (IsIndexedField(field))
                label += "*";
            list->SetItemData(list->AddString(label), static_cast<std::uintptr_t>(field));
        }
    }
}

// Returns 0 both for "(None)" and for no selection, so callers can treat 0 as "no sort key".
int CRetrievalPage::FieldOf(UINT listId) const {
    const auto *list = DynamicDowncast<CComboBox>(GetDlgItem(listId));
    const int sel = list ? list->GetCurSel() : -1;
    return sel < 0 ? 0 : static_cast<int>(list->GetItemData(sel));
}

BOOL CRetrievalPage::OnInitDialog() {
    COptionPages::OnInitDialog();
    FillSortLists();
    const UINT lists[3] = {IDC_RET_SORT1, IDC_RET_SORT2, IDC_RET_SORT3};
    const UINT asc[3] = {IDC_RET_ASC1, IDC_RET_ASC2, IDC_RET_ASC3};
    const UINT desc[3] = {IDC_RET_DESC1, IDC_RET_DESC2, IDC_RET_DESC3};
    const std::string stored = optset::GetString("Retrieval", "DefaultSortOrder", "");
    std::istringstream in(stored);
    int values[6];
    bool parsed = !stored.empty();
    // One failed read clears the flag and stops further reading, so a missing, short or malformed
    // text falls back to the defaults as a whole and the unread numbers are not used.
    for (int &v : values)
        parsed = parsed && static_cast<bool>(in >> v);
    for (int k = 0; k < 3; ++k) {
        auto *list = DynamicDowncast<CComboBox>(GetDlgItem(lists[k]));
        if (parsed) {
            // Start from "(None)", so a stored field that is no longer in the list becomes no key.
            // The text "2 0 4 1 0 0" means field 2 ascending, field 4 descending and no third key.
            list->SetCurSel(0);
            for (int i = 0; i < list->GetCount(); ++i)
                if (static_cast<int>(list->GetItemData(i)) == values[2 * k])
                    list->SetCurSel(i);
            m_directions[size_t(k)] = values[2 * k + 1] ? 1 : 0;
        } else {
            // These are list positions, not field numbers. With only "(None)" in the list, 4 is
            // not below the count of 1, so position 0 is chosen.
            const int positions[3] = {4, 5, 0};
            list->SetCurSel(positions[k] < list->GetCount() ? positions[k] : 0);
            m_directions[size_t(k)] = k == 2 ? 1 : 0;
        }
        CheckRadioButton(asc[k], desc[k], m_directions[size_t(k)] ? desc[k] : asc[k]);
    }
    m_typeList = optset::GetInt("Retrieval", "TypeList", 0);
    CheckRadioButton(IDC_RET_COMPLETE, IDC_RET_CUSTOM, m_typeList ? IDC_RET_CUSTOM : IDC_RET_COMPLETE);
    // Needs the selections made above, since it reads them to decide what to enable.
    Enable();
    MarkModified(); // the initial enabling marks the page, as it always has
    return TRUE;
}

// Each key opens the next one. With field 5 first and "(None)" second, the first direction buttons
// and the second list are enabled, while the second direction buttons and everything for the third
// key are not.
void CRetrievalPage::Enable() {
    auto *second = DynamicDowncast<CComboBox>(GetDlgItem(IDC_RET_SORT2));
    auto *third = DynamicDowncast<CComboBox>(GetDlgItem(IDC_RET_SORT3));
    const bool k1 = FieldOf(IDC_RET_SORT1) != 0;
    // Without a first key the later ones are cleared too, so ApplyChanges cannot store them on
    // their own.
    if (!k1) {
        second->SetCurSel(0);
        third->SetCurSel(0);
    }
    const bool k2 = k1 && FieldOf(IDC_RET_SORT2) != 0;
    const bool k3 = k2 && FieldOf(IDC_RET_SORT3) != 0;
    for (UINT id : {IDC_RET_ASC1, IDC_RET_DESC1, IDC_RET_SORT2})
        GetDlgItem(id)->EnableWindow(k1);
    for (UINT id : {IDC_RET_ASC2, IDC_RET_DESC2, IDC_RET_SORT3})
        GetDlgItem(id)->EnableWindow(k2);
    for (UINT id : {IDC_RET_ASC3, IDC_RET_DESC3})
        GetDlgItem(id)->EnableWindow(k3);
}

bool CRetrievalPage::OnControl(UINT id, int code) {
    if (code == CBN_SELCHANGE && (id == IDC_RET_SORT1 || id == IDC_RET_SORT2 || id == IDC_RET_SORT3)) {
        Enable();
        MarkModified();
        return true;
    }
    if (code == BN_CLICKED) {
        // The column gives the stored value: the first button of a pair is 0, the second 1.
        const UINT pairs[4][2] = {{IDC_RET_COMPLETE, IDC_RET_CUSTOM},
                                  {IDC_RET_ASC1, IDC_RET_DESC1},
                                  {IDC_RET_ASC2, IDC_RET_DESC2},
                                  {IDC_RET_ASC3, IDC_RET_DESC3}};
        for (int p = 0; p < 4; ++p) {
            if (id != pairs[p][0] && id != pairs[p][1])
                continue;
            const int choice = id == pairs[p][1] ? 1 : 0;
            // Row 0 is the list type and rows 1 to 3 are the sort directions; a click on
            // IDC_RET_DESC2 is row 2 and sets m_directions[1] to 1.
            int &last = p == 0 ? m_typeList : m_directions[size_t(p - 1)];
            // Clicking the button that is already chosen does not mark the page.
            if (choice != last) {
                last = choice;
                MarkModified();
            }
            return true;
        }
    }
    return false;
}

bool CRetrievalPage::ApplyChanges() {
    optset::SetInt("Retrieval", "TypeList", m_typeList);
    char text[96];
    // Writes field and direction in turn, the order OnInitDialog parses. Six numbers of at most 11
    // characters, five spaces and the terminator need 72 bytes, so the buffer has room.
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", FieldOf(IDC_RET_SORT1), m_directions[0],
                  FieldOf(IDC_RET_SORT2), m_directions[1], FieldOf(IDC_RET_SORT3), m_directions[2]);
    optset::SetString("Retrieval", "DefaultSortOrder", text);
    Broadcast(WM_OPT_RETRIEVAL_CHANGED, static_cast<WPARAM>(-1), 0);
    return true;
}
