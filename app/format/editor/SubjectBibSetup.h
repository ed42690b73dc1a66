// "Subject Bibliography Setup": pages General, Bibliography, Page and Subject over a
// SubjectBibSetup. Each page starts from its defaults and the stored settings; OK
// writes all of them to the settings (Cancel writes nothing) and fills the setup.
//
// Contract: user-interface thread.
#pragma once

#include "BibliographySetup.h"
#include "SubjectBibliography.h"

class CBibSetupPageTerms : public CPropertyPage {
    VL_DECLARE_DYNAMIC(CBibSetupPageTerms)
public:
    CBibSetupPageTerms();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void ReadSettings();
    void WriteSettings();
    // The sixteen options 7519 to 7534, in order.
    int *Option(int index);

    int m_order = 0;
    CStyledString m_before;
    CStyledString m_after = CStyledString("^p^p");
    int m_refListType = 1, m_repeat = 0, m_recycle = 1;
    int m_cntBold = 0, m_cntItalic = 0, m_cntUnder = 0;
    int m_termBold = 0, m_termItalic = 0, m_termUnder = 0, m_termUpper = 0;
    int m_numBold = 0, m_numItalic = 0, m_numUnder = 0;
    int m_showCounts = 0, m_showIds = 0, m_nextLine = 0;
    // Style runs of the count, term and number-list lines (bold, italic, underline).
    CStyleRun m_countRun, m_termRun, m_numberRun;

private:
    CStyleEdit m_beforeEdit, m_afterEdit;
};

class CSubjectBibliographySetupDlg : public CPropertySheet {
    VL_DECLARE_DYNAMIC(CSubjectBibliographySetupDlg)
public:
    explicit CSubjectBibliographySetupDlg(UINT captionId = 7001, CWnd *parent = nullptr, UINT firstPage = 0);
    std::intptr_t DoModal() override;
    // The values as the subject bibliography takes them, and back.
    void ToSetup(SubjectBibSetup &setup) const;
    void FromSetup(const SubjectBibSetup &setup);

    CBibSetupPageGeneral m_general;
    CBibSetupPageReference m_reference;
    CBibSetupPagePage m_page;
    CBibSetupPageTerms m_terms;
};
