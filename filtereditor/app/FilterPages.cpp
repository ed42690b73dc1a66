// The filter sheet's format, text style and properties pages.
#include "FilterPages.h"

#include "OstrelSheet.h"

#include <cstdio>
#include <ctime>

#include "OstrelDialogs.h"
#include "OstrelHiddenChars.h"
#include "OstrelPageTemplate.h"
#include "OstrelPreviewEdit.h"
#include "OstrelStrings.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"

namespace {

// Builds the templates of three filter pages and moves values between their controls and the
// filter document. COstrelPropPage supplies the shared state: m_loading silences change notices
// while controls are being filled, and the changed flag decides whether a page writes back. Each
// page's DoDataExchange works in both directions, loading when m_bSaveAndValidate is false and
// storing otherwise. Control ids are laid out in fixed steps that the templates, the notification
// maps and the exchanges all compute separately, so a change to one has to be made in the others.
constexpr int kSeparatorKinds = 5;
// Position of "Blank line(s)" in kKinds. The list position is also the kind number handed to the
// document, so reordering the strings would change the meaning of what is stored.
constexpr int kBlankLineKind = 2;

UiDlgTemplate PageTemplate(UINT id, const char *caption) {
    return ChildPageTemplate(id, caption, 400, 220);
}

UINT FormatTemplate() {
    UiDlgTemplate t = PageTemplate(kDlgFormatPage, "Reference and Tag Format");
    t.Add(UiControlKind::Static, 0, "Reference separator:", 7, 9, 90, 8);
    t.Add(UiControlKind::ComboBox, kCtlSeparatorType, "", 100, 7, 140, 80, WS_TABSTOP | CBS_DROPDOWNLIST);
    t.Add(UiControlKind::Static, kCtlBlankLabel, "&Number of blank lines:", 7, 27, 90, 8);
    t.Add(UiControlKind::Edit, kCtlBlankLines, "", 100, 25, 30, 13, WS_TABSTOP | ES_NUMBER);
    t.Add(UiControlKind::Static, kCtlSeparatorLabel, "Separator &format:", 7, 45, 90, 8);
    t.Add(UiControlKind::Edit, kCtlSeparator, "", 100, 43, 200, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    t.Add(UiControlKind::PushButton, kCtlSeparatorButton, "", 304, 43, 14, 13, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, kCtlBrowseTags, "&...", 322, 43, 20, 13, WS_TABSTOP);
    t.Add(UiControlKind::Static, 0, "&Tag format:", 7, 63, 90, 8);
    t.Add(UiControlKind::Edit, kCtlTagFormat, "", 100, 61, 200, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    t.Add(UiControlKind::PushButton, kCtlTagFormatButton, "", 304, 61, 14, 13, WS_TABSTOP);
    RegisterTemplateOnce(std::move(t));
    return kDlgFormatPage;
}

UINT TextStyleTemplate() {
    UiDlgTemplate t = PageTemplate(kDlgTextStylePage, "Text Styles");
    t.Add(UiControlKind::CheckBox, kCtlContainsAnsi, "&Contains ANSI characters", 7, 7, 150, 10, WS_TABSTOP);
    static const char *kLabels[5] = {"&Bold:", "&Italic:", "&Underline:", "Su&perscript:", "&Subscript:"};
    t.Add(UiControlKind::Static, 0, "Start", 80, 22, 60, 8);
    t.Add(UiControlKind::Static, 0, "Stop", 220, 22, 60, 8);
    for (int s = 0; s < 5; ++s) {
        // Four ids per style, in the order start edit, start button, stop edit, stop button.
        // Italic (s = 1) takes offsets 4 to 7 and sits at y = 52. CTextStylePropPage depends on
        // this: edits at even offsets, each one's button at the next id.
        const UINT start = kCtlFirstStyleEdit + 4 * s;
        const int y = 34 + 18 * s;
        t.Add(UiControlKind::Static, 0, kLabels[s], 7, y + 2, 70, 8);
        t.Add(UiControlKind::Edit, start, "", 80, y, 116, 13, WS_TABSTOP | ES_AUTOHSCROLL);
        t.Add(UiControlKind::PushButton, start + 1, "", 198, y, 14, 13, WS_TABSTOP);
        t.Add(UiControlKind::Edit, start + 2, "", 220, y, 116, 13, WS_TABSTOP | ES_AUTOHSCROLL);
        t.Add(UiControlKind::PushButton, start + 3, "", 338, y, 14, 13, WS_TABSTOP);
    }
    RegisterTemplateOnce(std::move(t));
    return kDlgTextStylePage;
}

UINT PropertiesTemplate() {
    UiDlgTemplate t = PageTemplate(kDlgPropertiesPage, "Properties");
    t.Add(UiControlKind::Static, 0, "&Service name:", 7, 9, 80, 8);
    t.Add(UiControlKind::Edit, kCtlServiceName, "", 90, 7, 250, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    t.Add(UiControlKind::Static, 0, "&Description:", 7, 27, 80, 8);
    t.Add(UiControlKind::Edit, kCtlDescription, "", 90, 25, 250, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    t.Add(UiControlKind::Static, 0, "File name:", 7, 45, 80, 8);
    t.Add(UiControlKind::Static, kCtlFileName, "", 90, 45, 300, 8);
    t.Add(UiControlKind::Static, 0, "File access:", 7, 59, 80, 8);
    t.Add(UiControlKind::Static, kCtlFileAccess, "", 90, 59, 200, 8);
    for (int g = 0; g < 2; ++g) {
        const int x = 7 + 195 * g;
        // Each group takes three ids in a row for person, date and version; DoDataExchange fills
        // them with the same + 1 and + 2. The second group starts at x = 202.
        const UINT first = g == 0 ? kCtlCreatedBy : kCtlModifiedBy;
        t.Add(UiControlKind::GroupBox, 0, g == 0 ? "Created" : "Modified", x, 75, 188, 60);
        t.Add(UiControlKind::Static, 0, "By:", x + 7, 88, 40, 8);
        t.Add(UiControlKind::Static, first, "", x + 50, 88, 130, 8);
        t.Add(UiControlKind::Static, 0, "Date:", x + 7, 102, 40, 8);
        t.Add(UiControlKind::Static, first + 1, "", x + 50, 102, 130, 8);
        t.Add(UiControlKind::Static, 0, "Version:", x + 7, 116, 40, 8);
        t.Add(UiControlKind::Static, first + 2, "", x + 50, 116, 130, 8);
    }
    RegisterTemplateOnce(std::move(t));
    return kDlgPropertiesPage;
}

std::string CtimeText(int64_t time) {
    std::time_t t = static_cast<std::time_t>(time);
    // ctime_r needs room for at least 26 characters, including the line end and the terminating
    // zero.
    char buf[32] = "";
    if (!::ctime_r(&t, buf))
        return {};
    std::string text = buf;
    // ctime_r ends its text with a newline, which has no place in a one-line label.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

std::string FilterVersionText(int version) {
    char text[32];
    // The two-digit remainder keeps its leading zero, so 7 gives "0.07" and 1203 gives "12.03".
    std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
    return text;
}

// ---- COstrelPropPage ----

void COstrelPropPage::SetChanged(bool changed) {
    // Setting a control's text can raise the same EN_CHANGE as typing does. Without this test,
    // merely showing a page would mark the filter as modified.
    if (m_loading)
        return;
    // The flag can go up but not down: passing false leaves both it and the document as they are.
    m_changed = m_changed || changed;
    if (changed && m_doc)
        m_doc->SetModifiedFlag();
}

BOOL COstrelPropPage::OnInitDialog() {
    // Filling the controls is not a change.
    m_loading = true;
    // Derived pages subclass their controls before they call this method, because the fill that
    // happens in here goes through those member controls.
    const BOOL result = CPropertyPage::OnInitDialog();
    m_loading = false;
    return result;
}

BOOL COstrelPropPage::OnSetActive() {
    FitPageToSheet(*this);
    if (m_doc && IsWindow()) {
        // The same guard as in OnInitDialog, here for the reload at each visit. The reload picks
        // up values that were changed elsewhere since the page was last shown.
        m_loading = true;
        UpdateData(FALSE);
        m_loading = false;
    }
    return CPropertyPage::OnSetActive();
}

// ---- CRefAndTagFormatPropPage ----

CRefAndTagFormatPropPage::CRefAndTagFormatPropPage() : COstrelPropPage(FormatTemplate()) {
    MapNotify(kCtlSeparatorType, CBN_SELCHANGE, [this] {
        // m_typeIndex has to be current before UpdateControls reads it. The separator text is not
        // reloaded here, so what was typed stays in the box and is stored under the newly chosen
        // kind.
        m_typeIndex = m_type.GetCurSel();
        UpdateControls();
        SetChanged(true);
    });
    for (UINT id : {kCtlSeparator, kCtlBlankLines, kCtlTagFormat})
        MapNotify(id, EN_CHANGE, [this] { SetChanged(true); });
    MapNotify(kCtlSeparatorButton, BN_CLICKED,
              [this] { m_separator.ShowEscapeMenu(0, GetDlgItem(kCtlSeparatorButton)); });
    MapNotify(kCtlTagFormatButton, BN_CLICKED,
              [this] { m_tagFormat.ShowEscapeMenu(0, GetDlgItem(kCtlTagFormatButton)); });
    MapNotify(kCtlBrowseTags, BN_CLICKED, [this] { OnBrowse(); });
}

BOOL CRefAndTagFormatPropPage::OnInitDialog() {
    // Subclassing, list strings and fonts come before the base call: the exchange selects a list
    // entry and sets texts through these members, and a selection needs its entry to exist.
    m_type.SubclassDlgItem(kCtlSeparatorType, this);
    m_separator.SubclassDlgItem(kCtlSeparator, this);
    m_tagFormat.SubclassDlgItem(kCtlTagFormat, this);
    static const char *kKinds[kSeparatorKinds] = {"Begin reference marker", "End reference marker",
                                                  "Blank line(s)", "First tag", "Last tag"};
    // The combo box is created without a sorting style, so entries keep this order and their
    // positions stay equal to the kind numbers.
    for (const char *kind : kKinds)
        m_type.AddString(kind);
    SetFixedFont(m_separator);
    SetFixedFont(m_tagFormat);
    return COstrelPropPage::OnInitDialog();
}

void CRefAndTagFormatPropPage::UpdateControls() {
    // The blank-line count and the separator text exclude each other, so exactly one of the two
    // groups is enabled at a time.
    const bool blank = m_typeIndex == kBlankLineKind;
    for (UINT id : {kCtlBlankLabel, kCtlBlankLines})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(blank);
    for (UINT id : {kCtlSeparatorLabel, kCtlSeparator, kCtlSeparatorButton})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(!blank);
    // Kinds 3 and 4 are "First tag" and "Last tag", the two for which picking a tag makes sense.
    if (CWnd *w = GetDlgItem(kCtlBrowseTags))
        w->EnableWindow(m_typeIndex == 3 || m_typeIndex == 4);
}

void CRefAndTagFormatPropPage::DoDataExchange(CDataExchange *pDX) {
    COstrelDoc *doc = GetDocument();
    if (!doc)
        return;
    if (!pDX->m_bSaveAndValidate) {
        std::string separator, format;
        doc->GetReferenceSeparator(m_typeIndex, separator);
        m_blankLines = doc->GetBlankLineCount();
        doc->GetTagFormat(format);
        m_type.SetCurSel(m_typeIndex);
        // For blank lines the separator is a run of pilcrows made from the count, not text to
        // edit, so the box is left alone and the count field shows the value.
        if (m_typeIndex != kBlankLineKind)
            m_separator.SetWindowText(separator);
        SetDlgItemInt(kCtlBlankLines, m_blankLines);
        UpdateControls();
        m_tagFormat.SetWindowText(format);
        return;
    }
    // The kind is read first because it decides whether the count applies. The 1 to 9 check stands
    // ahead of the writes to the document and is made even when nothing on the page has changed.
    DDX_CBIndex(pDX, kCtlSeparatorType, m_typeIndex);
    if (m_typeIndex == kBlankLineKind) {
        DDX_Text(pDX, kCtlBlankLines, m_blankLines);
        DDV_MinMaxInt(pDX, m_blankLines, 1, 9);
    }
    // An untouched page stops here, so leaving it cannot rewrite the document.
    if (!IsPageChanged())
        return;
    // Blank lines: the end of the reference's last line and one more per blank line.
    const std::string separator = m_typeIndex == kBlankLineKind
                                      ? std::string(static_cast<size_t>(m_blankLines) + 1, ostrel::kPilcrow)
                                      : m_separator.GetWindowText();
    // Separator and tag format are stored together, whichever of them changed. A count of 2
    // arrives here as three pilcrows, and a count of 1 as two, the value the new-filter wizard
    // starts with.
    doc->SetReferenceSeparator(m_typeIndex, separator);
    doc->SetTagFormat(m_tagFormat.GetWindowText());
}

void CRefAndTagFormatPropPage::OnBrowse() {
    // The dialog is given the text of the selected kind. The button is enabled for the two tag
    // kinds alone, so there is a selection to read.
    CBrowseTagDlg browse(GetDocument(), m_type.GetLBText(m_type.GetCurSel()), this);
    if (browse.DoModal() == IDOK)
        m_separator.SetStoredText(browse.Result());
    SetChanged(true);
    GotoDlgCtrl(&m_separator);
    // Equal start and end select nothing and put the caret behind the text, so further typing
    // appends instead of replacing it.
    const int end = static_cast<int>(m_separator.GetWindowText().size());
    m_separator.SetSel(end, end);
}

// ---- CTextStylePropPage ----

CTextStylePropPage::CTextStylePropPage() : COstrelPropPage(TextStyleTemplate()) {
    MapNotify(kCtlContainsAnsi, BN_CLICKED, [this] { SetChanged(true); });
    for (int i = 0; i < 10; ++i) {
        // Edit i has the id at offset 2 * i: even i is a start code, odd i a stop code. The Italic
        // stop edit is i = 3, offset 6, with its button at 7.
        const UINT id = kCtlFirstStyleEdit + 2 * static_cast<UINT>(i);
        MapNotify(id, EN_CHANGE, [this] { SetChanged(true); });
        // i and id are captured by value because the handler runs long after the loop has ended.
        MapNotify(id + 1, BN_CLICKED, [this, i, id] { m_edits[i].ShowEscapeMenu(2, GetDlgItem(id + 1)); });
    }
}

BOOL CTextStylePropPage::OnInitDialog() {
    for (int i = 0; i < 10; ++i) {
        // The edits must be attached before the base call, since the exchange sets their texts
        // through m_edits.
        m_edits[i].SubclassDlgItem(kCtlFirstStyleEdit + 2 * static_cast<UINT>(i), this);
        SetFixedFont(m_edits[i]);
    }
    return COstrelPropPage::OnInitDialog();
}

void CTextStylePropPage::DoDataExchange(CDataExchange *pDX) {
    COstrelDoc *doc = GetDocument();
    if (!doc)
        return;
    if (!pDX->m_bSaveAndValidate) {
        CheckDlgButton(kCtlContainsAnsi, doc->GetContainsAnsi() ? 1 : 0);
        for (int s = 0; s < 5; ++s) {
            std::string start, stop;
            doc->GetStyleSequences(s, start, stop);
            // Style s owns the pair 2 * s and 2 * s + 1, so Underline (s = 2) fills edits 4 and 5.
            // The write-back below has to use the same pairing.
            m_edits[2 * s].SetWindowText(start);
            m_edits[2 * s + 1].SetWindowText(stop);
        }
        return;
    }
    if (!IsPageChanged())
        return;
    // Once the page has changed, the ANSI mark and all five styles are stored, including those
    // that were not touched.
    doc->SetContainsAnsi(IsDlgButtonChecked(kCtlContainsAnsi) != 0);
    for (int s = 0; s < 5; ++s)
        doc->SetStyleSequences(s, m_edits[2 * s].GetWindowText(), m_edits[2 * s + 1].GetWindowText());
}

// ---- CServicePropPage ----

CServicePropPage::CServicePropPage() : COstrelPropPage(PropertiesTemplate()) {
    // Just these two fields can be edited; the others are static labels that the exchange fills
    // and never reads back.
    for (UINT id : {kCtlServiceName, kCtlDescription})
        MapNotify(id, EN_CHANGE, [this] { SetChanged(true); });
}

void CServicePropPage::DoDataExchange(CDataExchange *pDX) {
    COstrelDoc *doc = GetDocument();
    if (!doc)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // At most one trailing mark is taken off, so "News**" would be shown as "News*". An empty
        // name is tested first because back() needs a character.
        std::string name, description;
        doc->GetServiceName(name, description);
        // The mark a saved filter's name carries is not the person's to edit.
        if (!name.empty() && name.back() == '*')
            name.pop_back();
        SetDlgItemText(kCtlServiceName, name);
        SetDlgItemText(kCtlDescription, description);
        SetDlgItemText(kCtlFileName, doc->GetPathName());
        SetDlgItemText(kCtlFileAccess, OstrelString(doc->GetAccessStringId()));
        std::string by;
        int64_t time = 0;
        // The platform is received because both calls deliver it, but the page does not show it.
        // The four variables serve the creation data first and are then reused for the
        // modification data.
        int platform = 0, version = 0;
        doc->GetCreated(by, time, platform, version);
        SetDlgItemText(kCtlCreatedBy, by);
        SetDlgItemText(kCtlCreatedBy + 1, CtimeText(time));
        SetDlgItemText(kCtlCreatedBy + 2, FilterVersionText(version));
        doc->GetModified(by, time, platform, version);
        SetDlgItemText(kCtlModifiedBy, by);
        SetDlgItemText(kCtlModifiedBy + 1, CtimeText(time));
        SetDlgItemText(kCtlModifiedBy + 2, FilterVersionText(version));
        return;
    }
    if (IsPageChanged())
        doc->SetServiceName(GetDlgItemText(kCtlServiceName), GetDlgItemText(kCtlDescription));
}
