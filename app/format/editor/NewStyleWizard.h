// The New Output Style Wizard: builds a new style on an open style window step by
// step (title and file, kind of style, in-text citation settings, bibliography
// settings, then the generic definitions field by field) and saves it at Finish.
// The definitions are written into the window's definition edits, where the pages
// store them; the layouts go straight into the document.
//
// Contract: the document and view outlive the modal run; Cancel confirmed closes the
// new document without writing a file. User-interface thread.
#pragma once

#include <string>
#include <vector>

#include "OutputStyleView.h"
#include "ui_propsheet.h"

struct DefinitionEntry {
    int kind = 0; // 0 Add Field, 1 Free Text, 2 Done
    std::string snapshot;
    std::string freeText;
    std::string preceding;
    std::string following;
    std::string fieldLabel;
    int definition = 0; // 0 first citation, 1 subsequent citations, 2 bibliography entry
    int settingsMarker = 0;
};

class COSWizPropSheet;

class COSWizPage : public CPropertyPage {
    VL_DECLARE_DYNAMIC(COSWizPage)
public:
    explicit COSWizPage(UINT templateId) : CPropertyPage(templateId) {}
    COSWizPropSheet &Wizard() const;
    BOOL OnSetActive() override;
    BOOL OnQueryCancel() override;
};

class COSWizPropPg1 : public COSWizPage {
public:
    COSWizPropPg1();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    std::intptr_t OnWizardNext() override;
    void DefaultFileName();
    std::string m_title, m_comments, m_fileName, m_directory;
};

class COSWizPropPg2 : public COSWizPage {
public:
    COSWizPropPg2() : COSWizPage(7601) {}
    void DoDataExchange(CDataExchange *pDX) override { DDX_Radio(pDX, 7379, m_type); }
    std::intptr_t OnWizardNext() override;
    int m_type = 0; // 0 numeric, 1 author-date, 2 documentary-note
};

class COSWizPropPg3 : public COSWizPage {
public:
    COSWizPropPg3() : COSWizPage(7602) {}
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange *pDX) override;
    std::intptr_t OnWizardNext() override;
    std::intptr_t OnWizardBack() override;
    bool m_firstTime = true;
    std::string m_left, m_right, m_separator, m_rangeSeparator;
    int m_ranges = 0, m_superscript = 1;
};

// Pages 4 (author-date) and 5 (documentary-note): delimiters in the document.
class COSWizDelimiterPage : public COSWizPage {
public:
    COSWizDelimiterPage(UINT tpl, UINT first, bool withOrder);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange *pDX) override;
    std::intptr_t OnWizardNext() override;
    std::intptr_t OnWizardBack() override;
    bool m_firstTime = true;

private:
    UINT m_firstId;
    bool m_withOrder;
    CStyleEdit m_edits[3];
};

class COSWizPropPg6 : public COSWizPage {
public:
    COSWizPropPg6() : COSWizPage(7614) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange *pDX) override;
    std::intptr_t OnWizardNext() override;
    std::intptr_t OnWizardBack() override;

private:
    CStyleEdit m_title, m_prefix, m_suffix;
};

class COSWizPropPg7 : public COSWizPage {
public:
    COSWizPropPg7();
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange *pDX) override;
    std::intptr_t OnWizardNext() override;
    std::intptr_t OnWizardBack() override;
    void FillFieldList();
    std::intptr_t AskBibliography();

    int m_includeBibliography = 1;
    int m_lastListed = -1;
    int m_sameFormat = 0;
    int m_current = 0;
    bool m_comingBack = false;
    std::string m_reselect;
    std::string m_selectedLabel;
    int m_choice = 0;
    bool m_filled = false;
};

class COSWizPropPg8 : public COSWizPage {
public:
    COSWizPropPg8() : COSWizPage(7616) {}
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange *pDX) override;
    std::intptr_t OnWizardNext() override;
    std::intptr_t OnWizardBack() override;
    std::string m_preceding, m_following;
};

class COSWizPropPg9 : public COSWizPage {
public:
    COSWizPropPg9() : COSWizPage(7617) {}
    void DoDataExchange(CDataExchange *pDX) override { DDX_Text(pDX, 7413, m_freeText); }
    std::intptr_t OnWizardNext() override;
    std::intptr_t OnWizardBack() override;
    std::string m_freeText;
};

class COSWizPropPgB : public COSWizPage {
public:
    COSWizPropPgB() : COSWizPage(7068) {}
    BOOL OnSetActive() override;
    std::intptr_t OnWizardBack() override;
    BOOL OnWizardFinish() override;
    bool m_copied = false;
};

class COSWizPropSheet : public CPropertySheet {
    VL_DECLARE_DYNAMIC(COSWizPropSheet)
public:
    explicit COSWizPropSheet(CWnd *parent = nullptr);

    std::string GetCurrentDefinitionText() const;
    void ShowDefinition(const std::string &text, bool superscript, bool toFirstCitation);
    void AppendField(const std::string &preceding, const std::string &label, const std::string &following,
                     bool superscript, bool citationNumberMode);
    void AppendFreeText(const std::string &text);
    void SetDefinitionText(const std::string &text);
    std::string &DefinitionText(int which);
    // A step forward: adds a history entry holding the definition and its text as
    // they stand, for the caller to fill in with what the step adds.
    DefinitionEntry &PushEntry();
    // Back from a step: takes the last entry off the history (false when there is
    // none) and marks the Definition Entry page as being come back to.
    bool PopEntry(DefinitionEntry &out);
    // Puts the definition, its text, the choice and the field back as before the step.
    void Retrace(const DefinitionEntry &entry);
    int StyleType() const { return m_pg2.m_type; }

    COSWizPropPg1 m_pg1;
    COSWizPropPg2 m_pg2;
    COSWizPropPg3 m_pg3;
    COSWizDelimiterPage m_pg4;
    COSWizDelimiterPage m_pg5;
    COSWizPropPg6 m_pg6;
    COSWizPropPg7 m_pg7;
    COSWizPropPg8 m_pg8;
    COSWizPropPg9 m_pg9;
    COSWizPage m_pgA;
    COSWizPropPgB m_pgB;

    std::string m_firstShown;
    std::vector<DefinitionEntry> m_history;
    std::string m_bibText, m_firstText, m_subsequentText;
    COutputStyleDoc *m_doc = nullptr;
    COutputStyleView *m_view = nullptr;
};

// The New Output Style command: asks whether to use the wizard; Yes opens a new style
// window and runs the wizard on it, No opens a new empty style window.
void NewOutputStyle();
// The Open Output Style command: a style file chosen in the styles folder opens in its
// window.
void OpenOutputStyleCommand();
// Runs the wizard on an open new style; the result of the sheet.
std::intptr_t RunNewStyleWizard(COutputStyleDoc &doc, COutputStyleView &view);
