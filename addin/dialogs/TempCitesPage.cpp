/*
 * Edits the delimiters, note prefix and format of temporary citations and redraws three sample
 * citations as the user types. LoadFromParser fills the fields, the data exchange moves them to
 * and from the controls, and SaveToParser copies them back. The example controls start out holding
 * their own templates, which OnInitDialog must read before UpdateExamples first overwrites them.
 * Typing changes only the examples; the fields change when a saving exchange passes its checks.
 */
#include "TempCitesPage.h"

#include "DialogTemplates.h"
#include "LinkText.h"
#include "TempCitationParser.h"

#include "ui_app.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

namespace penroost {

namespace {

const char kIntro[] =
    "Temporary citations are plain text markers that identify which records are cited in a "
    "document. They are used in place of formatted citations when Instant Formatting has been "
    "turned off.";

// Fills each "%s" with the next value (none left: nothing); "%%" is a percent sign.
std::string FillPlaceholders(const std::string &text, const std::vector<std::string> &values) {
    // One pass over the text: inserted values are not scanned again, so a delimiter typed as "%s"
    // appears as it is.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' before any other character, or at the very end, is copied like plain text.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == '%')) {
            if (text[i + 1] == '%')
                out += '%';
            else if (next < values.size())
                out += values[next++];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Text of a wide field as the controls show it, and back.
std::string Shown(const std::u16string &text) {
    return link::ToAnsi(text);
}

void DDX_WideText(CDataExchange *pDX, UINT id, std::u16string &value) {
    std::string shown = pDX->m_bSaveAndValidate ? std::string() : Shown(value);
    DDX_Text(pDX, id, shown);
    DDV_MaxChars(pDX, shown, CTempCitesPage::kMaxChars);
    // Reached after the length check, so text that the check refuses does not get into value.
    if (pDX->m_bSaveAndValidate)
        value = link::FromAnsi(shown);
}

} // namespace

std::string DelimiterProblem(const std::u16string &left, const std::u16string &right) {
    // Tested before equality, so two empty delimiters are reported as missing and not as equal.
    if (left.empty() || right.empty())
        return "Please enter both a left and a right delimiter.";
    if (left == right)
        return "The left and right delimiters must differ.";
    return {};
}

std::string TempCitationExample(const std::string &templ, int format,
                                const std::vector<std::string> &values) {
    // No format selected gives an empty example.
    if (format < 0)
        return FillPlaceholders({}, values);
    size_t start = 0;
    // Steps over one tab per format. For "%sSmith, 2000 10 /id%s\t%s10%s", format 1 starts after
    // the tab and, with "{" and "}", gives "{10}"; format 0 gives "{Smith, 2000 10 /id}". A
    // template with too few variants gives an empty text.
    for (int i = 0; i < format && start != std::string::npos; ++i) {
        start = templ.find('\t', start);
        if (start != std::string::npos)
            ++start;
    }
    if (start == std::string::npos)
        return {};
    const size_t end = templ.find('\t', start);
    return FillPlaceholders(templ.substr(start, end == std::string::npos ? std::string::npos : end - start),
                            values);
}

void CTempCitesPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        // The texts of the three example controls are templates for TempCitationExample, with one
        // variant per format in the order of the combo box. The note example has a single variant.
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Temporary Citations", 260, 186);
        tpl.Add(UiControlKind::Static, 0xFFFF, kIntro, 7, 7, 246, 34)
            .Add(UiControlKind::Static, 0xFFFF, "&Delimiters:", 7, 50, 90, 8)
            .Add(UiControlKind::Edit, kLeftId, "", 100, 48, 30, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Edit, kRightId, "", 136, 48, 30, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Note citations begin with:", 7, 68, 90, 8)
            .Add(UiControlKind::Edit, kNotePrefixId, "", 100, 66, 30, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Format:", 7, 86, 90, 8)
            .Add(UiControlKind::ComboBox, kFormatId, "", 100, 84, 100, 60, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(UiControlKind::GroupBox, 0xFFFF, "Examples", 7, 106, 246, 73)
            .Add(UiControlKind::Static, 0xFFFF, "Single citation:", 14, 120, 70, 8)
            .Add(UiControlKind::Static, kSingleExampleId, "%sSmith, 2000 10 /id%s\t%s10%s", 86, 120, 160, 8)
            .Add(UiControlKind::Static, 0xFFFF, "Multiple citation:", 14, 140, 70, 8)
            .Add(UiControlKind::Static, kMultipleExampleId,
                 "%sSmith, 2000 10 /id; Jones, 2000 20 /id%s\t%s10, 20%s", 86, 140, 160, 8)
            .Add(UiControlKind::Static, 0xFFFF, "Note citation:", 14, 160, 70, 8)
            .Add(UiControlKind::Static, kNoteExampleId, "%s%s Special recognition given to...%s", 86, 160,
                 160, 8);
        return tpl;
    });
}

CTempCitesPage::CTempCitesPage() : CPropertyPage(kTemplateId) {
    RegisterTemplate();
    // The combo box and the three edit fields share one handler, as any of them can change the
    // examples.
    MapNotify(kFormatId, CBN_SELCHANGE, [this] { OnFieldChanged(); });
    for (UINT id : {kLeftId, kRightId, kNotePrefixId})
        MapNotify(id, EN_CHANGE, [this] { OnFieldChanged(); });
}

// Copies fields only. The controls pick them up at the next loading exchange, so call this before
// the page is shown.
void CTempCitesPage::LoadFromParser(const TempCitationParser &parser) {
    m_citationFormat = parser.CitationFormat;
    m_left = parser.LeftDelimiter;
    m_right = parser.RightDelimiter;
    m_notePrefix = parser.NotePrefix;
}

void CTempCitesPage::SaveToParser(TempCitationParser &parser) const {
    parser.CitationFormat = m_citationFormat;
    parser.LeftDelimiter = m_left;
    parser.RightDelimiter = m_right;
    parser.NotePrefix = m_notePrefix;
}

BOOL CTempCitesPage::OnInitDialog() {
    // Filled before the base class runs the data exchange, which can only select an entry that is
    // there. The position is the stored format: 0 for "Author Date RefID", 1 for "RefID".
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kFormatId))) {
        combo->ResetContent();
        combo->AddString("Author Date RefID");
        combo->AddString("RefID");
    }
    const BOOL result = CPropertyPage::OnInitDialog();
    m_singleTemplate = GetDlgItemText(kSingleExampleId);
    m_multipleTemplate = GetDlgItemText(kMultipleExampleId);
    m_noteTemplate = GetDlgItemText(kNoteExampleId);
    // Set after the first exchange, so that filling the controls does not mark the page as
    // modified.
    m_initialised = true;
    UpdateExamples();
    return result;
}

void CTempCitesPage::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Saving reads into copies, so that a refused entry leaves the fields as they were.
    int format = m_citationFormat;
    std::u16string left = m_left, right = m_right, prefix = m_notePrefix;
    DDX_CBIndex(pDX, kFormatId, format);
    DDX_WideText(pDX, kLeftId, left);
    DDX_WideText(pDX, kRightId, right);
    DDX_WideText(pDX, kNotePrefixId, prefix);
    if (!pDX->m_bSaveAndValidate)
        return;
    const std::string problem = DelimiterProblem(left, right);
    if (!problem.empty()) {
        // Names the field to return to: left "{" with an empty right points to the right one; an
        // empty left or two equal delimiters point to the left one.
        pDX->PrepareCtrl(left.empty() || left == right ? kLeftId : kRightId);
        UiMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        // Leaves the method by an exception, so the assignments below run only for accepted input.
        pDX->Fail();
    }
    m_citationFormat = format;
    m_left = std::move(left);
    m_right = std::move(right);
    m_notePrefix = std::move(prefix);
}

void CTempCitesPage::OnFieldChanged() {
    if (!m_initialised)
        return; // the data exchange filling the fields
    SetModified(TRUE);
    UpdateExamples();
}

void CTempCitesPage::UpdateExamples() {
    // The fields as typed, without the length checks of the data exchange.
    int format = -1;
    // Without a selection the index is -1 and the single and multiple examples go blank.
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kFormatId)))
        format = combo->GetCurSel();
    const std::string left = GetDlgItemText(kLeftId), right = GetDlgItemText(kRightId);
    const std::string prefix = GetDlgItemText(kNotePrefixId);
    SetDlgItemText(kSingleExampleId, TempCitationExample(m_singleTemplate, format, {left, right}));
    SetDlgItemText(kMultipleExampleId, TempCitationExample(m_multipleTemplate, format, {left, right}));
    // The note example uses variant 0 whatever the format. The values follow the order of the
    // placeholders: with "{", "#" and "}" it starts "{# Special" and ends with "}".
    SetDlgItemText(kNoteExampleId, TempCitationExample(m_noteTemplate, 0, {left, prefix, right}));
}

} // namespace penroost
