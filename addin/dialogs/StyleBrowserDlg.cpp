/*
 * Shows the server's styles in a sortable list and passes the chosen one back to the server. Names
 * and categories are kept in parallel vectors that never get reordered; each row carries its index
 * into them as item data, so sorting moves only the rows. m_columns holds the widths and sort
 * order from loading in OnInitDialog, through the header clicks, to saving in OnDestroy.
 */
#include "StyleBrowserDlg.h"

#include "AddinPrefs.h"
#include "CommandRoutines.h"
#include "DialogHelpers.h"
#include "DialogTemplates.h"
#include "ProductIdentity.h"
#include "VlCodePage.h"

#include "ui_dlgtemplate.h"

namespace penroost {

namespace {

const DialogStateKey kWindowKey("Styles.Window");
const DialogStateKey kGridKey("Styles.Grid");
constexpr char kStatusTemplate[] = "Showing %d styles from %s";
constexpr int kScrollBarWidth = 17;

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

} // namespace

void CStyleBrowserDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = DialogTemplate(kTemplateId, "%ls Styles", 240, 180);
        tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | 0x00040000; // sizing border
        tpl.Add(UiControlKind::ListView, kListId, "", 7, 7, 226, 128,
                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP);
        AddOkCancelHelp(tpl, kHelpId, ButtonLine::Row, 66, 142)
            .Add(UiControlKind::Static, kStatusId, "", 0, 166, 240, 14, WS_BORDER);
        return tpl;
    });
}

CStyleBrowserDlg::CStyleBrowserDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapNotify(kListId, LVN_ITEMCHANGED, [this] { UpdateOk(); });
    MapNotify(kListId, NM_DBLCLK, [this] {
        // Posted rather than called, so the list finishes handling the double click before the
        // dialog closes.
        if (m_list.GetSelectedCount() > 0)
            PostMessage(WM_COMMAND, IDOK, 0);
    });
}

BOOL CStyleBrowserDlg::OnInitDialog() {
    // A negative family counts as not set and is taken from the active application.
    if (m_family < 0)
        m_family = NormalizedProduct(GetActiveApplication());
    ApplyProductNameToWindowText(*this);
    m_list.SubclassDlgItem(kListId, this);

    m_layout.SetReference(this);
    m_layout.AddItem(kListId, LayoutGrowWidth | LayoutGrowHeight);
    for (const UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), static_cast<UINT>(kHelpId)})
        m_layout.AddItem(id, LayoutMoveX | LayoutMoveY);
    m_layout.AddItem(kStatusId, LayoutGrowWidth | LayoutMoveY);
    // 288 x 216 points: 384 x 288 pixels at 96 per inch.
    RestoreOrDefault(*this, kWindowKey, 384, 288);

    m_columns = kGridKey.LoadColumnLayout();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect client;
    m_list.GetClientRect(&client);
    const int usable = std::max(0, client.Width() - kScrollBarWidth);
    if (TwoColumns()) {
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, usable / 2);
        // The second column takes the remainder, so an odd width loses no pixel: 301 gives 150 and
        // 151.
        m_list.InsertColumn(1, "Category", LVCFMT_LEFT, usable - usable / 2);
    } else {
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, usable);
    }
    {
        WT::TCounted<WT::IServer> server;
        if (const ServerFactory factory = CurrentServerFactory())
            server = WT::TCounted<WT::IServer>::Adopt(factory());
        if (server)
            server->GetStylePaths(m_folder, m_names, m_categories);
    }
    // The server may give fewer categories than names; padding with empty ones lets one index
    // serve both vectors.
    m_categories.resize(m_names.size());
    for (size_t i = 0; i < m_names.size(); ++i) {
        const int row = m_list.InsertItem(static_cast<int>(i), Utf8(m_names[i]));
        if (TwoColumns())
            m_list.SetItemText(row, 1, Utf8(m_categories[i]));
        // The index, not the row number, is what SortRows and OnOK use to find the style again.
        m_list.SetItemData(row, i);
    }

    if (TwoColumns()) {
        if (m_columns.widths.size() == 2)
            for (int c = 0; c < 2; ++c)
                m_list.SetColumnWidth(c, m_columns.widths[static_cast<size_t>(c)]);
        SortRows(m_columns.sortColumn != 0 ? 1 : 0, m_columns.sortAscending != 0);
    } else {
        // With one column the order is descending only when the stored sort was descending by
        // name. One stored as descending by category, column 1, opens ascending here.
        SortRows(0, m_columns.sortColumn != 0 || m_columns.sortAscending != 0);
    }
    if (m_list.GetItemCount() > 0) {
        // Row 0 is the first style only once the rows are sorted, so this must follow the sort.
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetFocus();
    }

    char status[512];
    // A long folder path is cut off at the buffer's end, still terminated.
    std::snprintf(status, sizeof status, kStatusTemplate, m_list.GetItemCount(), Utf8(m_folder).c_str());
    SetDlgItemText(kStatusId, status);

    const BOOL result = CDialog::OnInitDialog();
    UpdateOk();
    return result;
}

void CStyleBrowserDlg::SortRows(int column, bool ascending) {
    const std::vector<std::u16string> &texts = column == 1 ? m_categories : m_names;
    // Rows the clicked column cannot tell apart stay in name order (then catalogue order),
    // whatever order the previous click left, so the same click always gives the same list.
    m_list.SortItems(
        [&](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
            if (const int c = CompareNoCase(texts[a], texts[b]); c != 0)
                return ascending ? c : -c;
            if (const int c = CompareNoCase(m_names[a], m_names[b]); c != 0)
                return c;
            return a < b ? -1 : (a > b ? 1 : 0);
        },
        0);
    // Recorded for the next click, which compares against it, and for OnDestroy, which stores it.
    m_columns.sortColumn = column;
    m_columns.sortAscending = ascending ? 1 : 0;
    m_list.SetSortIndicator(column, ascending);
    // The selected row may have moved out of sight with the sort, so it is scrolled back into
    // view.
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0)
        m_list.EnsureVisible(selected, FALSE);
}

BOOL CStyleBrowserDlg::OnNotify(WPARAM wParam, LPARAM lParam) {
    const auto *hdr = reinterpret_cast<const NMHDR *>(lParam);
    if (hdr && hdr->idFrom == kListId && hdr->code == LVN_COLUMNCLICK) {
        OnColumnClick(reinterpret_cast<const NMLISTVIEW *>(lParam)->iSubItem);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam);
}

void CStyleBrowserDlg::OnColumnClick(int column) {
    // A second click on the sorted column turns the order round, and another column starts
    // ascending. After names ascending, clicking Name gives descending and clicking Category gives
    // ascending.
    const bool ascending = column != m_columns.sortColumn || m_columns.sortAscending == 0;
    SortRows(column == 1 && TwoColumns() ? 1 : 0, ascending);
}

void CStyleBrowserDlg::UpdateOk() {
    // A notice may arrive before OnInitDialog has attached m_list, so the window is checked before
    // the selection is read.
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_list.IsWindow() && m_list.GetSelectedCount() > 0);
}

void CStyleBrowserDlg::OnOK() {
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
        // After sorting, row 0 may be any style, so the item data gives the place in m_names.
        m_chosenStyle = m_names.at(m_list.GetItemData(row));
        WT::TCounted<WT::IServer> server;
        if (const ServerFactory factory = CurrentServerFactory())
            server = WT::TCounted<WT::IServer>::Adopt(factory());
        if (server)
            server->SelectStyle(m_chosenStyle);
    }
    CDialog::OnOK();
}

void CStyleBrowserDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    m_layout.Apply(cx, cy);
}

void CStyleBrowserDlg::OnDestroy() {
    // If the list was never attached, nothing is saved and the stored layout stays untouched.
    if (m_list.IsWindow()) {
        // A single-column list leaves the loaded widths alone, so a stored pair for Name and
        // Category is saved back unchanged and still fits the two-column view.
        if (m_list.GetColumnCount() > 1) {
            m_columns.widths.clear();
            for (int c = 0; c < m_list.GetColumnCount(); ++c)
                m_columns.widths.push_back(m_list.GetColumnWidth(c));
        }
        kGridKey.SaveColumnLayout(m_columns);
        SaveWindowPlacement(*this, kWindowKey);
    }
    CDialog::OnDestroy();
}

} // namespace penroost
