// The subject bibliography setup sheet.
#include "SubjectBibSetup.h"

#include "BibSettings.h"
#include "EditorIds.h"
#include "ui_listctrls.h"

using namespace bibset;

VL_IMPLEMENT_DYNAMIC(CBibSetupPageTerms, CPropertyPage)
VL_IMPLEMENT_DYNAMIC(CSubjectBibliographySetupDlg, CPropertySheet)

namespace {
// Check boxes of the options 7520 to 7533 (7519 and 7534 are radio pairs).
constexpr UINT kOptionChecks[14] = {7052, 7053, 7092, 7093, 7094, 7088, 7089,
                                    7090, 7091, 7095, 7096, 7097, 7111, 7112};
} // namespace

CBibSetupPageTerms::CBibSetupPageTerms() : CPropertyPage(osed::kTplSBSubject) {
    RegisterStyleEditorResources();
    ReadSettings();
}

int *CBibSetupPageTerms::Option(int index) {
    int *options[16] = {&m_refListType, &m_repeat,     &m_recycle,   &m_cntBold,   &m_cntItalic, &m_cntUnder,
                        &m_termBold,    &m_termItalic, &m_termUnder, &m_termUpper, &m_numBold,   &m_numItalic,
                        &m_numUnder,    &m_showCounts, &m_showIds,   &m_nextLine};
    return options[index];
}

void CBibSetupPageTerms::ReadSettings() {
    CBibSettings &s = CBibSettings::Get();
    m_order = s.GetInt(kSBTermOrder, m_order);
    m_before = CStyledString(s.GetString(kSBTermBefore, m_before.GetText()));
    m_after = CStyledString(s.GetString(kSBTermAfter, m_after.GetText()));
    for (int i = 0; i < 16; ++i)
        *Option(i) = s.GetInt(kSBFirstOption + static_cast<unsigned>(i), *Option(i));
}

void CBibSetupPageTerms::WriteSettings() {
    CBibSettings &s = CBibSettings::Get();
    s.WriteInt(kSBTermOrder, m_order);
    s.WriteString(kSBTermBefore, m_before.GetText());
    s.WriteString(kSBTermAfter, m_after.GetText());
    for (int i = 0; i < 16; ++i)
        s.WriteInt(kSBFirstOption + static_cast<unsigned>(i), *Option(i));
}

BOOL CBibSetupPageTerms::OnInitDialog() {
    m_beforeEdit.SubclassDlgItem(7023, this);
    m_afterEdit.SubclassDlgItem(7024, this);
    m_beforeEdit.Init(CStyleEdit::kEditorCheckFlags, 0);
    m_afterEdit.Init(CStyleEdit::kEditorCheckFlags, 0);
    return CPropertyPage::OnInitDialog();
}

void CBibSetupPageTerms::DoDataExchange(CDataExchange *pDX) {
    static const UINT kOrder[4] = {38, 39, 18, 19};
    if (pDX->m_bSaveAndValidate) {
        for (int i = 0; i < 4; ++i)
            if (IsDlgButtonChecked(kOrder[i]))
                m_order = i;
        m_refListType = IsDlgButtonChecked(7049) ? 1 : 0;
        m_nextLine = IsDlgButtonChecked(7014) ? 1 : 0;
    } else {
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(kOrder[i], i == m_order);
        CheckRadioButton(7047, 7049, m_refListType ? 7049 : 7047);
        CheckDlgButton(7110, !m_nextLine);
        CheckDlgButton(7014, m_nextLine);
    }
    DDX_StyledText(pDX, 7023, m_before, 63);
    DDX_StyledText(pDX, 7024, m_after, 63);
    for (int i = 0; i < 14; ++i)
        DDX_Check(pDX, kOptionChecks[i], *Option(i + 1));
    auto run = [](int b, int it, int u) {
        CStyleRun r;
        r.flags =
            static_cast<uint16_t>((b ? kStyleBold : 0) | (it ? kStyleItalic : 0) | (u ? kStyleUnderline : 0));
        return r;
    };
    m_countRun = run(m_cntBold, m_cntItalic, m_cntUnder);
    m_termRun = run(m_termBold, m_termItalic, m_termUnder);
    m_numberRun = run(m_numBold, m_numItalic, m_numUnder);
}

CSubjectBibliographySetupDlg::CSubjectBibliographySetupDlg(UINT captionId, CWnd *parent, UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage), m_general(osed::kTplSBGeneral, true),
      m_reference(osed::kTplSBReference) {
    RegisterStyleEditorResources();
    m_reference.m_withSortOrder = true;
    AddPage(&m_general);
    AddPage(&m_reference);
    AddPage(&m_page);
    AddPage(&m_terms);
}

std::intptr_t CSubjectBibliographySetupDlg::DoModal() {
    std::intptr_t result = CPropertySheet::DoModal();
    if (result == IDOK) {
        m_general.WriteSettings();
        m_reference.WriteSettings();
        m_page.WriteSettings();
        m_terms.WriteSettings();
    }
    return result;
}

void CSubjectBibliographySetupDlg::ToSetup(SubjectBibSetup &s) const {
    s.stylePath = m_general.m_stylePath;
    s.refsToInclude = m_general.m_refsToInclude;
    s.bibliography.m_fontName = m_general.m_fontName;
    s.bibliography.m_fontSize = m_general.m_fontSize;
    s.bibliography.m_fieldsLayout.m_showRefId = m_general.m_showRefId;
    s.bibliography.m_fieldsLayout.m_showNotes = m_general.m_showNotes;
    s.bibliography.m_fieldsLayout.m_showAbstract = m_general.m_showAbstract;
    s.bibliography.m_fieldsLayout.m_showReprint = m_general.m_showReprint;
    s.bibliography.m_fieldsLayout.m_showKeywords = m_general.m_showKeywords;
    s.bibliography.m_referenceLayout = m_reference.m_layout;
    s.bibliography.m_pageLayout.m_left = m_page.m_left;
    s.bibliography.m_pageLayout.m_right = m_page.m_right;
    s.bibliography.m_pageLayout.m_top = m_page.m_top;
    s.bibliography.m_pageLayout.m_bottom = m_page.m_bottom;
    const CBibSetupPageTerms &t = m_terms;
    s.termOrder = t.m_order;
    s.termBefore = t.m_before.GetText();
    s.termAfter = t.m_after.GetText();
    s.refListType = t.m_refListType;
    s.repeatTerms = t.m_repeat;
    s.recycleNumbers = t.m_recycle;
    s.countBold = t.m_cntBold, s.countItalic = t.m_cntItalic, s.countUnderline = t.m_cntUnder;
    s.termBold = t.m_termBold, s.termItalic = t.m_termItalic, s.termUnderline = t.m_termUnder;
    s.termUpper = t.m_termUpper;
    s.idListBold = t.m_numBold, s.idListItalic = t.m_numItalic, s.idListUnderline = t.m_numUnder;
    s.showCounts = t.m_showCounts;
    s.showIdList = t.m_showIds;
    s.idListNextLine = t.m_nextLine;
}

void CSubjectBibliographySetupDlg::FromSetup(const SubjectBibSetup &s) {
    m_general.m_stylePath = s.stylePath;
    m_general.m_refsToInclude = s.refsToInclude;
    m_general.m_fontName = s.bibliography.m_fontName;
    m_general.m_fontSize = s.bibliography.m_fontSize;
    m_reference.m_layout = s.bibliography.m_referenceLayout;
    m_terms.m_order = s.termOrder;
    m_terms.m_before = CStyledString(s.termBefore);
    m_terms.m_after = CStyledString(s.termAfter);
    m_terms.m_refListType = s.refListType;
    m_terms.m_repeat = s.repeatTerms;
    m_terms.m_recycle = s.recycleNumbers;
    m_terms.m_showCounts = s.showCounts;
    m_terms.m_showIds = s.showIdList;
    m_terms.m_nextLine = s.idListNextLine;
}
