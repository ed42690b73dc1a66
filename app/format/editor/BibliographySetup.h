// The bibliography setup sheet: page General (font, output style, references to
// include, destination, optional fields), Bibliography (reference layout) and Page
// (margins and page numbers). Values start from their defaults, are read from the
// per-user settings when the pages are built and are written back on OK only: Cancel
// leaves the settings untouched. The start number's character style is kept too.
//
// Contract: user-interface thread.
#pragma once

#include <string>

#include "CStyleEdit.h"
#include "OSLayoutRecords.h"
#include "ui_propsheet.h"

class CBibSetupPageGeneral : public CPropertyPage {
    VL_DECLARE_DYNAMIC(CBibSetupPageGeneral)
public:
    CBibSetupPageGeneral(UINT templateId = 7402, bool subject = false);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    void ReadSettings();
    void WriteSettings();
    // Loads the reference layout of the style at m_stylePath into `layout`.
    bool LoadStyleLayout(OSReferenceLayout &layout);

    std::string m_fontName = "Times New Roman";
    int m_fontSize = 10;
    std::string m_stylePath;
    int m_refsToInclude = 0;
    int m_destination = 2;
    int m_showRefId = 1, m_showNotes = 1, m_showAbstract = 1, m_showReprint = 1, m_showKeywords = 1;

protected:
    void OnBrowse();
    void OnStyleChosen();
    bool m_subject;
};

class CBibSetupPageReference : public CPropertyPage {
    VL_DECLARE_DYNAMIC(CBibSetupPageReference)
public:
    explicit CBibSetupPageReference(UINT templateId = 7403);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void ReadSettings();
    void WriteSettings();

    OSReferenceLayout m_layout;
    bool m_withSortOrder = false;
    // Whether the layout came from the settings (a bibliography was set up before); a
    // sheet without one starts from the chosen style's layout.
    bool m_hasStoredLayout = false;

private:
    CStyleEdit m_title, m_first, m_prefix, m_suffix;
};

class CBibSetupPagePage : public CPropertyPage {
    VL_DECLARE_DYNAMIC(CBibSetupPagePage)
public:
    CBibSetupPagePage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void ReadSettings();
    void WriteSettings();

    int m_left = 1800, m_right = 1800, m_top = 1440, m_bottom = 1440;
    int m_numberPages = 1, m_firstPageNumber = 1, m_suppressFirst = 1, m_alignment = 1, m_location = 1;
};

class CBibliographySetupDlg : public CPropertySheet {
    VL_DECLARE_DYNAMIC(CBibliographySetupDlg)
public:
    explicit CBibliographySetupDlg(UINT captionId = 7000, CWnd *parent = nullptr, UINT firstPage = 0);
    std::intptr_t DoModal() override;

    CBibSetupPageGeneral m_general;
    CBibSetupPageReference m_reference;
    CBibSetupPagePage m_page;
};

// The general page of the sheet that owns `page` (null when none).
CBibSetupPageGeneral *FindGeneralPage(CPropertyPage *page);
