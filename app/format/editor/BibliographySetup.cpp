// The bibliography setup sheet and its pages.
#include "BibliographySetup.h"

#include <cstdlib>
#include <filesystem>

#include "BibSettings.h"
#include "COutputStyleDoc.h"
#include "CSStrRTFConverter.h"
#include "EditorHooks.h"
#include "EditorIds.h"
#include "EditorLists.h"
#include "StyleFiles.h"
#include "TemplatePages.h"
#include "TwipsExchange.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"
#include "ui_system.h"

using namespace bibset;

namespace {
// An integer value of the settings and the member that holds it; one table serves both
// the reading and the writing of a page, in the order the values are written.
template <class T> struct IntSetting {
    unsigned id;
    int T::*member;
};

// The member's present value serves as the default, so a missing setting leaves the member as its
// constructor or an earlier step set it.
template <class T, size_t N> void ReadInts(CBibSettings &s, T &to, const IntSetting<T> (&table)[N]) {
    for (const IntSetting<T> &e : table)
        to.*e.member = s.GetInt(e.id, to.*e.member);
}

template <class T, size_t N> void WriteInts(CBibSettings &s, const T &from, const IntSetting<T> (&table)[N]) {
    for (const IntSetting<T> &e : table)
        s.WriteInt(e.id, from.*e.member);
}

using General = CBibSetupPageGeneral;
constexpr IntSetting<General> kGeneralShows[] = {
    {kShowRecordNumber, &General::m_showRefId}, {kShowNotes, &General::m_showNotes},
    {kShowAbstract, &General::m_showAbstract},  {kShowReprint, &General::m_showReprint},
    {kShowKeywords, &General::m_showKeywords},
};

// The number alignment is not in this table because it is written after the style, prefix and
// suffix strings, while a table is written in one run.
constexpr IntSetting<OSReferenceLayout> kReferenceInts[] = {
    {kRefIndentFirst, &OSReferenceLayout::m_firstLineIndent},
    {kRefIndentHanging, &OSReferenceLayout::m_hangingIndent},
    {kRefSpaceLine, &OSReferenceLayout::m_lineSpacing},
    {kRefSpaceAfter, &OSReferenceLayout::m_spaceAfter},
    {kRefNumEnable, &OSReferenceLayout::m_numbering},
    {kRefNumStart, &OSReferenceLayout::m_firstNumber},
};

using Page = CBibSetupPagePage;
// The id kSuppressFirstPage is stored under the name "FirstPageSpecial".
constexpr IntSetting<Page> kPageInts[] = {
    {kMarginLeft, &Page::m_left},
    {kMarginRight, &Page::m_right},
    {kMarginTop, &Page::m_top},
    {kMarginBottom, &Page::m_bottom},
    {kNumberPages, &Page::m_numberPages},
    {kPageNumberStart, &Page::m_firstPageNumber},
    {kSuppressFirstPage, &Page::m_suppressFirst},
    {kPageNumberAlignment, &Page::m_alignment},
    {kPageNumberLocation, &Page::m_location},
};
} // namespace

VL_IMPLEMENT_DYNAMIC(CBibSetupPageGeneral, CPropertyPage)
VL_IMPLEMENT_DYNAMIC(CBibSetupPageReference, CPropertyPage)
VL_IMPLEMENT_DYNAMIC(CBibSetupPagePage, CPropertyPage)
VL_IMPLEMENT_DYNAMIC(CBibliographySetupDlg, CPropertySheet)

StyleEditorHooks &GetStyleEditorHooks() {
    // The callbacks in this shared object may be unset, so the code below tests each one before
    // calling it.
    static StyleEditorHooks hooks;
    return hooks;
}

namespace {

// The position in this list is the number kept in the settings, so reordering the entries would
// change the meaning of stored choices. The same holds for the two page lists below.
const char *const kSubjectRefs[] = {"All References in list", "Highlighted Reference(s)",
                                    "Marked Reference(s)", "Unmarked Reference(s)"};
const char *const kPageAlign[] = {"Left", "Center", "Right"};
const char *const kPageLocation[] = {"Header", "Footer"};

std::string ToRtf(const CStyledString &s) {
    std::string rtf;
    StyledStringToRTF(rtf, s);
    return rtf;
}

// Empty text gives the fallback, so a missing value and a stored empty one are treated alike. Text
// without the RTF opening is taken as plain text.
CStyledString FromRtf(const std::string &rtf, const CStyledString &fallback) {
    if (rtf.empty())
        return fallback;
    CStyledString s;
    if (rtf.rfind("{\\rtf", 0) != 0)
        return CStyledString(rtf);
    RTFToStyledString(s, rtf, 1);
    return s;
}

// The start number's run as "flags,size,face".
std::string RunText(const CStyleRun &run) {
    // A run with flags 1, size 12 and face Arial becomes "1,12,Arial". The face comes last so that
    // RunOfText() can take the rest of the string, commas included.
    return std::to_string(run.flags) + "," + std::to_string(run.size) + "," + run.GetFace();
}

CStyleRun RunOfText(const std::string &text) {
    CStyleRun run;
    const char *p = text.c_str();
    char *end = nullptr;
    long flags = std::strtol(p, &end, 10);
    // Both numbers need at least one digit and a comma after them; otherwise the default run is
    // returned and nothing is taken over in part.
    if (end == p || *end != ',')
        return run;
    p = end + 1;
    long size = std::strtol(p, &end, 10);
    if (end == p || *end != ',')
        return run;
    // Unknown flag bits are masked off and the size is held within 0 to 255, so "1,300,Arial"
    // gives size 255.
    run.Set(static_cast<uint16_t>(flags & kStyleValidMask), static_cast<int16_t>(std::clamp(size, 0L, 255L)),
            end + 1, 0);
    return run;
}

} // namespace

// ---- General ----

CBibSetupPageGeneral::CBibSetupPageGeneral(UINT templateId, bool subject)
    : CPropertyPage(templateId), m_subject(subject) {
    RegisterStyleEditorResources();
    // The subject bibliography starts with these four switched off. This has to come before
    // ReadSettings(), which uses the members as defaults, so that stored choices still win.
    if (subject)
        m_showNotes = m_showAbstract = m_showReprint = m_showKeywords = 0;
    ReadSettings();
    MapNotify(7264, BN_CLICKED, [this] { OnBrowse(); });
    MapNotify(7263, CBN_SELCHANGE, [this] { OnStyleChosen(); });
    MapCommand(kCmdResetFromStyle, [this] { OnStyleChosen(); });
}

void CBibSetupPageGeneral::ReadSettings() {
    CBibSettings &s = CBibSettings::Get();
    m_fontName = s.GetString(kFontName, m_fontName);
    m_fontSize = s.GetInt(kFontSize, m_fontSize);
    // Both kinds of bibliography share the font and the show switches, but each keeps its choice
    // of references under its own id. The destination belongs to the ordinary one.
    if (m_subject) {
        m_refsToInclude = s.GetInt(kSBRefsToInclude, m_refsToInclude);
    } else {
        m_refsToInclude = s.GetInt(kRefsToInclude, m_refsToInclude);
        m_destination = s.GetInt(kDestination, m_destination);
    }
    ReadInts(s, *this, kGeneralShows);
}

void CBibSetupPageGeneral::WriteSettings() {
    CBibSettings &s = CBibSettings::Get();
    s.WriteString(kFontName, m_fontName);
    s.WriteInt(kFontSize, m_fontSize);
    if (m_subject) {
        s.WriteInt(kSBRefsToInclude, m_refsToInclude);
    } else {
        s.WriteInt(kRefsToInclude, m_refsToInclude);
        s.WriteInt(kDestination, m_destination);
    }
    WriteInts(s, *this, kGeneralShows);
}

BOOL CBibSetupPageGeneral::OnInitDialog() {
    // The lists are filled before the base class call at the end, which moves the members into the
    // controls and needs the entries to be there.
    if (auto *faces = DynamicDowncast<CComboBox>(GetDlgItem(7066))) {
        for (const UiFontInfo &f : UiInstalledFonts())
            faces->AddString(f.face);
        // A stored font that is not installed is added to the list, so it can still be shown and
        // kept.
        if (faces->FindStringExact(-1, m_fontName) < 0)
            faces->AddString(m_fontName);
    }
    if (auto *sizes = DynamicDowncast<CComboBox>(GetDlgItem(7067)))
        for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            sizes->AddString(std::to_string(size));
    StyleEditorHooks &hooks = GetStyleEditorHooks();
    std::vector<std::string> recent = hooks.recentStyles ? hooks.recentStyles() : std::vector<std::string>{};
    if (auto *styles = DynamicDowncast<CComboBox>(GetDlgItem(7263)))
        for (const std::string &path : recent)
            if (!path.empty())
                styles->AddString(MakeStyleDisplayName(path, GetStylesFolder()));
    if (m_stylePath.empty() && !recent.empty())
        m_stylePath = recent.front();
    // The first bibliography follows its style: a Bibliography page with no layout of its
    // own yet takes the chosen style's numbering, indents and spacing.
    CPropertySheet *sheet = GetSheet();
    // A layout the user has saved is left alone. Checking that the file exists avoids the message
    // box from LoadStyleLayout() when a recent style has since been deleted. Setting the flag
    // keeps a later opening of the page from replacing the layout again.
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
        if (auto *ref = DynamicDowncast<CBibSetupPageReference>(sheet->GetPage(i)))
            if (!ref->m_hasStoredLayout && !m_stylePath.empty() && std::filesystem::exists(m_stylePath) &&
                LoadStyleLayout(ref->m_layout))
                ref->m_hasStoredLayout = true;
    // Here 7381 is the number of a control; it has nothing to do with the setting id kRefNumStyle
    // of the same value.
    if (m_subject)
        osed::FillCombo(this, 7381, kSubjectRefs);
    // With no marked references the marked choice is disabled, and a saved 1 is put back to 0
    // before the exchange, so that the disabled button is not the one checked.
    if (!m_subject && !(hooks.hasMarkedReferences && hooks.hasMarkedReferences())) {
        if (CWnd *marked = GetDlgItem(7276))
            marked->EnableWindow(FALSE);
        m_refsToInclude = 0;
    }
    return CPropertyPage::OnInitDialog();
}

void CBibSetupPageGeneral::DoDataExchange(CDataExchange *pDX) {
    DDX_CBString(pDX, 7066, m_fontName);
    DDV_MaxChars(pDX, m_fontName, 63);
    DDX_Text(pDX, 7067, m_fontSize);
    DDV_MinMaxInt(pDX, m_fontSize, 2, 72);
    // The control shows a display name while the member keeps a path, so the name is built on the
    // way out and turned back into a path on the way in. Clearing the control clears the path.
    std::string display =
        m_stylePath.empty() ? std::string() : MakeStyleDisplayName(m_stylePath, GetStylesFolder());
    DDX_CBString(pDX, 7263, display);
    if (pDX->m_bSaveAndValidate)
        m_stylePath = display.empty() ? std::string() : BuildStylePath(display, GetStylesFolder());
    if (m_subject) {
        DDX_CBIndex(pDX, 7381, m_refsToInclude);
    } else {
        // Radios 7277 (all) and 7276 (marked).
        if (pDX->m_bSaveAndValidate)
            m_refsToInclude = IsDlgButtonChecked(7276) ? 1 : 0;
        else
            CheckRadioButton(7276, 7277, m_refsToInclude ? 7276 : 7277);
        DDX_Radio(pDX, 7273, m_destination);
    }
    DDX_Check(pDX, 7072, m_showRefId);
    DDX_Check(pDX, 7044, m_showNotes);
    DDX_Check(pDX, 7073, m_showAbstract);
    DDX_Check(pDX, 7029, m_showReprint);
    DDX_Check(pDX, 7046, m_showKeywords);
}

void CBibSetupPageGeneral::OnOK() {
    CPropertyPage::OnOK();
    // The chosen style goes into the recent list, from which OnInitDialog() takes the first entry
    // when a page has no path yet.
    StyleEditorHooks &hooks = GetStyleEditorHooks();
    if (!m_stylePath.empty() && hooks.addRecentStyle)
        hooks.addRecentStyle(m_stylePath);
    if (hooks.notifyAddinStylesChanged)
        hooks.notifyAddinStylesChanged();
}

// False comes back silently when no style is chosen, and after a message when the file cannot be
// opened. The layout is assigned after a successful open, so a failure leaves the caller's copy
// unchanged.
bool CBibSetupPageGeneral::LoadStyleLayout(OSReferenceLayout &layout) {
    if (m_stylePath.empty())
        return false;
    COutputStyleDoc style;
    int status = 0;
    if (!style.OpenFile(m_stylePath, kOpenForFormatting, &status)) {
        UiMessageBox("The output style " + m_stylePath + " cannot be opened.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    layout = style.m_referenceListStyle;
    return true;
}

void CBibSetupPageGeneral::OnStyleChosen() {
    // Without a selected entry the present path is kept, so the reset command also works for a
    // style that is not picked in the list.
    if (auto *styles = DynamicDowncast<CComboBox>(GetDlgItem(7263)); styles && styles->GetCurSel() >= 0)
        m_stylePath = BuildStylePath(styles->GetLBText(styles->GetCurSel()), GetStylesFolder());
    CPropertySheet *sheet = GetSheet();
    // The layout is loaded before the window test: a Bibliography page that has not been opened
    // still receives it and shows it later, while an open one is refreshed at once. Unsaved edits
    // to that layout are replaced.
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
        if (auto *ref = DynamicDowncast<CBibSetupPageReference>(sheet->GetPage(i)))
            if (LoadStyleLayout(ref->m_layout) && ref->IsWindow())
                ref->UpdateData(FALSE);
}

void CBibSetupPageGeneral::OnBrowse() {
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = "Choose an Output Style";
    req.filter = kStyleFileFilter;
    req.defaultExt = "os";
    req.initialDir = GetStylesFolder();
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    // Cancelling leaves the style, the recent list and the layout as they were.
    if (!answer.ok || answer.paths.empty())
        return;
    m_stylePath = answer.paths.front();
    StyleEditorHooks &hooks = GetStyleEditorHooks();
    if (hooks.addRecentStyle)
        hooks.addRecentStyle(m_stylePath);
    if (hooks.notifyAddinStylesChanged)
        hooks.notifyAddinStylesChanged();
    if (auto *styles = DynamicDowncast<CComboBox>(GetDlgItem(7263))) {
        std::string display = MakeStyleDisplayName(m_stylePath, GetStylesFolder());
        // Looking for the exact name first avoids a second entry for a style already listed.
        int at = styles->FindStringExact(-1, display);
        if (at < 0)
            at = styles->AddString(display);
        // The entry must be selected before OnStyleChosen() runs, because that method reads the
        // path back from the selection and would otherwise return to the old style.
        styles->SetCurSel(at);
    }
    OnStyleChosen();
}

CBibSetupPageGeneral *FindGeneralPage(CPropertyPage *page) {
    // The search copes with a null page and with a page that is in no sheet; both give null, as
    // does a sheet without a General page.
    CPropertySheet *sheet = page ? page->GetSheet() : nullptr;
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
        if (auto *g = DynamicDowncast<CBibSetupPageGeneral>(sheet->GetPage(i)))
            return g;
    return nullptr;
}

// ---- Bibliography ----

CBibSetupPageReference::CBibSetupPageReference(UINT templateId) : CPropertyPage(templateId) {
    RegisterStyleEditorResources();
    ReadSettings();
    // Input waiting on the General page is fetched first, so a style just entered there is the one
    // loaded. If that page has no window, its stored path is used. The controls here are refreshed
    // after a successful load.
    MapNotify(kCmdResetFromStyle, BN_CLICKED, [this] {
        if (CBibSetupPageGeneral *general = FindGeneralPage(this)) {
            if (general->IsWindow())
                general->UpdateData(TRUE);
            if (general->LoadStyleLayout(m_layout))
                UpdateData(FALSE);
        }
    });
}

void CBibSetupPageReference::ReadSettings() {
    CBibSettings &s = CBibSettings::Get();
    // This value is passed as the default to find out whether a setting exists. If one of the five
    // ids gives something else, the user has a layout of their own, and OnInitDialog() of the
    // General page will not replace it.
    constexpr int kMissing = -0x7FFF;
    m_hasStoredLayout = false;
    for (unsigned id : {kRefIndentFirst, kRefIndentHanging, kRefSpaceLine, kRefSpaceAfter, kRefNumEnable})
        m_hasStoredLayout = m_hasStoredLayout || s.GetInt(id, kMissing) != kMissing;
    m_layout.m_title = FromRtf(s.GetString(kRefTitle, {}), m_layout.m_title);
    ReadInts(s, m_layout, kReferenceInts);
    // The default is the present run written as text, so a missing value passes through the same
    // parser as a stored one.
    m_layout.m_numberFormat = RunOfText(s.GetString(kRefNumStyle, RunText(m_layout.m_numberFormat)));
    m_layout.m_numberPrefix = FromRtf(s.GetString(kRefNumPrefix, {}), m_layout.m_numberPrefix);
    m_layout.m_numberSuffix = FromRtf(s.GetString(kRefNumSuffix, {}), m_layout.m_numberSuffix);
    m_layout.m_numberAlignment = s.GetInt(kRefNumAlign, m_layout.m_numberAlignment);
}

void CBibSetupPageReference::WriteSettings() {
    CBibSettings &s = CBibSettings::Get();
    s.WriteString(kRefTitle, ToRtf(m_layout.m_title));
    // Once these numbers are stored, the next ReadSettings() finds a layout and sets
    // m_hasStoredLayout, so the style stops supplying it automatically.
    WriteInts(s, m_layout, kReferenceInts);
    s.WriteString(kRefNumStyle, RunText(m_layout.m_numberFormat));
    s.WriteString(kRefNumPrefix, ToRtf(m_layout.m_numberPrefix));
    s.WriteString(kRefNumSuffix, ToRtf(m_layout.m_numberSuffix));
    s.WriteInt(kRefNumAlign, m_layout.m_numberAlignment);
}

BOOL CBibSetupPageReference::OnInitDialog() {
    osed::FillCombo(this, 7068, osed::kLineSpacings);
    osed::FillCombo(this, 7204, osed::kSpacesAfter);
    osed::FillCombo(this, 7212, osed::kNumberAlignments);
    osed::FillCombo(this, 7000, osed::kReferenceSortOrders);
    // The four edit fields are attached and set up before the base class call, so that the
    // exchange it starts finds them ready to take styled text.
    m_title.SubclassDlgItem(7020, this);
    m_first.SubclassDlgItem(7041, this);
    m_prefix.SubclassDlgItem(7021, this);
    m_suffix.SubclassDlgItem(7022, this);
    m_title.Init(CStyleEdit::kEditorCheckFlags, 0x90C0);
    for (CStyleEdit *e : {&m_first, &m_prefix, &m_suffix})
        e->Init(CStyleEdit::kEditorCheckFlags, 0);
    CPropertyPage::OnInitDialog();
    CBibSetupPageGeneral *general = FindGeneralPage(this);
    // Whether the reset button can be used is decided once, when this page opens, from the path
    // the General page holds at that moment.
    if (CWnd *reset = GetDlgItem(kCmdResetFromStyle))
        reset->EnableWindow(general && !general->m_stylePath.empty());
    return TRUE;
}

void CBibSetupPageReference::DoDataExchange(CDataExchange *pDX) {
    ReferenceLayoutIds ids;
    // The sort order control is passed as 0 when this page was set up without one.
    ids.sortOrder = m_withSortOrder ? 7000 : 0;
    DDX_ReferenceLayout(pDX, m_layout, ids);
}

// ---- Page ----

CBibSetupPagePage::CBibSetupPagePage() : CPropertyPage(osed::kTplSetupPage) {
    RegisterStyleEditorResources();
    ReadSettings();
}

void CBibSetupPagePage::ReadSettings() {
    ReadInts(CBibSettings::Get(), *this, kPageInts);
}

void CBibSetupPagePage::WriteSettings() {
    WriteInts(CBibSettings::Get(), *this, kPageInts);
}

BOOL CBibSetupPagePage::OnInitDialog() {
    osed::FillCombo(this, 7082, kPageAlign);
    osed::FillCombo(this, 7081, kPageLocation);
    return CPropertyPage::OnInitDialog();
}

void CBibSetupPagePage::DoDataExchange(CDataExchange *pDX) {
    // Ids and members are paired by position: left, right, top, bottom. The ids are therefore not
    // in numeric order, and sorting them would swap the right and top margins.
    const UINT ids[4] = {7075, 7077, 7076, 7078};
    int *values[4] = {&m_left, &m_right, &m_top, &m_bottom};
    for (int i = 0; i < 4; ++i) {
        // The limit of 11520 twips is 8 inches at 1440 twips an inch.
        DDX_Twips(pDX, ids[i], *values[i], 0, 11520);
        DDV_TwipsRange(pDX, *values[i], 0, 11520);
    }
    DDX_Check(pDX, 7079, m_numberPages);
    DDX_Text(pDX, 7080, m_firstPageNumber);
    DDX_Check(pDX, 7038, m_suppressFirst);
    DDX_CBIndex(pDX, 7082, m_alignment);
    DDX_CBIndex(pDX, 7081, m_location);
}

// ---- the sheet ----

CBibliographySetupDlg::CBibliographySetupDlg(UINT captionId, CWnd *parent, UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage) {
    RegisterStyleEditorResources();
    // The pages are members of the sheet and have read their settings by now, so CBibSettings must
    // point at the right store before this object is constructed. The order of the calls is the
    // order that firstPage counts in.
    AddPage(&m_general);
    AddPage(&m_reference);
    AddPage(&m_page);
}

std::intptr_t CBibliographySetupDlg::DoModal() {
    std::intptr_t result = CPropertySheet::DoModal();
    // Settings are stored on OK alone, so cancelling leaves them untouched. A page that was not
    // opened writes back what it read, or the layout that the chosen style has given it since.
    if (result == IDOK) {
        m_general.WriteSettings();
        m_reference.WriteSettings();
        m_page.WriteSettings();
    }
    return result;
}
