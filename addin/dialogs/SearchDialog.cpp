/*
 * Carries a search from the Find box to the server and its result back into the list, whose
 * selection then drives the Insert button, the library name and the preview. Texts reach the
 * server through RunSearch, called by FirstSearch while the dialog opens and by Search afterwards.
 * m_selected is the selection the rest of the dialog reads, and SelectRows keeps it and the list
 * control in step. OnInitDialog's order matters: formats, panes, layout and stored sizes must be
 * in place before columns are measured and a first result is shown. DestroyWindow saves the state
 * while the controls still exist.
 */
#include "SearchDialog.h"

#include "AddinPrefs.h"
#include "CommandRoutines.h"
#include "DialogTemplates.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "RecentStrings.h"

#include "ui_app.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"
#include "ui_richedit.h"

#include <algorithm>
#include <utility>

namespace penroost {

namespace {

constexpr unsigned kIdsHint = 22003;
constexpr int kRecentMaximum = 10;
constexpr DWORD kSizingBorder = 0x00040000;
constexpr int kScrollBarWidth = 16;
// The two areas are placeholder labels that only mark places in the template. CreateSplitterPanes
// measures and destroys them, and the real list lives in the splitter under kSearchListPaneId.
constexpr UINT kListAreaId = kSearchListId, kPreviewAreaId = 1041;

// The result has at least one part, even for empty text, so a caller may read the first one
// unchecked. "a\tb" gives "a" and "b", and a trailing tab gives an empty last part.
std::vector<std::u16string> SplitTabs(const std::u16string &text) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    for (size_t tab; (tab = text.find(u'\t', start)) != std::u16string::npos; start = tab + 1)
        parts.push_back(text.substr(start, tab - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

std::u16string NumberText(long long n) {
    // Decimal digits and the minus sign are ASCII, so widening char by char is enough.
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// An empty loaded string counts as missing, so a blank table entry also gives the fallback text.
std::u16string StringOr(unsigned id, const char16_t *text) {
    std::u16string loaded = LoadResourceString(id);
    return loaded.empty() ? std::u16string(text) : loaded;
}

// Values left over when the placeholders run out are dropped, and placeholders left over when the
// values run out stay as they are.
std::u16string FillPlaceholders(std::u16string pattern, const std::vector<std::u16string> &values) {
    size_t next = 0, at = 0;
    while (next < values.size()) {
        size_t d = pattern.find(u"%d", at), s = pattern.find(u"%s", at);
        // npos is the largest size_t, so the smaller position is the nearer placeholder, or npos
        // when neither kind is left.
        const size_t hit = std::min(d, s);
        if (hit == std::u16string::npos)
            break;
        pattern.replace(hit, 2, values[next]);
        // The search goes on past the inserted value, so a "%s" inside a value is never filled.
        // "%d in %s" with "3" and "My%sLib" gives "3 in My%sLib".
        at = hit + values[next].size();
        ++next;
    }
    return pattern;
}

// Does nothing before Attach or for a part other than 0 and 1.
void CStatusLine::SetPaneText(int part, const std::string &text) {
    if (m_dialog && part >= 0 && part < 2)
        if (CWnd *label = m_dialog->GetDlgItem(m_ids[part]))
            label->SetWindowText(text);
}

std::string CStatusLine::GetPaneText(int part) const {
    CWnd *label = m_dialog && part >= 0 && part < 2 ? m_dialog->GetDlgItem(m_ids[part]) : nullptr;
    return label ? label->GetWindowText() : std::string();
}

UiDlgTemplate MakeSearchTemplate(UINT id, const std::string &caption, const std::string &statusText,
                                 bool withHint) {
    UiDlgTemplate tpl = DialogTemplate(id, caption, 397, 300);
    tpl.style |= kSizingBorder; // resizable from the start: the screen gives it no fixed size
    // The hint takes 24 to 44, so the list starts at 48 with it and at 26 without. Its height is
    // 200 less the top, 152 or 174, so its bottom stays at 200 and the preview below needs no
    // shift.
    const int listTop = withHint ? 48 : 26;
    tpl.Add(UiControlKind::Static, 0xFFFF, "&Find:", 7, 9, 24, 8)
        .Add(UiControlKind::ComboBox, kSearchComboId, "", 33, 7, 300, 120,
             CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
        .Add(UiControlKind::PushButton, kSearchButtonId, "&Search", 340, 6, 50, 14, WS_TABSTOP);
    if (withHint)
        tpl.Add(UiControlKind::RichEdit, kSearchHintId, "", 7, 24, 383, 20, ES_MULTILINE | ES_READONLY);
    // The buttons in a row along the bottom, right-aligned, above the status bar.
    tpl.Add(UiControlKind::Static, kListAreaId, "", 7, listTop, 383, 200 - listTop)
        .Add(UiControlKind::Static, kPreviewAreaId, "", 7, 202, 383, 60)
        .Add(UiControlKind::PushButton, kSearchIgnoreAllId, "Ignore &All", 120, 268, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kSearchIgnoreId, "Ign&ore", 174, 268, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::DefPushButton, IDOK, "&Insert", 228, 268, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 282, 268, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kSearchHelpId, "&Help", 340, 268, 50, 14, WS_TABSTOP)
        // The status bar's template text: the library and count formats of both families.
        .Add(UiControlKind::Static, kSearchStatusId, statusText, 4, 288, 300, 10)
        .Add(UiControlKind::Static, kSearchCountId, "", 310, 288, 83, 10);
    return tpl;
}

// The pairs are a flat list with labels at even places and their values at odd ones. The text is
// escaped before it joins the RTF, so braces and backslashes in a record can't end a group or
// start a control word.
void WriteRecordPreview(CRichEditCtrl &preview, const std::vector<CStyledString> &pairs) {
    // An RTF document: each label in bold, its value after a tab, one pair to a line.
    auto escape = [](const std::u16string &text) {
        std::string out;
        char16_t before = 0;
        for (char16_t c : text) {
            // Remembering the character before lets CR LF count as one break: the CR writes the
            // line break and the LF after it writes nothing, while a lone LF still breaks.
            // "A\r\nB" becomes "A\line B".
            const char16_t previous = std::exchange(before, c);
            if (c == u'\\' || c == u'{' || c == u'}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == u'\r' || (c == u'\n' && previous != u'\r')) {
                out += "\\line "; // one author or keyword to a line, under the first
            } else if (c == u'\n') {
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
            }
        }
        return out;
    };
    // One tab stop past the longest usual label ("Authors, secondary" in bold), the value's
    // wrapped lines indented to it, so the values stand in one column.
    std::string rtf = "{\\rtf1\\ansi \\pard\\li2300\\fi-2300\\tx2300 ";
    for (size_t i = 0; i < pairs.size(); i += 2) {
        rtf += "{\\b " + escape(pairs[i].Text()) + "}\\tab ";
        // With an odd number of entries the last label stands alone, without a value.
        if (i + 1 < pairs.size())
            rtf += escape(pairs[i + 1].Text());
        rtf += "\\par ";
    }
    rtf += "}";
    preview.StreamIn(SF_RTF, rtf);
}

CSearchDlg::CSearchDlg(UINT templateId, std::vector<SearchColumn> columns, std::string windowValue,
                       std::string gridValue, std::string recentSection, CWnd *parent)
    : CDialog(templateId, parent), m_columns(std::move(columns)), m_windowKey(std::move(windowValue)),
      m_gridKey(std::move(gridValue)), m_recent(std::move(recentSection), "%.2d", kRecentMaximum) {
    // The current factory comes first and the active one is the fallback. With neither, m_server
    // stays null, RunSearch returns false, and the first search ends the dialog with IDCANCEL.
    ServerFactory factory = CurrentServerFactory();
    if (!factory)
        factory = GetActiveServerFactory();
    m_server = factory ? factory() : nullptr;
    MapCommand(kSearchButtonId, [this] { Search(true); });
    // The button's own id becomes the dialog's result, so the caller of DoModal can tell Ignore
    // and Ignore All from Insert and Cancel.
    MapCommand(kSearchIgnoreId, [this] { EndDialog(kSearchIgnoreId); });
    MapCommand(kSearchIgnoreAllId, [this] { EndDialog(kSearchIgnoreAllId); });
    auto enableSearch = [this] {
        if (CWnd *button = GetDlgItem(kSearchButtonId))
            button->EnableWindow(!GetDlgItemText(kSearchComboId).empty());
    };
    MapNotify(kSearchComboId, CBN_EDITCHANGE, enableSearch);
    // While this notice is handled the edit part can still hold the text from before the pick, so
    // the button is enabled without reading it.
    MapNotify(kSearchComboId, CBN_SELCHANGE, [this] {
        if (CWnd *button = GetDlgItem(kSearchButtonId))
            button->EnableWindow(TRUE);
    });
    // A person's click or key changed the list's selection: take it; a double click inserts.
    MapNotify(kSearchListPaneId, LVN_ITEMCHANGED, [this] {
        if (!m_pushingSelection)
            SelectRows(ListSelection());
    });
    MapNotify(kSearchListPaneId, NM_DBLCLK, [this] {
        if (!m_selected.empty())
            OnOK();
    });
}

// Gives back the server reference taken in the constructor. s_open is cleared only when it points
// here, so destroying one dialog does not unregister another.
CSearchDlg::~CSearchDlg() {
    if (s_open == this)
        s_open = nullptr;
    if (m_server)
        m_server->Release();
}

BOOL CSearchDlg::OnInitDialog() {
    ModifyStyle(0, WS_SYSMENU | kSizingBorder);
    SetupStatusTexts();

    // The caption of the mode; match mode shows both Ignore buttons, Insert taking Ignore
    // All's place and the other way round.
    const std::vector<std::u16string> captions = SplitTabs(link::FromAnsi(GetWindowText()));
    // The caption may hold two texts with a tab between them, the usual one first and the match
    // mode's second. With a single text both modes show it.
    SetWindowTextFormatted(*this, m_matchMode && captions.size() > 1 ? captions[1] : captions[0]);
    CWnd *insert = GetDlgItem(IDOK), *ignore = GetDlgItem(kSearchIgnoreId),
         *ignoreAll = GetDlgItem(kSearchIgnoreAllId);
    if (m_matchMode) {
        if (insert && ignoreAll) {
            // Both places are read before either button moves; otherwise the second would be sent
            // to its own place.
            const CRect a = RectInDialog(*this, *insert), b = RectInDialog(*this, *ignoreAll);
            insert->MoveWindow(b);
            ignoreAll->MoveWindow(a);
        }
    } else {
        for (CWnd *button : {ignore, ignoreAll})
            if (button)
                button->ShowWindow(SW_HIDE);
    }
    SetupHint();
    CreatePanes();

    m_layout.SetReference(this);
    m_layout.AddItem(kSearchHintId, LayoutGrowWidth);
    m_layout.AddItem(kSearchComboId, LayoutGrowWidth);
    m_layout.AddItem(kSearchButtonId, LayoutMoveX);
    m_layout.AddItem(kSearchStatusId, LayoutGrowWidth | LayoutMoveY);
    m_layout.AddItem(kSearchCountId, LayoutMoveX | LayoutMoveY);
    // This is the splitter's id, so the item can be added only after CreatePanes has run.
    m_layout.AddItem(kFirstPaneId, LayoutGrowWidth | LayoutGrowHeight);
    for (UINT id :
         {UINT(IDOK), UINT(IDCANCEL), UINT(kSearchHelpId), UINT(kSearchIgnoreId), UINT(kSearchIgnoreAllId)})
        m_layout.AddItem(id, LayoutMoveX | LayoutMoveY);

    // Restoring the size comes before SetupList, which works out the column widths from the list's
    // present width.
    RestoreState();
    // Ends in RefreshCount with nothing selected, so ClearPreview is called before InitPreview has
    // run, and a subclass must allow for that.
    SetupList();
    InitPreview();
    // May take m_searchText from the recent list, which is why the Find box gets its text only
    // afterwards.
    FirstSearch();
    CDialog::OnInitDialog();
    FillRecentCombo();
    SetDlgItemText(kSearchComboId, link::ToAnsi(m_searchText));
    if (CWnd *button = GetDlgItem(kSearchButtonId))
        button->EnableWindow(!m_searchText.empty());
    // Set only now, so OpenDialog never gives out a dialog whose list and panes are still being
    // built.
    s_open = this;
    // The last search shown again (no text from the caller) leaves the Find box to type in.
    if (m_list.GetRowCount() > 0 && m_textFromCaller)
        m_list.SetFocus();
    else if (CWnd *combo = GetDlgItem(kSearchComboId))
        combo->SetFocus();
    return FALSE; // the focus was set
}

void CSearchDlg::SetupStatusTexts() {
    // The template's text holds both families' formats; this product takes the last two.
    CWnd *holder = GetDlgItem(kSearchStatusId);
    // The same label serves as the source of the formats and as the first status part, so its text
    // must be read before the part is blanked below.
    const std::u16string text = holder ? link::FromAnsi(holder->GetWindowText()) : std::u16string();
    const std::vector<std::u16string> parts = SplitTabs(text);
    // With four parts "A", "B", "C" and "D", this product uses C for the library and D for the
    // count, and others use A and B. With fewer than four, this product uses the first pair too.
    const bool thisProduct = GetActiveApplication() == kThisProduct && parts.size() >= 4;
    m_libraryFormat = parts.size() > (thisProduct ? 2u : 0u) ? parts[thisProduct ? 2 : 0] : u"%s";
    m_countFormat = parts.size() > (thisProduct ? 3u : 1u) ? parts[thisProduct ? 3 : 1] : u"%d";
    m_status.Attach(this, kSearchStatusId, kSearchCountId);
    m_status.SetPaneText(0, {});
}

void CSearchDlg::SetupHint() {
    auto *hint = DynamicDowncast<CRichEditCtrl>(GetDlgItem(kSearchHintId));
    // A template built without the hint has no such control, and a hidden one is left unfilled.
    if (!hint || !(hint->GetStyle() & WS_VISIBLE))
        return;
    const std::u16string rtf =
        m_hintRtf.empty() ? LoadResourceString(MapStringIdForProduct(kIdsHint)) : m_hintRtf;
    // When the control can't read the RTF, its source text is shown as plain text rather than an
    // empty box.
    if (!hint->StreamIn(SF_RTF, HintRtfForControl(rtf)))
        hint->SetWindowText(link::ToAnsi(rtf));
}

std::string HintRtfForControl(const std::u16string &rtf) {
    // The citation's context comes in the Unicode form ("{\urtf1"), its characters as they
    // stand; the control reads the plain form, with each character past ASCII as \uN.
    std::u16string body = rtf;
    if (body.rfind(u"{\\urtf", 0) == 0)
        body.replace(1, 5, u"\\rtf");
    std::string out;
    out.reserve(body.size());
    for (char16_t c : body) {
        // Braces and backslashes pass unchanged here, unlike in WriteRecordPreview, because this
        // input is already RTF and they are its markup.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
        }
    }
    return out;
}

// The base class never calls this itself; it is there for a CreatePanes override. Only the upper
// pane is filled here, and the window for the lower one is left to the subclass.
void CSearchDlg::CreateSplitterPanes() {
    CWnd *listArea = GetDlgItem(kListAreaId), *previewArea = GetDlgItem(kPreviewAreaId);
    CRect area{7, 48, 500, 400};
    if (listArea && previewArea) {
        const CRect a = RectInDialog(*this, *listArea), b = RectInDialog(*this, *previewArea);
        // The splitter covers both placeholders and the gap between them. In template units with
        // the hint, 48 to 200 and 202 to 262 join into 48 to 262.
        area = CRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
        m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, kFirstPaneId);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                      CRect{}, &m_splitter, kSearchListPaneId);
        // Starting heights only: RestoreState replaces them with the stored ones or with its own
        // split.
        m_splitter.SetRowInfo(0, a.bottom - a.top, 0);
        m_splitter.SetRowInfo(1, b.bottom - b.top, 0);
        listArea->DestroyWindow();
        previewArea->DestroyWindow();
    }
    m_splitter.MoveWindow(area);
}

void CSearchDlg::RestoreState() {
    RestoreOrDefault(*this, m_windowKey, kSearchDefaultWidth, kSearchDefaultHeight, true);
    const StoredPlacement stored = m_windowKey.LoadPlacement(true);
    // Measured after the window has its restored size, since the default split below is a share of
    // this height.
    CRect client;
    m_splitter.GetClientRect(&client);
    // A height of -1 or an empty placement means that nothing usable was stored.
    if (stored.paneHeights[0] == -1 || stored.normal.Width() <= 0) {
        const int usable = std::max(0, client.Height() - 2);
        m_splitter.SetRowInfo(0, usable * 60 / 100, 0);
        // The lower pane takes what is left rather than its own 40 percent, so rounding loses no
        // pixel: a usable height of 101 gives 60 and 41.
        m_splitter.SetRowInfo(1, usable - usable * 60 / 100, 0);
    } else {
        m_splitter.SetRowInfo(0, stored.paneHeights[0], 0);
        m_splitter.SetRowInfo(1, stored.paneHeights[1], 0);
    }
    m_splitter.RecalcLayout();
}

void CSearchDlg::SetupList() {
    // Column widths in shares of the usable width (past the visible width when they add up
    // to more than 100).
    CRect client;
    m_list.GetClientRect(&client);
    // Room for the vertical scroll bar is kept free. A list 516 wide has 500 to share, and a 30
    // percent column gets 150.
    const int usable = std::max(0, client.Width() - kScrollBarWidth);
    m_columnWidths.clear();
    for (const SearchColumn &c : m_columns)
        m_columnWidths.push_back(usable * c.percent / 100);
    const ColumnLayout saved = m_gridKey.LoadColumnLayout();
    // Stored widths count only when there is one for each present column; a layout saved with
    // another set of columns is ignored, its sort order included.
    if (saved.widths.size() == m_columns.size()) {
        m_columnWidths.assign(saved.widths.begin(), saved.widths.end());
        // The stored sort column is checked on its own, as a matching number of widths says
        // nothing about it.
        if (saved.sortColumn >= 0 && saved.sortColumn < static_cast<int>(m_columns.size()))
            m_list.SortByColumn(saved.sortColumn, saved.sortAscending != 0);
    }
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_list.InsertColumn(static_cast<int>(c), m_columns[c].title, LVCFMT_LEFT, m_columnWidths[c]);
    m_list.SetRecordSet(nullptr);
    m_selected.clear();
    RefreshCount();
}

void CSearchDlg::FillRecentCombo() {
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kSearchComboId))) {
        // The text in the box is kept across the refill, so something typed but not yet searched
        // is not lost.
        const std::string typed = combo->GetWindowText();
        FillComboBox(m_recent, *combo);
        combo->SetWindowText(typed);
    }
}

void CSearchDlg::FirstSearch() {
    m_recent.ReadList();
    // Text from the caller is searched afresh and joins the recent list. Without it the latest
    // recent text is used and only cached results are asked for.
    const bool fromRecent = m_searchText.empty();
    m_textFromCaller = !fromRecent;
    if (fromRecent) {
        m_searchText = m_recent[0];
    } else {
        m_recent.Add(m_searchText);
        m_recent.WriteList();
    }
    // Neither the caller nor the recent list had a text, so the dialog opens with an empty list.
    if (m_searchText.empty())
        return;
    WT::IRecordSet *set = nullptr;
    try {
        if (!RunSearch(m_searchText, fromRecent, &set)) {
            EndDialog(IDCANCEL);
            return;
        }
    } catch (const std::exception &e) {
        // A search that throws is reported and leaves the dialog open with an empty list, unlike a
        // refusal, which ends it.
        UiMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int count = set ? set->GetCount() : 0;
    // An empty result is reported only for a text the caller gave outside match mode. Reopening on
    // a recent text, or matching, stays quiet.
    if (count == 0 && !m_matchMode && !fromRecent)
        UiMessageBox(link::ToAnsi(StringOr(kIdsNoMatches, u"No matching records were found.")), MB_OK);
    m_list.SetRecordSet(count > 0 ? set : nullptr);
    // Set before RefreshCount, which reads it to choose what to preview.
    m_selected = count > 0 ? std::vector<int>{0} : std::vector<int>{};
    if (set)
        set->Release();
    RefreshCount();
}

// False means a refusal or no server. A search that finds nothing still returns true, with a null
// or empty set. The result is nulled first, so a caller may test it whatever happened, and a set
// returned is the caller's to release.
bool CSearchDlg::RunSearch(const std::u16string &text, bool cachedOnly, WT::IRecordSet **result) {
    *result = nullptr;
    if (!m_server)
        return false;
    WT::SearchSpec spec;
    spec.Text = text;
    spec.Kind = SearchKind();
    spec.UseCachedResults = cachedOnly ? 1 : 0;
    return m_server->SearchLibrary(spec, result, m_documentSink);
}

bool CSearchDlg::Search(bool fromButton) {
    // DoDataExchange brings the box's text into m_searchText here. RefreshSearch has already done
    // that, so it passes false. True after a failed exchange means that the dialog is still
    // running.
    if (fromButton && !UpdateData(TRUE))
        return true;
    WT::IRecordSet *set = nullptr;
    if (!RunSearch(m_searchText, false, &set)) {
        if (set)
            set->Release();
        EndDialog(IDCANCEL);
        return false;
    }
    // Three outcomes: records replace the list, an empty result from the button shows a message
    // and leaves the old list standing, and an empty result from a refresh clears the list without
    // a message.
    if (set && set->GetCount() > 0) {
        TakeResult(set, m_searchText);
    } else if (fromButton) {
        UiMessageBox(link::ToAnsi(StringOr(kIdsNoMatches, u"No matching records were found.")), MB_OK);
    } else {
        m_list.SetRecordSet(nullptr);
        m_selected.clear();
        RefreshCount();
    }
    if (set)
        set->Release();
    return true;
}

BOOL CSearchDlg::PreTranslateMessage(const UiMsg &msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
        CWnd *combo = GetDlgItem(kSearchComboId), *focus = CWnd::GetFocus();
        // The focus normally sits in the combo box's inner edit control, whose parent is the
        // combo, so both windows are checked.
        if (combo && focus && (focus == combo || focus->GetParent() == combo)) {
            if (CWnd *button = GetDlgItem(kSearchButtonId); button && button->IsWindowEnabled())
                Search(true);
            // The key is swallowed even when the Search button is disabled; passed on, it would
            // press the default button, Insert, and close the dialog.
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CSearchDlg::RefreshSearch() {
    // Takes what stands in the box now, which may differ from the text last searched.
    m_searchText = link::FromAnsi(GetDlgItemText(kSearchComboId));
    Search(false);
}

// The set must hold at least one record, because row 0 becomes the selection without a check.
// Search calls this only with a count above zero.
void CSearchDlg::TakeResult(WT::IRecordSet *set, const std::u16string &text) {
    m_list.SetRecordSet(set);
    m_selected = {0};
    RefreshCount();
    m_recent.Add(text);
    m_recent.WriteList();
    FillRecentCombo();
    m_list.SetFocus();
}

void CSearchDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    // The exchange works on a narrow copy, and m_searchText changes only when saving, so filling
    // the box can't alter it.
    std::string text = link::ToAnsi(m_searchText);
    DDX_CBString(pDX, kSearchComboId, text);
    if (pDX->m_bSaveAndValidate)
        m_searchText = link::FromAnsi(text);
}

void CSearchDlg::SelectRows(std::vector<int> rows) {
    const int count = m_list.GetRowCount();
    // Ascending order is needed twice: unique removes only neighbouring duplicates, and the
    // comparison with ListSelection expects list order. With 5 rows, {5, 2, 2, -1} ends as {2}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }),
               rows.end());
    m_selected = std::move(rows);
    // When the rows came from the list's own notice the two already agree, and nothing is pushed
    // back.
    if (ListSelection() != m_selected) {
        // The list's own notices while it is being set would hand back half the selection.
        m_pushingSelection = true;
        // The first row goes through SelectRow, with -1 for an empty selection, and the others are
        // then added by their state bits.
        m_list.SelectRow(m_selected.empty() ? -1 : m_selected.front());
        for (size_t i = 1; i < m_selected.size(); ++i)
            m_list.SetItemState(m_selected[i], LVIS_SELECTED, LVIS_SELECTED);
        m_pushingSelection = false;
    }
    // Called directly, because the notices raised during the push were ignored.
    OnSelectionChanged();
}

std::vector<int> CSearchDlg::ListSelection() const {
    std::vector<int> rows;
    // Starts before the first row and follows the selected ones downwards until -1, so the result
    // is ascending without sorting.
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

void CSearchDlg::SelectAllRows() {
    std::vector<int> rows(static_cast<size_t>(std::max(0, m_list.GetRowCount())));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    SelectRows(std::move(rows));
}

void CSearchDlg::RefreshCount() {
    m_status.SetPaneText(1,
                         link::ToAnsi(FillPlaceholders(m_countFormat, {NumberText(m_list.GetRowCount())})));
    // Forgets the record last previewed, so the comparison in OnSelectionChanged can't skip the
    // first row of a new result that has the same id.
    m_previewed = WT::RecordID{-1};
    OnSelectionChanged();
}

// Insert needs at least one row, but a library name and preview belong to a single row. With none
// or several, the library placeholder is filled with empty text.
void CSearchDlg::OnSelectionChanged() {
    if (CWnd *insert = GetDlgItem(IDOK))
        insert->EnableWindow(!m_selected.empty());
    if (m_selected.size() == 1 && m_list.RecordSet()) {
        const WT::RecordID id = m_list.GetRowRecord(m_selected.front());
        if (id == m_previewed)
            return;
        m_previewed = id;
        const std::u16string library = m_list.RecordSet()->GetDatabase(id);
        m_status.SetPaneText(0, link::ToAnsi(FillPlaceholders(m_libraryFormat, {library})));
        ShowPreview(id);
    } else {
        m_status.SetPaneText(0, link::ToAnsi(FillPlaceholders(m_libraryFormat, {u""})));
        ClearPreview();
    }
}

void CSearchDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    m_layout.Apply(cx, cy);
}

void CSearchDlg::SaveState() {
    // The state is written once per dialog, however often destruction is asked for.
    if (m_stateSaved)
        return;
    m_stateSaved = true;
    // A height left at -1 tells RestoreState that nothing was stored, and it then uses the default
    // split.
    int32_t heights[2] = {-1, -1};
    for (int row = 0; row < 2 && row < m_splitter.GetRowCount(); ++row) {
        int current = 0, minimum = 0;
        m_splitter.GetRowInfo(row, current, minimum);
        heights[row] = current;
    }
    SaveWindowPlacement(*this, m_windowKey, heights);
    // The widths as the person left them.
    for (size_t c = 0; c < m_columnWidths.size() && static_cast<int>(c) < m_list.GetColumnCount(); ++c)
        m_columnWidths[c] = m_list.GetColumnWidth(static_cast<int>(c));
    ColumnLayout grid;
    grid.widths.assign(m_columnWidths.begin(), m_columnWidths.end());
    StoreSortState(m_list, grid);
    m_gridKey.SaveColumnLayout(grid);
}

BOOL CSearchDlg::DestroyWindow() {
    // Must come before the base call, since the placement, pane heights and column widths are read
    // from live windows. A dialog that never had a window stores nothing.
    if (IsWindow())
        SaveState();
    if (s_open == this)
        s_open = nullptr;
    return CDialog::DestroyWindow();
}

} // namespace penroost
