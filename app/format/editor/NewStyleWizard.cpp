// The New Output Style Wizard.
#include "NewStyleWizard.h"

#include <algorithm>

#include "EditorIds.h"
#include "EditorLists.h"
#include "StyleFiles.h"
#include "StyleSearch.h"
#include "VlFiles.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"
#include "ui_strings.h"

using namespace osed;

// Runs a modal wizard that builds a citation style inside an already open style window. Next and
// Back handlers return the template id of the page to show, or -1 to stay, so the route depends on
// the style type rather than on page order. The sheet holds the state the pages share: three
// definition strings, the history of steps, and the document and view, which must be set before
// the sheet runs because several pages use the document without a test. Page 7's m_current selects
// the definition that most sheet methods work on. Forward steps through the definitions push a
// history entry with the text as it stood, and Back pops entries to restore it. Finish copies the
// title and comments into the document and saves it.
VL_IMPLEMENT_DYNAMIC(COSWizPage, CPropertyPage)
VL_IMPLEMENT_DYNAMIC(COSWizPropSheet, CPropertySheet)

namespace {

// These values are stored in history entries and compared with page 7's m_current; page B also
// writes the bibliography value as a plain 2.
enum Def { kFirst = 0, kSubsequent = 1, kBibliography = 2 };
// The order must follow the radio buttons 7409 to 7411, since the exchange on page 7 stores the
// zero-based button index in m_choice.
enum Choice { kAddField = 0, kFreeText = 1, kDone = 2 };
// Same rule as above: page 2 exchanges its radio group from 7379 straight into m_type, so these
// are button positions.
enum Type { kNumeric = 0, kAuthorDate = 1, kNote = 2 };

// Puts the whole text in a single run, so superscript applies to all of it or to none.
CStyledString Styled(const std::string &text, bool superscript) {
    CStyledString s;
    CStyleRun run;
    if (superscript)
        run.flags = kStyleSuperscript;
    s.AppendStyled(text.data(), static_cast<int>(text.size()), run);
    return s;
}

// Rebuilds the string from its bare text, which drops the runs and so any superscript.
CStyledString Plain(const CStyledString &s) {
    return CStyledString(s.GetText());
}

// The base name: no folder, no extension.
std::string BaseName(const std::string &name) {
    std::string base = name;
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    // Only the last extension goes, and a dot in first position is kept: "a/Mine.txt" gives
    // "Mine", while ".os" stays ".os" instead of becoming an empty name.
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    return base;
}

// Finds the label's position in the field name table and returns it as the field number if it is 1
// to 37 or 43. A label at another position, or one not in the table, gives 0, which page 7 takes
// as "no format to edit".
int FieldOfLabel(const std::string &label) {
    CFieldNameTable table{};
    BuildFieldNameTable(table, true, nullptr);
    for (int i = 1; i < kFieldTableSize; ++i)
        if (table[static_cast<size_t>(i)] == label)
            return i <= 37 ? i : (i == 43 ? 43 : 0);
    return 0;
}

// Positions here are stored values: page 4 exchanges the combo index directly with the document's
// m_citationOrder and presets 1, "Author/Date". Inserting or moving an entry changes what a stored
// number means.
const char *const kOrders[] = {"Citation Order",    "Author/Date",      "Author/Date/Title", "Author/Title",
                               "Author/Title/Date", "Date (ascending)", "Date (descending)"};
// The setup sheets' list (osed::kReferenceSortOrders) but for "Citation Order", which
// the wizard capitalises.
const char *const kBibOrders[] = {"Citation Order",
                                  "Author/Date",
                                  "Author/Date/Title",
                                  "Author/Title",
                                  "Author/Title/Date",
                                  "1st Author/# of Authors/Date",
                                  "1st Author/Date/# of Authors"};

} // namespace

// ---- common page behaviour ----

COSWizPropSheet &COSWizPage::Wizard() const {
    // The cast is unchecked, so these pages may only be added to a COSWizPropSheet.
    return *static_cast<COSWizPropSheet *>(GetSheet());
}

// The first page (7600) has no Back and the last (7068) adds Finish. Pages that override this
// method do their own setup first and then call it.
BOOL COSWizPage::OnSetActive() {
    UINT id = GetTemplateId();
    DWORD buttons = id == 7600   ? PSWIZB_NEXT
                    : id == 7068 ? (PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH)
                                 : (PSWIZB_BACK | PSWIZB_NEXT);
    Wizard().SetWizardButtons(buttons);
    return CPropertyPage::OnSetActive();
}

BOOL COSWizPage::OnQueryCancel() {
    if (UiMessageBox(kStrCancelWizard, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    // Both pointers are cleared before the document closes, so ShowDefinition and OnWizardFinish
    // take their null paths afterwards, and a second cancel would not close the document again.
    if (COutputStyleDoc *doc = Wizard().m_doc) {
        Wizard().m_doc = nullptr;
        Wizard().m_view = nullptr;
        doc->OnCloseDocument();
    }
    return TRUE;
}

// ---- the sheet ----

COSWizPropSheet::COSWizPropSheet(CWnd *parent)
    : CPropertySheet(kStrWizardCaption, parent), m_pg4(7612, 7629, true), m_pg5(7613, 7633, false),
      m_pgA(7067) {
    RegisterStyleEditorResources();
    // The first page added is the one the wizard opens on. After that the ids returned by the page
    // handlers decide the route.
    for (CPropertyPage *p : std::initializer_list<CPropertyPage *>{
             &m_pg1, &m_pg2, &m_pg3, &m_pg4, &m_pg5, &m_pg6, &m_pg7, &m_pg8, &m_pg9, &m_pgA, &m_pgB})
        AddPage(p);
    SetWizardMode();
}

// Returns a reference so that callers can change the text in place. A value other than first or
// subsequent selects the bibliography text, whereas GetCurrentDefinitionText gives an empty string
// for an unknown value.
std::string &COSWizPropSheet::DefinitionText(int which) {
    return which == kFirst ? m_firstText : which == kSubsequent ? m_subsequentText : m_bibText;
}

std::string COSWizPropSheet::GetCurrentDefinitionText() const {
    switch (m_pg7.m_current) {
    case kFirst:
        return m_firstText;
    case kSubsequent:
        return m_subsequentText;
    case kBibliography:
        return m_bibText;
    default:
        return {};
    }
}

// Replaces the text of one definition edit in the style window and leaves the sheet's own strings
// alone, apart from m_firstShown. toFirstCitation overrides m_current, which lets the numeric page
// rewrite the first citation while the bibliography is the current definition.
void COSWizPropSheet::ShowDefinition(const std::string &text, bool superscript, bool toFirstCitation) {
    if (!m_view)
        return;
    int target = toFirstCitation ? kFirst : m_pg7.m_current;
    m_view->ShowPage(target == kBibliography);
    COSTemplatePage &page = target == kBibliography
                                ? static_cast<COSTemplatePage &>(m_view->BibliographyPage())
                                : m_view->IntextPage();
    COSDefinitionEdit *edit = page.Edit(target == kFirst        ? DefinitionKind::FirstCitation
                                        : target == kSubsequent ? DefinitionKind::SubsequentCitation
                                                                : DefinitionKind::Bibliography);
    // The edit may not exist as a window yet; then nothing is shown and m_firstShown keeps its
    // former value.
    if (!edit || !edit->IsWindow())
        return;
    edit->SetStyledText(Styled(text, superscript));
    // Marked by hand so that text set from code counts as an edit of the definition.
    edit->SetModify(TRUE);
    // Remembers what the first citation edit last received. Page 3 shows it again with the chosen
    // superscript, and page B copies it into the bibliography.
    if (target == kFirst)
        m_firstShown = text;
}

// Adds one item, closed by a bar, to the current definition and shows the whole text again. With
// preceding "(", label "<[05] Date, primary>" and following ")", the text grows by "(<[05] Date,
// primary>)|". The superscript flag styles the complete definition, not just the new item.
void COSWizPropSheet::AppendField(const std::string &preceding, const std::string &label,
                                  const std::string &following, bool superscript, bool citationNumberMode) {
    switch (m_pg7.m_current) {
    case kFirst:
        // The numeric page calls this on every activation. Adding only to an empty text keeps a
        // return to that page from inserting a second citation number.
        if (!(citationNumberMode && !m_firstText.empty()))
            m_firstText += preceding + label + following + "|";
        ShowDefinition(m_firstText, superscript, citationNumberMode);
        break;
    case kSubsequent:
        m_subsequentText += preceding + label + following + "|";
        ShowDefinition(m_subsequentText, superscript, false);
        break;
    case kBibliography:
        // Every field of the entry ends its item, so that the next field never shares
        // it (two fields in one item fail the syntax check).
        m_bibText += preceding + label + following + "|";
        ShowDefinition(m_bibText, superscript, false);
        break;
    default:
        break;
    }
}

void COSWizPropSheet::AppendFreeText(const std::string &text) {
    std::string &t = DefinitionText(m_pg7.m_current);
    // The new bar goes in front of the existing text and none follows the free text, so a field
    // added next joins the same item: "A|" plus "in " becomes "|A|in ", and field B then makes it
    // "|A|in B|".
    t = "|" + t + text;
    ShowDefinition(t, false, false);
}

// The reference points into the history vector and is good only until the next push, so fill it in
// at once. Call this before changing the definition; otherwise the snapshot already contains the
// step that Back is meant to undo.
DefinitionEntry &COSWizPropSheet::PushEntry() {
    DefinitionEntry &e = m_history.emplace_back();
    e.snapshot = GetCurrentDefinitionText();
    e.definition = m_pg7.m_current;
    return e;
}

bool COSWizPropSheet::PopEntry(DefinitionEntry &out) {
    // Set even when the history is empty, so page 7 keeps its choice instead of returning to Add
    // Field. In that case the caller's entry is left untouched.
    m_pg7.m_comingBack = true;
    if (m_history.empty())
        return false;
    out = m_history.back();
    m_history.pop_back();
    return true;
}

// m_current has to be restored first, because SetDefinitionText writes to whichever definition it
// selects. The label goes to m_reselect, which page 7 uses once on its next activation.
void COSWizPropSheet::Retrace(const DefinitionEntry &entry) {
    m_pg7.m_current = entry.definition;
    SetDefinitionText(entry.snapshot);
    m_pg7.m_choice = entry.kind;
    m_pg7.m_reselect = entry.fieldLabel;
}

void COSWizPropSheet::SetDefinitionText(const std::string &text) {
    DefinitionText(m_pg7.m_current) = text;
    ShowDefinition(text, false, false);
}

// ---- page 1: properties ----

COSWizPropPg1::COSWizPropPg1() : COSWizPage(7600) {
    // Leaving the title field proposes the title as file name. The controls are read first because
    // DefaultFileName writes every field back and would otherwise overwrite what was just typed.
    MapNotify(7618, EN_KILLFOCUS, [this] {
        UpdateData(TRUE);
        DefaultFileName();
    });
    MapNotify(7377, BN_CLICKED, [this] {
        UpdateData(TRUE);
        DefaultFileName();
        UiFileRequest req;
        req.kind = UiFileRequest::Save;
        req.defaultExt = "os";
        req.filter = "Output Styles (*.os)|*.os||";
        req.initialDir = m_directory;
        req.fileName = m_fileName.empty() ? "New Output Style" : m_fileName;
        UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
        if (answer.ok && !answer.paths.empty()) {
            const std::string &path = answer.paths.front();
            // Splits the chosen path at its last slash and keeps the slash in m_directory, which
            // is later joined to the file name with nothing in between. "/styles/Mine.os" gives
            // "/styles/" and "Mine.os".
            size_t slash = path.find_last_of('/');
            m_fileName = slash == std::string::npos ? path : path.substr(slash + 1);
            m_directory = slash == std::string::npos ? m_directory : path.substr(0, slash + 1);
            // An empty title is taken from the file name less its last three characters, the
            // length of ".os": "Mine.os" gives "Mine". Names of three characters or fewer are used
            // whole.
            if (m_title.empty())
                m_title = m_fileName.size() > 3 ? m_fileName.substr(0, m_fileName.size() - 3) : m_fileName;
            UpdateData(FALSE);
        }
        if (CWnd *w = GetDlgItem(7620))
            w->SetFocus();
    });
}

BOOL COSWizPropPg1::OnInitDialog() {
    // The sheet's strings are still empty when the first page opens, so this blanks both in-text
    // edits. It writes to them directly because ShowDefinition would also mark them modified and
    // switch the view's page.
    if (COutputStyleView *view = Wizard().m_view) {
        if (COSDefinitionEdit *e = view->IntextPage().Edit(DefinitionKind::FirstCitation); e && e->IsWindow())
            e->SetStyledText(CStyledString(Wizard().m_firstText));
        if (COSDefinitionEdit *e = view->IntextPage().Edit(DefinitionKind::SubsequentCitation);
            e && e->IsWindow())
            e->SetStyledText(CStyledString(Wizard().m_subsequentText));
    }
    if (m_directory.empty())
        m_directory = GetStylesFolder();
    return COSWizPage::OnInitDialog();
}

void COSWizPropPg1::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, 7618, m_title);
    DDX_Text(pDX, 7619, m_comments);
    DDX_Text(pDX, 7620, m_fileName);
    // The folder is display only: it is written to the control but not read back. It changes
    // through Browse or through a path typed into the file name.
    CWnd *dir = pDX->PrepareCtrl(7621);
    if (!pDX->m_bSaveAndValidate)
        dir->SetWindowText(m_directory);
}

// Fills in a missing file name only, so a name already typed or chosen survives a later change of
// title.
void COSWizPropPg1::DefaultFileName() {
    if (!m_title.empty() && m_fileName.empty()) {
        m_fileName = m_title;
        UpdateData(FALSE);
    }
}

std::intptr_t COSWizPropPg1::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    DefaultFileName();
    // Both fields are required; the focus goes to the title first when both are empty.
    if (m_title.empty() || m_fileName.empty()) {
        UiMessageBox(kStrMandatory, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd *w = GetDlgItem(m_title.empty() ? 7618 : 7620))
            w->SetFocus();
        return -1;
    }
    // Slashes are not refused here because a path may be typed; it is taken apart below.
    if (m_fileName.find_first_of("*?\"<>|") != std::string::npos) {
        UiMessageBox(kStrInvalidFileName, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // A typed folder must exist and then replaces the current one: "/styles/Mine" leaves
    // "/styles/" as directory and "Mine" as name.
    size_t slash = m_fileName.find_last_of("/\\");
    if (slash != std::string::npos) {
        std::string folder = m_fileName.substr(0, slash);
        if (!vl::os::IsFolder(folder)) {
            UiMessageBox(kStrNoFolder, MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        m_directory = folder + "/";
        m_fileName.erase(0, slash + 1);
    }
    // The name the style is saved under is the one checked.
    std::string finalName = BaseName(m_fileName) + ".os";
    // The test uses the final name, so typing "Mine" or "Mine.txt" is refused when "Mine.os"
    // exists. An existing style is therefore not chosen as the target here.
    if (vl::os::PathExists(m_directory + finalName)) {
        UiMessageBox(kStrFileExists, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd *w = GetDlgItem(7620))
            w->SetFocus();
        return -1;
    }
    m_fileName = finalName;
    UpdateData(FALSE);
    return 7601;
}

// ---- page 2: type ----

std::intptr_t COSWizPropPg2::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    COSWizPropSheet &w = Wizard();
    if (m_type == kNumeric) {
        // An index into the bibliography sort orders: 0 is "Citation Order", and the 1 set below
        // for the other types is "Author/Date". Page 6 shows it as its preset.
        w.m_doc->m_referenceListStyle.m_sortOrder = 0;
        return 7602;
    }
    w.m_doc->m_referenceListStyle.m_sortOrder = 1;
    // These types define the first citation next, so text left from an earlier pass, such as the
    // numeric page's citation number, is removed from the string, from m_firstShown and from the
    // window.
    w.m_pg7.m_current = kFirst;
    if (!w.m_firstText.empty()) {
        w.m_firstText.clear();
        w.m_firstShown.clear();
        w.ShowDefinition({}, false, true);
    }
    return m_type == kAuthorDate ? 7612 : 7613;
}

// ---- page 3: numeric ----

BOOL COSWizPropPg3::OnSetActive() {
    // Defaults are set on the first visit only, so coming back keeps what the user entered.
    if (m_firstTime) {
        m_firstTime = false;
        m_left = "(", m_right = ")", m_separator = ",", m_rangeSeparator = "-";
        m_superscript = 1, m_ranges = 0;
    }
    COSWizPropSheet &w = Wizard();
    // The first citation is current just long enough to receive the citation number. Numeric
    // styles have no further in-text definition, so the bibliography becomes current for the field
    // steps on page 7.
    w.m_pg7.m_current = kFirst;
    w.AppendField("<", "Citation Number", ">", true, true);
    w.m_pg7.m_current = kBibliography;
    if (w.m_view)
        w.m_view->ShowPage(false);
    return COSWizPage::OnSetActive();
}

void COSWizPropPg3::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, 7624, m_left);
    DDX_Text(pDX, 7625, m_right);
    DDX_Text(pDX, 7626, m_separator);
    DDX_Text(pDX, 7628, m_rangeSeparator);
    DDX_Check(pDX, 7627, m_ranges);
    DDX_Check(pDX, 7027, m_superscript);
}

// The result of the exchange is ignored: entries are kept where possible, but they cannot block
// going back. The other Back handlers that read their controls do the same.
std::intptr_t COSWizPropPg3::OnWizardBack() {
    UpdateData(TRUE);
    return 7601;
}

std::intptr_t COSWizPropPg3::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    COSWizPropSheet &w = Wizard();
    OSCitationLayout &c = w.m_doc->m_citationLayout;
    c.m_leftDelimiter = Styled(m_left, m_superscript);
    c.m_rightDelimiter = Styled(m_right, m_superscript);
    c.m_citationSeparator = Styled(m_separator, m_superscript);
    c.m_rangeSeparator = Styled(m_rangeSeparator, m_superscript);
    c.m_numberRanges = m_ranges;
    int saved = w.m_pg7.m_current;
    // The page's activation showed the citation number in superscript; this shows it again
    // according to the check box.
    w.ShowDefinition(w.m_firstShown, m_superscript != 0, true);
    w.m_pg7.m_current = saved;
    if (w.m_view)
        w.m_view->IntextPage().RefreshSample();
    return 7614;
}

// ---- pages 4 and 5: delimiters ----

COSWizDelimiterPage::COSWizDelimiterPage(UINT tpl, UINT first, bool withOrder)
    : COSWizPage(tpl), m_firstId(first), m_withOrder(withOrder) {}

BOOL COSWizDelimiterPage::OnInitDialog() {
    if (m_withOrder)
        FillCombo(this, 7632, kOrders);
    for (UINT i = 0; i < 3; ++i) {
        // The three edits have consecutive ids from m_firstId, in the order left, right, separator
        // (7629 to 7631 on page 4), and the exchange below lists its strings in the same order.
        m_edits[i].SubclassDlgItem(m_firstId + i, this);
        m_edits[i].Init(CStyleEdit::kEditorCheckFlags, 0);
    }
    return COSWizPage::OnInitDialog();
}

BOOL COSWizDelimiterPage::OnSetActive() {
    COSWizPropSheet &w = Wizard();
    OSCitationLayout &c = w.m_doc->m_citationLayout;
    // The flag belongs to each page but the layout is the document's single one, so the first
    // visit to page 5 empties the delimiters page 4 had set. Later visits leave the current
    // values.
    if (m_firstTime) {
        m_firstTime = false;
        if (m_withOrder) {
            c.m_citationOrder = 1;
            c.m_leftDelimiter = "(";
            c.m_rightDelimiter = ")";
            c.m_citationSeparator = "; ";
            c.m_rangeSeparator = "-";
        } else {
            c.m_leftDelimiter.Empty();
            c.m_rightDelimiter.Empty();
            c.m_citationSeparator.Empty();
        }
    }
    // Page 3 clears its flag when first shown, so a false value means superscript delimiters may
    // be in the layout.
    if (!w.m_pg3.m_firstTime) {
        // The numeric page styled its delimiters; these kinds take them plain.
        c.m_leftDelimiter = Plain(c.m_leftDelimiter);
        c.m_rightDelimiter = Plain(c.m_rightDelimiter);
        c.m_citationSeparator = Plain(c.m_citationSeparator);
        c.m_rangeSeparator = Plain(c.m_rangeSeparator);
    }
    if (w.m_view)
        w.m_view->ShowPage(false);
    // The values live in the document, not in members, so the controls must be filled after the
    // changes above.
    UpdateData(FALSE);
    return COSWizPage::OnSetActive();
}

// Reads and writes the document's citation layout directly. Saving on Next or Back therefore
// changes the style at once, and the document must be set.
void COSWizDelimiterPage::DoDataExchange(CDataExchange *pDX) {
    OSCitationLayout &c = Wizard().m_doc->m_citationLayout;
    DDX_StyledTexts(pDX, m_firstId, {&c.m_leftDelimiter, &c.m_rightDelimiter, &c.m_citationSeparator}, 5);
    if (m_withOrder)
        DDX_CBIndex(pDX, 7632, c.m_citationOrder);
}

std::intptr_t COSWizDelimiterPage::OnWizardBack() {
    UpdateData(TRUE);
    return 7601;
}

std::intptr_t COSWizDelimiterPage::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    if (COutputStyleView *view = Wizard().m_view)
        view->IntextPage().RefreshSample();
    // Goes straight to the definition page, since these types build their citations before the
    // bibliography settings.
    return 7615;
}

// ---- page 6: bibliography settings ----

BOOL COSWizPropPg6::OnInitDialog() {
    // The combos are filled before the base call so that their entries exist when the layout's
    // values are first put into the controls.
    FillCombo(this, 7637, kBibOrders);
    FillCombo(this, 7404, kNumberAlignments);
    FillCombo(this, 7407, kLineSpacings);
    FillCombo(this, 7408, kSpacesAfter);
    m_title.SubclassDlgItem(7636, this);
    m_prefix.SubclassDlgItem(7402, this);
    m_suffix.SubclassDlgItem(7403, this);
    m_title.Init(CStyleEdit::kEditorCheckFlags, 0x90C0);
    m_prefix.Init(CStyleEdit::kEditorCheckFlags, 0);
    m_suffix.Init(CStyleEdit::kEditorCheckFlags, 0);
    return COSWizPage::OnInitDialog();
}

BOOL COSWizPropPg6::OnSetActive() {
    // Page 2 may have changed the sort order since this page was last shown, so the controls are
    // refreshed from the document on each activation.
    UpdateData(FALSE);
    if (COutputStyleView *view = Wizard().m_view)
        view->ShowPage(true);
    return COSWizPage::OnSetActive();
}

void COSWizPropPg6::DoDataExchange(CDataExchange *pDX) {
    ReferenceLayoutIds ids;
    ids.title = 7636, ids.sortOrder = 7637, ids.numbering = 7638, ids.firstNumber = 7401;
    ids.prefix = 7402, ids.suffix = 7403, ids.alignment = 7404, ids.lineSpacing = 7407, ids.spaceAfter = 7408;
    ids.firstIndent = 7405, ids.hangingIndent = 7406, ids.styledFirstNumber = false;
    DDX_ReferenceLayout(pDX, Wizard().m_doc->m_referenceListStyle, ids);
}

std::intptr_t COSWizPropPg6::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    COSWizPropSheet &w = Wizard();
    // The marker makes Back on page 7 return to these settings instead of undoing a citation step.
    // With an empty history, as on a first numeric pass, none is needed: page 7 already leads back
    // here then.
    if (!w.m_history.empty()) {
        DefinitionEntry marker;
        marker.definition = w.m_pg7.m_current;
        marker.settingsMarker = 1;
        w.m_history.push_back(marker);
    }
    if (w.StyleType() == kNote) {
        // Yes skips the bibliography definition, and page B copies the first citation into it. No
        // resets the flag, so an earlier Yes does not linger.
        if (UiMessageBox(kStrSameFormat, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            w.m_pg7.m_sameFormat = 1;
            return 7068;
        }
        w.m_pg7.m_sameFormat = 0;
    }
    if (w.m_view)
        w.m_view->BibliographyPage().RefreshSample();
    return 7615;
}

std::intptr_t COSWizPropPg6::OnWizardBack() {
    UpdateData(TRUE);
    COSWizPropSheet &w = Wizard();
    // With no steps to undo, Back leads to the delimiter page of the chosen type.
    if (w.m_history.empty())
        return w.StyleType() == kNumeric ? 7602 : w.StyleType() == kAuthorDate ? 7612 : 7613;
    // Takes off the step that led here, normally a Done on page 7, and restores its definition.
    // The text needs no restoring because Done adds nothing to it. m_comingBack keeps page 7 from
    // resetting the choice to Add Field.
    DefinitionEntry last = w.m_history.back();
    w.m_history.pop_back();
    w.m_pg7.m_current = last.definition;
    w.m_pg7.m_comingBack = true;
    if (last.kind == kDone)
        w.m_pg7.m_choice = kDone;
    return 7615;
}

// ---- page 7: definition entry ----

COSWizPropPg7::COSWizPropPg7() : COSWizPage(7615) {
    MapNotify(7412, LBN_DBLCLK, [this] {
        // A double click means "add this field". The radio button has to be set as well, because
        // the Next handler reads m_choice back from the buttons.
        m_choice = kAddField;
        CheckRadioButton(7409, 7411, 7409);
        Wizard().PressButton(PSBTN_NEXT);
    });
}

void COSWizPropPg7::FillFieldList() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(7412));
    if (!list)
        return;
    CFieldNameTable table{};
    BuildFieldNameTable(table, m_current != kBibliography, nullptr);
    // Labels with a bracketed number from "[0" to "[3", such as "<[04] Authors, primary>", count
    // as numbered. The two passes below add the others first and these after them, each group in
    // table order; blank labels are skipped.
    auto numbered = [](const std::string &s) {
        return s.find("[3") != std::string::npos || s.find("[2") != std::string::npos ||
               s.find("[1") != std::string::npos || s.find("[0") != std::string::npos;
    };
    list->ResetContent();
    for (bool second : {false, true})
        for (int i = 1; i < kFieldTableSize; ++i) {
            const std::string &l = table[static_cast<size_t>(i)];
            if (l.empty() || l <= " " || numbered(l) != second)
                continue;
            list->AddString(l);
        }
    if (!m_filled || list->GetCurSel() < 0)
        list->SetCurSel(0);
    m_filled = true;
}

// Also called directly by Next and Back on this page when they return -1, to redraw it for another
// definition without leaving it.
BOOL COSWizPropPg7::OnSetActive() {
    COSWizPropSheet &w = Wizard();
    UpdateData(FALSE);
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(7412));
    // The list is rebuilt only when the definition changed, which preserves the selection between
    // steps. The initial -1 in m_lastListed forces the first fill.
    if (m_current != m_lastListed)
        FillFieldList();
    if (list && list->GetCurSel() < 0)
        list->SetCurSel(0);
    // Applied once and then cleared, so the field of a step taken back does not override later
    // selections.
    if (list && !m_reselect.empty()) {
        int at = list->FindStringExact(-1, m_reselect);
        if (at >= 0)
            list->SetCurSel(at);
        m_reselect.clear();
    }
    std::string caption;
    if (m_current == kFirst) {
        caption = "First Citation for Generic definition";
        // A definition begun afresh starts with Add Field; coming back keeps the choice that was
        // restored.
        if (!m_comingBack && w.m_firstText.empty())
            m_choice = kAddField;
        if (w.StyleType() == kAuthorDate && list) {
            const std::string authors = "<[04] Authors, primary>", date = "<[05] Date, primary>";
            int sel = list->GetCurSel();
            // Author-date citations get a suggested sequence: Authors is selected while the
            // history is empty, and once it has been added and is still selected, the selection
            // moves on to Date.
            if (w.m_history.empty()) {
                int at = list->FindStringExact(-1, authors);
                if (at >= 0)
                    list->SetCurSel(at);
            } else if (sel >= 0 && list->GetText(sel) == authors) {
                int at = list->FindStringExact(-1, date);
                if (at >= 0)
                    list->SetCurSel(at);
            }
        }
    } else if (m_current == kSubsequent) {
        caption = "Subsequent Citations for Generic definition";
        if (!m_comingBack && w.m_subsequentText.empty())
            m_choice = kAddField;
    } else {
        // Only the edit receives the space. m_bibText stays empty, so the test below still
        // recognises a new definition.
        if (w.m_bibText.empty())
            w.ShowDefinition(" ", false, false);
        caption = "Bibliography entry for Generic definition";
        if (!m_comingBack && w.m_bibText.empty())
            m_choice = kAddField;
    }
    SetDlgItemText(7417, caption);
    m_lastListed = m_current;
    if (w.m_view)
        w.m_view->ShowPage(m_current == kBibliography);
    // Cleared only after all three branches have tested it. The second exchange then shows the
    // choice made above, which the one at the top was too early for.
    m_comingBack = false;
    UpdateData(FALSE);
    return COSWizPage::OnSetActive();
}

void COSWizPropPg7::DoDataExchange(CDataExchange *pDX) {
    DDX_Radio(pDX, 7409, m_choice);
    if (pDX->m_bSaveAndValidate) {
        auto *list = DynamicDowncast<CListBox>(GetDlgItem(7412));
        // The label is read when saving only and is empty when nothing is selected, so
        // FieldOfLabel then normally finds no field.
        m_selectedLabel = list && list->GetCurSel() >= 0 ? list->GetText(list->GetCurSel()) : std::string();
    }
}

std::intptr_t COSWizPropPg7::AskBibliography() {
    COSWizPropSheet &w = Wizard();
    // Made current before the question, so both the settings page and the last page see the
    // bibliography as the definition in hand. Only note styles are asked; the answer No is applied
    // to the document at Finish.
    m_current = kBibliography;
    if (w.StyleType() == kNote) {
        if (UiMessageBox(kStrIncludeBibliography, MB_YESNO | MB_ICONQUESTION) == IDNO) {
            m_includeBibliography = 0;
            return 7068;
        }
        m_includeBibliography = 1;
    }
    return 7614;
}

std::intptr_t COSWizPropPg7::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    COSWizPropSheet &w = Wizard();
    // Each added field makes two entries: this one for the choice and another from page 8 for the
    // content. Back on page 7 pops the content entry and reopens page 8 with its texts; Back on
    // page 8 then pops this one. Free text works the same way with page 9.
    DefinitionEntry &e = w.PushEntry();
    e.kind = m_choice;
    e.fieldLabel = m_selectedLabel;
    switch (m_choice) {
    case kAddField: {
        int field = FieldOfLabel(m_selectedLabel);
        // Formattable fields have their format edited before the surrounding text is asked for.
        // The second argument tells the in-text page which definition is meant, 1 for first and 2
        // for subsequent.
        if (field && COSTemplatePage::IsFormattable(field) && w.m_view) {
            if (m_current == kBibliography)
                w.m_view->BibliographyPage().EditFieldFormat(field, 0);
            else
                w.m_view->IntextPage().EditFieldFormat(field, m_current == kFirst ? 1 : 2);
        }
        // A new step starts with empty texts; Back is the path that fills them from the history.
        w.m_pg8.m_preceding.clear();
        w.m_pg8.m_following.clear();
        return 7616;
    }
    case kFreeText:
        w.m_pg9.m_freeText.clear();
        return 7617;
    default:
        break;
    }
    if (m_current == kFirst) {
        // Done with the first citation: any earlier subsequent text is dropped. If a different one
        // is wanted, this same page is reused, so it is set up again by hand and -1 keeps the
        // sheet on it.
        w.m_subsequentText.clear();
        if (UiMessageBox(kStrSubsequentDifferent, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            m_current = kSubsequent;
            OnSetActive();
            return -1;
        }
        return AskBibliography();
    }
    if (m_current == kSubsequent) {
        w.m_bibText.clear();
        return AskBibliography();
    }
    return 7068;
}

std::intptr_t COSWizPropPg7::OnWizardBack() {
    UpdateData(TRUE);
    COSWizPropSheet &w = Wizard();
    if (w.m_history.empty())
        return w.StyleType() == kAuthorDate ? 7612 : w.StyleType() == kNote ? 7613 : 7614;
    DefinitionEntry last = w.m_history.back();
    w.m_history.pop_back();
    // The definition is selected before its text, since SetDefinitionText writes to the current
    // one.
    m_current = last.definition;
    w.SetDefinitionText(last.snapshot);
    if (last.settingsMarker)
        return 7614;
    // The popped step ended the previous definition on this same page, for example the first
    // citation when Back is pressed at the start of the subsequent one. The page is redrawn for it
    // with Done selected.
    if (last.kind == kDone) {
        m_comingBack = true;
        m_choice = kDone;
        OnSetActive();
        return -1;
    }
    // Free text entries carry no field label. The text goes back to page 9 for editing, already
    // removed from the definition by the snapshot above.
    if (last.fieldLabel.empty() || last.kind == kFreeText) {
        w.m_pg9.m_freeText = last.freeText;
        return 7617;
    }
    w.m_pg8.m_preceding = last.preceding;
    w.m_pg8.m_following = last.following;
    m_selectedLabel = last.fieldLabel;
    return 7616;
}

// ---- page 8: add field ----

BOOL COSWizPropPg8::OnSetActive() {
    SetDlgItemText(7415, Wizard().m_pg7.m_selectedLabel);
    UpdateData(FALSE);
    return COSWizPage::OnSetActive();
}

void COSWizPropPg8::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, 7414, m_preceding);
    DDX_Text(pDX, 7639, m_following);
}

std::intptr_t COSWizPropPg8::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    COSWizPropSheet &w = Wizard();
    // Pushed before the field is appended, so the snapshot is the text without it. The kind is
    // left at its default 0, which equals kAddField, as Retrace and page 7 expect.
    DefinitionEntry &e = w.PushEntry();
    e.preceding = m_preceding;
    e.following = m_following;
    e.fieldLabel = w.m_pg7.m_selectedLabel;
    w.AppendField(m_preceding, w.m_pg7.m_selectedLabel, m_following, false, false);
    return 7615;
}

std::intptr_t COSWizPropPg8::OnWizardBack() {
    UpdateData(TRUE);
    COSWizPropSheet &w = Wizard();
    DefinitionEntry last;
    if (w.PopEntry(last))
        w.Retrace(last);
    return 7615;
}

// ---- page 9: free text ----

std::intptr_t COSWizPropPg9::OnWizardNext() {
    if (!UpdateData(TRUE))
        return -1;
    COSWizPropSheet &w = Wizard();
    // No field label is set, which is how page 7's Back recognises a free text step.
    DefinitionEntry &e = w.PushEntry();
    e.freeText = m_freeText;
    e.kind = kFreeText;
    w.AppendFreeText(m_freeText);
    return 7615;
}

std::intptr_t COSWizPropPg9::OnWizardBack() {
    UpdateData(TRUE);
    COSWizPropSheet &w = Wizard();
    DefinitionEntry last;
    if (w.PopEntry(last))
        w.Retrace(last);
    return 7615;
}

// ---- page B: done ----

BOOL COSWizPropPgB::OnSetActive() {
    COSWizPropSheet &w = Wizard();
    // Carries out the "same format" answer for note styles: the bibliography takes over the first
    // citation's text and field formats.
    if (w.StyleType() == kNote && w.m_pg7.m_sameFormat && w.m_doc) {
        w.m_bibText = w.m_firstShown;
        CCitationStyle first;
        w.m_doc->GetPrimaryCitationStyle(kGenericRefType, first);
        CWorkformStyle bib;
        // The existing bibliography style is read first and only the parts listed below are
        // replaced, so its remaining settings survive.
        w.m_doc->GetWorkformStyle(kGenericRefType, bib);
        for (size_t i = 0; i < 3; ++i) {
            // Assigned through the base class, so the bibliography list keeps whatever its own
            // type adds to it.
            static_cast<STYLDLG_AuthorList &>(bib.m_authors[i].m_list) = first.m_authors[i].m_list;
            bib.m_authors[i].m_separators = first.m_authors[i].m_separators;
            bib.m_authors[i].m_names = first.m_authors[i].m_names;
            bib.m_authors[i].m_text = first.m_authors[i].m_text;
            bib.m_titles[i] = first.m_titles[i];
        }
        bib.m_dates = first.m_dates;
        bib.m_journal = first.m_journal;
        bib.m_pages = first.m_pages;
        bib.m_keyword = first.m_keyword;
        w.m_doc->SetWorkformStyle(kGenericRefType, bib);
        // ShowDefinition writes to the current definition, so the bibliography must be selected
        // first.
        w.m_pg7.m_current = 2;
        w.ShowDefinition(w.m_bibText, false, false);
        m_copied = true;
    }
    return COSWizPage::OnSetActive();
}

std::intptr_t COSWizPropPgB::OnWizardBack() {
    COSWizPropSheet &w = Wizard();
    DefinitionEntry last;
    if (w.PopEntry(last)) {
        // The marker holds no text to restore; it only says that the settings page came before
        // this one.
        if (last.settingsMarker)
            return 7614;
        w.Retrace(last);
    }
    // Undoes the copy in the string and the window. m_current is switched to the bibliography for
    // the call and then put back, because the step just retraced may belong to another definition.
    if (m_copied) {
        w.m_bibText.clear();
        int saved = w.m_pg7.m_current;
        w.m_pg7.m_current = 2;
        w.ShowDefinition({}, false, false);
        w.m_pg7.m_current = saved;
        m_copied = false;
    }
    return 7615;
}

BOOL COSWizPropPgB::OnWizardFinish() {
    COSWizPropSheet &w = Wizard();
    if (!w.m_doc)
        return TRUE;
    if (w.StyleType() == kNote && !w.m_pg7.m_includeBibliography) {
        w.m_doc->m_includeBibliography = 0;
        // The check box in the open window is brought into line with the value just set in the
        // document.
        if (w.m_view && w.m_view->IntextPage().IsWindow())
            w.m_view->IntextPage().CheckDlgButton(7345, 0);
    }
    // Title and comments are set before saving so that the file contains them. The path is a plain
    // concatenation and relies on page 1 leaving a trailing slash on the directory.
    w.m_doc->GetSummaryComments() = w.m_pg1.m_comments;
    w.m_doc->GetSummaryTitle() = w.m_pg1.m_title;
    w.m_doc->OnSaveDocument(w.m_pg1.m_directory + w.m_pg1.m_fileName);
    w.m_doc->UpdateTitle();
    return TRUE;
}

// ---- starting the wizard ----

std::intptr_t RunNewStyleWizard(COutputStyleDoc &doc, COutputStyleView &view) {
    CWinApp *app = CWinApp::GetApp();
    COSWizPropSheet sheet(app ? app->m_pMainWnd : nullptr);
    // Both must be set before DoModal, since the first page already uses the view and later ones
    // the document.
    sheet.m_doc = &doc;
    sheet.m_view = &view;
    return sheet.DoModal();
}

void NewOutputStyle() {
    RegisterStyleEditorResources();
    int answer = UiMessageBox("Use Wizard to create new Output Style?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    COutputStyleEditDoc *doc = OpenStyleWindow({});
    if (!doc || answer != IDYES)
        return;
    // The generic bibliography definition starts empty; the wizard builds it.
    doc->RemoveWorkformStyle(kGenericRefType);
    // The wizard runs on the first output style view found. That view is refreshed from the
    // document beforehand, so it no longer shows the definition just removed.
    for (CView *v : doc->GetViews())
        if (auto *view = DynamicDowncast<COutputStyleView>(v)) {
            view->UpdateData(FALSE);
            RunNewStyleWizard(*doc, *view);
            return;
        }
}

void OpenOutputStyleCommand() {
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = "Open Output Style";
    req.filter = kStyleFileFilter;
    req.defaultExt = "os";
    req.initialDir = GetStylesFolder();
    // The chooser shows the sample reference in the selected style.
    req.preview = [](const std::string &path) {
        std::string rtf;
        // A style that cannot be rendered gives an empty preview, not partial output.
        return RenderStyleSample(path, rtf) ? rtf : std::string();
    };
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    // A cancelled chooser or an empty answer opens nothing.
    if (answer.ok && !answer.paths.empty())
        OpenStyleWindow(answer.paths.front());
}
