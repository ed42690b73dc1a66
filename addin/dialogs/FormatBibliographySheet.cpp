#include "FormatBibliographySheet.h"

#include "CommandRoutines.h"
#include "DialogExchange.h"
#include "DialogTemplates.h"
#include "FormatDocument.h"
#include "SheetButtons.h"
#include "StyleBrowserDlg.h"
#include "VlCodePage.h"

#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"

#include <algorithm>

namespace penroost {

namespace {

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

} // namespace

// ---- Format Bibliography page -------------------------------------------------------------

void CFormatBibliographyPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        using K = UiControlKind;
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Format Bibliography", 260, 150);
        tpl.Add(K::Static, 0xFFFF, "&Format document:", 7, 9, 70, 8)
            .Add(K::ComboBox, kDocumentId, "", 80, 7, 173, 100,
                 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .Add(K::Static, 0xFFFF, "With &output style:", 7, 29, 70, 8)
            .Add(K::ComboBox, kStyleId, "", 80, 27, 120, 120,
                 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .Add(K::PushButton, kBrowseId, "Browse...", 204, 27, 49, 14, WS_TABSTOP)
            .Add(K::GroupBox, 0xFFFF, "Temporary citation delimiters", 7, 52, 246, 34)
            .Add(K::Static, 0xFFFF, "&Left:", 16, 67, 20, 8)
            .Add(K::Edit, kLeftId, "", 40, 65, 30, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(K::Static, 0xFFFF, "&Right:", 90, 67, 24, 8)
            .Add(K::Edit, kRightId, "", 116, 65, 30, 13, ES_AUTOHSCROLL | WS_TABSTOP);
        return tpl;
    });
}

CFormatBibliographyPage::CFormatBibliographyPage(std::function<WT::IServer *()> server,
                                                 FormatSheetDocuments documents, bool web)
    : CPropertyPage(kTemplateId), m_server(std::move(server)), m_documents(std::move(documents)), m_web(web) {
    RegisterTemplate();
    if (WT::TCounted<WT::IServer> s = WT::TCounted<WT::IServer>::Adopt(m_server ? m_server() : nullptr))
        s->GetStyleList(m_styles);
    MapNotify(kDocumentId, CBN_SELCHANGE, [this] {
        auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kDocumentId));
        if (m_notify && combo && combo->GetCurSel() >= 0)
            m_notify->OnFormatDocumentChanged(vl::os::Utf8ToWide(combo->GetLBText(combo->GetCurSel())));
    });
    MapCommand(kBrowseId, [this] { OnBrowse(); });
}

void CFormatBibliographyPage::FillDocuments() {
    auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kDocumentId));
    if (!combo)
        return;
    combo->ResetContent();
    std::vector<std::u16string> names =
        m_documents.openNames ? m_documents.openNames() : std::vector<std::u16string>{};
    if (!m_documents.openNames && !m_document.empty())
        names.push_back(m_document); // no word processor to ask: the document the runner named
    for (const std::u16string &name : names)
        combo->AddString(Utf8(name));
}

BOOL CFormatBibliographyPage::OnInitDialog() {
    FillDocuments();
    if (m_documents.activeName)
        m_document = m_documents.activeName();
    if (auto *styles = DynamicDowncast<CComboBox>(GetDlgItem(kStyleId))) {
        styles->ResetContent();
        for (const std::u16string &style : m_styles)
            styles->AddString(Utf8(style));
        if (m_style.empty() && !m_styles.empty())
            m_style = m_styles.front();
        m_styles.clear();
        if (!m_style.empty() && styles->FindStringExact(-1, Utf8(m_style)) < 0)
            styles->AddString(Utf8(m_style));
    }
    if (m_web)
        if (CWnd *browse = GetDlgItem(kBrowseId))
            browse->ShowWindow(SW_HIDE);
    return CPropertyPage::OnInitDialog();
}

void CFormatBibliographyPage::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text16(pDX, kLeftId, m_left, kMaxDelimiter);
    DDX_Text16(pDX, kRightId, m_right, kMaxDelimiter);
    DDX_CBText16(pDX, kStyleId, m_style);
    DDX_CBText16(pDX, kDocumentId, m_document);

    pDX->PrepareCtrl(kDocumentId);
    std::vector<std::u16string> open =
        m_documents.openNames ? m_documents.openNames() : std::vector<std::u16string>{};
    const bool isOpen =
        m_documents.openNames ? std::find(open.begin(), open.end(), m_document) != open.end() : true;
    if (!isOpen) {
        UiMessageBox(Utf8(m_document) + " can not be formatted because it is no longer open. Please choose "
                                        "another document.",
                     MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    if (!pDX->m_bSaveAndValidate)
        return;
    WT::TCounted<WT::IServer> server = WT::TCounted<WT::IServer>::Adopt(m_server ? m_server() : nullptr);
    if (!server)
        return;
    pDX->PrepareCtrl(kStyleId);
    if (!server->ValidateStyle(m_style)) {
        UiMessageBox(Utf8(MissingStyleMessage(m_style)), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    pDX->PrepareCtrl(kLeftId);
    if (!server->ValidateDelimiterPrefs(m_left, m_right)) {
        UiMessageBox("The left and right delimiter cannot be blank and must be unique.",
                     MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void CFormatBibliographyPage::OnBrowse() {
    CStyleBrowserDlg browser(this);
    if (browser.DoModal() != IDOK || browser.m_chosenStyle.empty())
        return;
    m_style = browser.m_chosenStyle;
    if (auto *styles = DynamicDowncast<CComboBox>(GetDlgItem(kStyleId))) {
        if (styles->FindStringExact(-1, Utf8(m_style)) < 0)
            styles->AddString(Utf8(m_style));
        styles->SetCurSel(styles->FindStringExact(-1, Utf8(m_style)));
    }
}

// ---- Layout page --------------------------------------------------------------------------

void CBibliographyLayoutPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Layout", 260, 150);
        AddFontAndTitleControls(tpl, 7, "&Bibliography title:");
        tpl.Add(UiControlKind::Static, 0xFFFF, "Start with bibliography &number:", 7, 64, 120, 8)
            .Add(UiControlKind::Edit, kStartNumberId, "", 130, 62, 30, 13, ES_NUMBER | WS_TABSTOP);
        AddSpacingControls(tpl, 84);
        return tpl;
    });
}

CBibliographyLayoutPage::CBibliographyLayoutPage() : CBibliographyLayoutBase(kTemplateId) {
    RegisterTemplate();
}

void CBibliographyLayoutPage::DoDataExchange(CDataExchange *pDX) {
    CBibliographyLayoutBase::DoDataExchange(pDX);
    ExchangeFontAndTitle(pDX);
    ExchangeNumbersAndSpacing(pDX);
}

// ---- The sheet ----------------------------------------------------------------------------

CFormatBibliographyDlg::CFormatBibliographyDlg(std::function<WT::IServer *()> server,
                                               FormatSheetDocuments documents, bool web, CWnd *parent)
    : CPropertySheet(Utf8(FormatWithProductName(u"%ls Format Bibliography")), parent),
      m_format(std::move(server), documents, web), m_documents(std::move(documents)) {
    m_format.m_notify = this;
    AddPage(&m_format);
    AddPage(&m_layout);
    AddPage(&m_instant);
    if (!web)
        AddPage(&m_libraries);
}

void CFormatBibliographyDlg::SetLayout(const WT::LayoutSpec &layout) {
    m_format.m_style = layout.Style;
    m_layout.LoadLayout(layout);
}

void CFormatBibliographyDlg::GetLayout(WT::LayoutSpec &layout) const {
    layout.Style = m_format.m_style;
    m_layout.StoreLayout(layout);
}

void CFormatBibliographyDlg::SetDelimiters(const std::u16string &left, const std::u16string &right) {
    m_format.m_left = left;
    m_format.m_right = right;
}

void CFormatBibliographyDlg::GetDelimiters(std::u16string &left, std::u16string &right) const {
    left = m_format.m_left;
    right = m_format.m_right;
}

void CFormatBibliographyDlg::SetInstantFormat(const WT::InstantFormatSpec &spec) {
    m_instant.SetSpec(spec);
}

void CFormatBibliographyDlg::GetInstantFormat(WT::InstantFormatSpec &spec) const {
    m_instant.GetSpec(spec);
}

void CFormatBibliographyDlg::SetLibrariesUsed(const std::vector<std::u16string> &libraries) {
    m_libraries.m_libraries = libraries;
}

void CFormatBibliographyDlg::OnFormatDocumentChanged(const std::u16string &name) {
    // The delimiters are not kept per document: what was typed stays.
    {
        CDataExchange save(&m_format, TRUE);
        DDX_Text16(&save, CFormatBibliographyPage::kLeftId, m_format.m_left, 0);
        DDX_Text16(&save, CFormatBibliographyPage::kRightId, m_format.m_right, 0);
    }
    m_format.m_document = name;
    WT::LayoutSpec layout;
    WT::InstantFormatSpec instant;
    std::vector<std::u16string> libraries;
    if (m_documents.load && m_documents.load(name, layout, instant, libraries)) {
        SetLayout(layout);
        SetInstantFormat(instant);
        SetLibrariesUsed(libraries);
    }
    if (CPropertyPage *page = GetActivePage())
        page->UpdateData(FALSE);
}

BOOL CFormatBibliographyDlg::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    RemoveApplyButton(*this);
    return result;
}

} // namespace penroost
