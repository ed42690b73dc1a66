/*
 * Edits a document's bibliography settings in a property sheet of four pages. SetLayout spreads a
 * layout over the page members, the pages exchange those with their controls, and GetLayout
 * gathers them again. Choosing, resetting or browsing for a style fetches that style's defaults
 * and overwrites the fields a style governs, but not the font. The bibliography page reaches
 * servers only through the functions in BibliographyServers, which may be empty.
 */
#include "BibliographySheet.h"

#include "CommandRoutines.h"
#include "DialogTemplates.h"
#include "FormatDocument.h"
#include "ProductIdentity.h"
#include "SheetButtons.h"
#include "StyledDdx.h"
#include "VLServerWrapper.h"
#include "VlCodePage.h"

#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"

#include <exception>

namespace penroost::VL {

namespace {

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

// An empty function and a factory that returns null both give an empty holder, so callers have to
// test the result before use. The holder keeps the server for the caller's scope.
WT::TCounted<WT::IServer> Make(const std::function<WT::IServer *()> &factory) {
    return WT::TCounted<WT::IServer>::Adopt(factory ? factory() : nullptr);
}

// Accepts null because callers pass the result of a downcast directly.
void FillList(CComboBox *combo, std::initializer_list<const char *> items) {
    if (!combo)
        return;
    combo->ResetContent();
    for (const char *item : items)
        combo->AddString(item);
}

} // namespace

BibliographyServers BibliographyServers::Default() {
    BibliographyServers s;
    // The factory is looked up at each call and not when the struct is built, so a page follows a
    // change of the current server while it is open.
    s.current = [] {
        const ServerFactory f = CurrentServerFactory();
        return f ? f() : nullptr;
    };
    s.product = [] {
        const ServerFactory f = ThisProductServerFactory();
        return f ? f() : nullptr;
    };
    // Reads the style from the layout and fills the same layout with its defaults. If no wrapper
    // can be had, the layout stays as it was passed in.
    s.layoutDefaults = [](WT::LayoutSpec &layout) {
        WT::TCounted<WT::IServer> server = WT::TCounted<WT::IServer>::Adopt(CreateVLServerWrapper());
        if (auto *wrapper = dynamic_cast<CVLServerWrapper *>(server.Get()))
            wrapper->GetLayoutDefaults(layout.Style, layout);
    };
    return s;
}

// ---- Bibliography page --------------------------------------------------------------------

void CFormatBibliographyPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        using K = UiControlKind;
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Bibliography", 260, 172);
        tpl.Add(K::Static, 0xFFFF, "&Output style:", 7, 9, 50, 8)
            .Add(K::ComboBox, kStyleId, "", 60, 7, 136, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Add(K::PushButton, kBrowseId, "...", 200, 7, 18, 14, WS_TABSTOP)
            .Add(K::PushButton, kResetId, "&Reset", 222, 7, 31, 14, WS_TABSTOP);
        AddFontAndTitleControls(tpl, 28, "Bibliography &title:");
        tpl.Add(K::Static, 0xFFFF, "&Bibliography order:", 7, 82, 80, 8)
            .Add(K::ComboBox, kReflistOrderId, "", 92, 80, 161, 100, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(K::Static, 0xFFFF, "&In-Text citation order:", 7, 100, 80, 8)
            .Add(K::ComboBox, kCitationOrderId, "", 92, 98, 161, 100, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(K::CheckBox, kNumberId, "&Number bibliography, starting with:", 7, 118, 140, 10, kCheck)
            .Add(K::Edit, kStartNumberId, "", 150, 116, 30, 13, ES_NUMBER | WS_TABSTOP);
        AddSpacingControls(tpl, 136);
        return tpl;
    });
}

CFormatBibliographyPage::CFormatBibliographyPage(BibliographyServers servers)
    : CBibliographyLayoutBase(kTemplateId), m_servers(std::move(servers)) {
    RegisterTemplate();
    // Choosing a style and pressing Reset do the same thing, so Reset discards edits to the
    // style's fields by loading the defaults of the style now shown.
    MapNotify(kStyleId, CBN_SELCHANGE, [this] { ApplyStyleDefaults(); });
    MapCommand(kResetId, [this] { ApplyStyleDefaults(); });
    MapCommand(kBrowseId, [this] { OnBrowse(); });
}

// The style list is cleared, given its files and then populated, all before the base call makes
// the first exchange, which has to find the current style in it. Without a product server the page
// still opens, with no server styles added.
BOOL CFormatBibliographyPage::OnInitDialog() {
    m_styles.SubclassDlgItem(kStyleId, this);
    m_styles.m_defaultExtension = u".os";
    m_styles.Clear();
    if (WT::TCounted<WT::IServer> server = Make(m_servers.product)) {
        std::u16string folders;
        std::vector<std::u16string> names, categories, list;
        server->GetStylePaths(folders, names, categories);
        server->GetStyleList(list);
        m_styles.AddFolderFiles(folders, list);
    }
    m_styles.Populate();
    // Positions in both order lists are the stored numbers. The lists agree from 0 to 4 and part
    // after that: 5 is "1st Author/# of Authors/Date" here but "Date (Ascending)" for in-text
    // citations, so neither may be reordered or shared.
    FillList(DynamicDowncast<CComboBox>(GetDlgItem(kReflistOrderId)),
             {"Citation Order", "Author/Date", "Author/Date/Title", "Author/Title", "Author/Title/Date",
              "1st Author/# of Authors/Date", "1st Author/Date/# of Authors"});
    FillList(DynamicDowncast<CComboBox>(GetDlgItem(kCitationOrderId)),
             {"Citation Order", "Author/Date", "Author/Date/Title", "Author/Title", "Author/Title/Date",
              "Date (Ascending)", "Date (Descending)"});
    return CBibliographyLayoutBase::OnInitDialog();
}

void CFormatBibliographyPage::DoDataExchange(CDataExchange *pDX) {
    CBibliographyLayoutBase::DoDataExchange(pDX);
    // Makes the style box the current control, so that a failure below is tied to it.
    pDX->PrepareCtrl(kStyleId);
    ExchangeStyle(pDX, m_styles, m_style);
    if (pDX->m_bSaveAndValidate) {
        WT::TCounted<WT::IServer> server = Make(m_servers.current);
        // Checked on saving only. With no current server the style is accepted unchecked.
        if (server && !server->ValidateStyle(m_style)) {
            UiMessageBox(Utf8(MissingStyleMessage(m_style)), MB_OK | MB_ICONEXCLAMATION, 22032);
            // Fail leaves by exception, so the fields below are not read. The message has already
            // been shown, and m_style already holds the rejected style.
            pDX->Fail();
        }
    }
    ExchangeFontAndTitle(pDX);
    DDX_CBIndex(pDX, kReflistOrderId, m_reflistOrder);
    DDX_CBIndex(pDX, kCitationOrderId, m_citationOrder);
    DDX_Check(pDX, kNumberId, m_numberReferences);
    ExchangeNumbersAndSpacing(pDX);
}

void CFormatBibliographyPage::ApplyStyleDefaults() {
    try {
        CDataExchange save(this, TRUE);
        // Saves the style alone and not the whole page: a half-typed indent elsewhere must not
        // keep a new style from being applied, and its value is about to be replaced anyway.
        ExchangeStyle(&save, m_styles, m_style);
        // A fresh layout carries nothing over from the page but the style, so a field the defaults
        // do not fill gets the initial value of LayoutSpec.
        WT::LayoutSpec layout;
        layout.Style = m_style;
        if (m_servers.layoutDefaults)
            m_servers.layoutDefaults(layout);
        // Page members other than m_style change only from here on, so an exception while fetching
        // the defaults leaves them intact.
        LoadStyleLayout(layout);
        m_reflistOrder = layout.ReflistOrder;
        m_citationOrder = layout.CitationOrder;
        m_numberReferences = layout.NumberReferences;
        // Shows just the fields a style brings. A full exchange would also rewrite the font and
        // size boxes from members that may be older than what the user has entered there.
        CDataExchange load(this, FALSE);
        DDX_StyledString(&load, kTitleId, m_title, m_titleFont);
        DDX_CBIndex(&load, kReflistOrderId, m_reflistOrder);
        DDX_CBIndex(&load, kCitationOrderId, m_citationOrder);
        DDX_Check(&load, kNumberId, m_numberReferences);
        ExchangeNumbersAndSpacing(&load);
    } catch (const UiDataExchangeFailure &) {
        // The page keeps what it shows.
    } catch (const std::exception &e) {
        UiMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CFormatBibliographyPage::OnBrowse() {
    std::u16string current;
    {
        CDataExchange save(this, TRUE);
        m_styles.ExchangePath(&save, current);
    }
    // Browsing starts in the folder of the current style: "a/b/x.os" gives "a/b/", with the slash
    // kept. A path without a slash falls back to the general styles folder.
    const size_t slash = current.find_last_of(u'/');
    const std::u16string start =
        slash == std::u16string::npos ? GetStylesFolder() : current.substr(0, slash + 1);
    std::u16string chosen;
    if (!BrowseForStyle(start, chosen))
        return;
    CDataExchange load(this, FALSE);
    // The chosen path must be in the style box first, because ApplyStyleDefaults reads the style
    // from there.
    m_styles.ExchangePath(&load, chosen);
    ApplyStyleDefaults();
}

// ---- Fields page --------------------------------------------------------------------------

void CBibliographySetup_Fields::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        using K = UiControlKind;
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Fields", 260, 172);
        tpl.Add(K::GroupBox, 0xFFFF, "Optional Fields", 7, 7, 246, 96)
            .Add(K::CheckBox, kRecordIdId, "Show Reference &ID", 16, 22, 200, 10, kCheck)
            .Add(K::CheckBox, kNotesId, "Show &Notes", 16, 38, 200, 10, kCheck)
            .Add(K::CheckBox, kAbstractId, "Show &Abstract", 16, 54, 200, 10, kCheck)
            .Add(K::CheckBox, kReprintId, "Show &Reprint Status", 16, 70, 200, 10, kCheck)
            .Add(K::CheckBox, kKeywordsId, "Show &Keywords", 16, 86, 200, 10, kCheck);
        return tpl;
    });
}

CBibliographySetup_Fields::CBibliographySetup_Fields() : CPropertyPage(kTemplateId) {
    RegisterTemplate();
}

void CBibliographySetup_Fields::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kRecordIdId, m_showRecordId);
    DDX_Check(pDX, kNotesId, m_showNotes);
    DDX_Check(pDX, kAbstractId, m_showAbstract);
    DDX_Check(pDX, kReprintId, m_showReprint);
    DDX_Check(pDX, kKeywordsId, m_showKeywords);
}

// ---- The sheet ----------------------------------------------------------------------------

namespace {

// The orders and numbering the bibliography page adds, and the fields page's switches.
constexpr ShownLayoutNumber<CFormatBibliographyPage> kBibliographyShown[] = {
    {&CFormatBibliographyPage::m_reflistOrder, &WT::LayoutSpec::ReflistOrder},
    {&CFormatBibliographyPage::m_citationOrder, &WT::LayoutSpec::CitationOrder},
    {&CFormatBibliographyPage::m_numberReferences, &WT::LayoutSpec::NumberReferences}};
// Both SetLayout and GetLayout run over these rows. A further switch needs a row here, a member, a
// check box in the template and its line in DoDataExchange.
constexpr ShownLayoutNumber<CBibliographySetup_Fields> kFieldsShown[] = {
    {&CBibliographySetup_Fields::m_showRecordId, &WT::LayoutSpec::ShowRecordID},
    {&CBibliographySetup_Fields::m_showNotes, &WT::LayoutSpec::ShowNotes},
    {&CBibliographySetup_Fields::m_showAbstract, &WT::LayoutSpec::ShowAbstract},
    {&CBibliographySetup_Fields::m_showReprint, &WT::LayoutSpec::ShowReprint},
    {&CBibliographySetup_Fields::m_showKeywords, &WT::LayoutSpec::ShowKeywords}};

} // namespace

CFormatBibliographyDlg::CFormatBibliographyDlg(CWnd *parent, UINT firstPage, BibliographyServers servers)
    : CPropertySheet(Utf8(FormatWithProductName(u"%ls Format Bibliography")), parent, firstPage),
      m_bibliography(std::move(servers)) {
    // The order fixes what firstPage means: 0 opens Bibliography, 1 Fields, 2 the
    // instant-formatting page and 3 the databases. The pages are members of the sheet, so the
    // stored addresses last as long as it does.
    AddPage(&m_bibliography);
    AddPage(&m_fields);
    AddPage(&m_instant);
    AddPage(&m_databases);
}

void CFormatBibliographyDlg::SetLayout(const WT::LayoutSpec &layout) {
    // LoadLayout does not cover the style, which belongs to this page and not to the shared base,
    // so it is copied separately here and in GetLayout.
    m_bibliography.m_style = layout.Style;
    m_bibliography.LoadLayout(layout);
    ShowLayoutNumbers(m_bibliography, kBibliographyShown, layout);
    ShowLayoutNumbers(m_fields, kFieldsShown, layout);
}

// Reads the page members and not the controls. A page that was never opened still holds what
// SetLayout gave it, so its fields come back unchanged.
void CFormatBibliographyDlg::GetLayout(WT::LayoutSpec &layout) const {
    layout.Style = m_bibliography.m_style;
    m_bibliography.StoreLayout(layout);
    TakeLayoutNumbers(m_bibliography, kBibliographyShown, layout);
    TakeLayoutNumbers(m_fields, kFieldsShown, layout);
}

void CFormatBibliographyDlg::SetInstantFormat(const WT::InstantFormatSpec &spec) {
    m_instant.SetSpec(spec);
}

void CFormatBibliographyDlg::GetInstantFormat(WT::InstantFormatSpec &spec) const {
    m_instant.GetSpec(spec);
}

void CFormatBibliographyDlg::SetLibrariesUsed(const std::vector<std::u16string> &libraries) {
    m_databases.m_libraries = libraries;
}

BOOL CFormatBibliographyDlg::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    // The button exists only once the base class has built the sheet, hence after its
    // OnInitDialog.
    RemoveApplyButton(*this);
    return result;
}

} // namespace penroost::VL
