// The filter sheet's pages for what belongs to the filter as a whole: how
// references and tags are recognised, the text-style codes, and the filter's
// name, description and file information.
//
// Contract: a page loads from the document each time it becomes active and
// writes back (when leaving, and when the document is about to be saved) only
// once the person has changed something on it; from then on it writes all its
// values at every exchange. Texts pass in visible form, as the document's
// editing interface gives them. User-interface thread.
#pragma once

#include "OstrelCharacterEdits.h"
#include "OstrelDoc.h"
#include "OstrelResourceIds.h"
#include "ui_listctrls.h"
#include "ui_propsheet.h"

// A filter sheet page over the document: the changed flag marks the document
// modified and is never cleared while the page exists.
class COstrelPropPage : public CPropertyPage {
public:
    explicit COstrelPropPage(UINT templateId) : CPropertyPage(templateId) {}
    void Attach(COstrelDoc *doc) { m_doc = doc; }
    COstrelDoc *GetDocument() const { return m_doc; }
    void SetChanged(bool changed);
    bool IsPageChanged() const { return m_changed; }
    BOOL OnSetActive() override;
    BOOL OnInitDialog() override;

protected:
    bool m_loading = false;

private:
    COstrelDoc *m_doc = nullptr;
    bool m_changed = false;
};

class CRefAndTagFormatPropPage : public COstrelPropPage {
public:
    CRefAndTagFormatPropPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void UpdateControls();
    void OnBrowse();
    CComboBox m_type;
    CSpecCharEdit m_separator, m_tagFormat;
    int m_typeIndex = 0;
    int m_blankLines = 1;
};

class CTextStylePropPage : public COstrelPropPage {
public:
    CTextStylePropPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

private:
    CSpecCharEdit m_edits[10];
};

class CServicePropPage : public COstrelPropPage {
public:
    CServicePropPage();
    void DoDataExchange(CDataExchange *pDX) override;
};

// "1.05" for version 105, "1.20" for 120.
std::string FilterVersionText(int version);
