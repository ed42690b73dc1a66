// The new-filter wizard's answers and checks: where the filter goes, its name,
// whether its text holds ANSI characters, what separates references and what the
// tags look like. Each step checks its answer, says what is wrong through the
// prompt provider and refuses (the wizard stays on that step); the answers build a
// filter of its own (one database, one reference type, one common tag), which the
// application saves after Finish.
//
// Ownership: the wizard owns its filter document until Take hands it over.
// User-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OstrelCharacterEdits.h"
#include "OstrelDoc.h"
#include "OstrelResourceIds.h"
#include "ui_propsheet.h"

class CNewServiceWizard {
public:
    enum Separator { kBlankLines = 0, kTag = 1, kMarker = 2 };

    CNewServiceWizard();
    ~CNewServiceWizard();

    // Step 1. `typed` is false for a path chosen in the file dialog, which has
    // already asked about replacing; a typed name is made a full path, gets
    // ".cap" when it has no extension and must lie in an existing folder.
    bool SetFilePath(const std::string &name, bool typed);
    // Step 2: the filter's name (required) and description.
    bool SetName(const std::string &name, const std::string &description);
    // Step 3.
    void SetContainsAnsi(bool ansi);
    // Step 4: blank lines (1 to 9), or a tag or marker text at the start or end.
    bool SetSeparator(Separator kind, int blankLines, const std::string &text, bool atStart);
    // Step 5: the tag format for tagged text; untagged text leaves it empty.
    void SetTagFormat(bool tagged, const std::string &text);

    const std::string &Path() const { return m_path; }
    COstrelCapDoc &Model() { return *m_model; }

private:
    std::unique_ptr<COstrelCapDoc> m_model;
    std::string m_path;
};

// The wizard's five pages over one CNewServiceWizard: each page checks its answer
// when it is left (Next or Back) and stays while the answer is wrong.
class CNewServiceWizardSheet;

class CNewServiceWizardPage : public CPropertyPage {
public:
    explicit CNewServiceWizardPage(UINT templateId);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;

protected:
    CNewServiceWizard &Wizard() const;
    // Checks the page's answer and hands it to the wizard; false keeps the page.
    virtual bool Save() = 0;
    virtual void UpdateControls() {}
};

class CNewServiceWizardSheet : public CPropertySheet {
    VL_DECLARE_DYNAMIC(CNewServiceWizardSheet)
public:
    explicit CNewServiceWizardSheet(CNewServiceWizard &wizard, CWnd *parent = nullptr);
    ~CNewServiceWizardSheet() override;
    CNewServiceWizard &Wizard() { return m_wizard; }

private:
    CNewServiceWizard &m_wizard;
    std::vector<std::unique_ptr<CNewServiceWizardPage>> m_pages;
};

// Runs the wizard modally: true after Finish.
bool RunNewFilterWizard(CNewServiceWizard &wizard, CWnd *parent);
