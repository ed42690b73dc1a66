// "In-Text Citation Settings": the citation layout and the ambiguous-citation rules of
// the style document. Both pages edit copies of the document's records and write them
// back only when the sheet is confirmed (OK or Apply), so Cancel leaves the style as
// it was.
//
// Contract: the owner window lies inside an output style view. User-interface thread.
#pragma once

#include "COutputStyleDoc.h"
#include "CStyleEdit.h"
#include "ui_propsheet.h"

class CITSettingsPages : public CPropertyPage {
    VL_DECLARE_DYNAMIC(CITSettingsPages)
public:
    CITSettingsPages(UINT templateId, COutputStyleDoc &doc) : CPropertyPage(templateId), m_doc(doc) {}
    BOOL OnApply() override;
    void OnOK() override;
    int m_changed = 0;

protected:
    virtual void WriteToDocument() = 0;
    void Changed();
    COutputStyleDoc &m_doc;
};

class CCitationSettingsPage : public CITSettingsPages {
    VL_DECLARE_DYNAMIC(CCitationSettingsPage)
public:
    explicit CCitationSettingsPage(COutputStyleDoc &doc);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange *pDX) override;
    OSCitationLayout m_layout;
    OSCitationLayoutEx m_layoutEx;

protected:
    void WriteToDocument() override;

private:
    CStyleEdit m_edits[5];
};

class CAmbiguousCitationsPage : public CITSettingsPages {
    VL_DECLARE_DYNAMIC(CAmbiguousCitationsPage)
public:
    explicit CAmbiguousCitationsPage(COutputStyleDoc &doc);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    OSCitationLayoutEx m_layoutEx;

protected:
    void WriteToDocument() override;
    void UpdateEnabling();
};

class CITSettingsPropSheet : public CPropertySheet {
    VL_DECLARE_DYNAMIC(CITSettingsPropSheet)
public:
    CITSettingsPropSheet(COutputStyleDoc &doc, CWnd *owner);
    CCitationSettingsPage m_citation;
    CAmbiguousCitationsPage m_ambiguous;

protected:
    void OnSysCommand(UINT id, LPARAM lParam) override;
};
