// The configuration wizard's windows: one dialog per page over the wizard's model
// (ConfigWizard), and the cancel confirmation. A page shows the model's marks when it opens,
// hands its controls' marks to the model when it is left with "Next >", and closes after each
// move; RunConfigWizard opens whichever page the model is on next until it is closed.
// User-interface thread only.
#pragma once

#include "ConfigWizard.h"
#include "ui_dialog.h"

// Page templates (dialog ids) and the controls the wizard reads.
enum : UINT {
    kDlgWelcome = 102,
    kDlgSelectComponents = 132,
    kDlgWsdl,
    kDlgFinish,
    kDlgCancel = 137,
    kCtlConfigure = 1001,
    kCtlRemove,
    kCtlBack,
    kCtlNext,
    kCtlCancel,
    kCtlWebPublisher = 1008,
    kCtlCitation,
    kCtlResume = 1014,
    kCtlExit,
    kCtlWsdlEnable,
    kCtlWsdlDisable,
    kCtlCitationText = 1019,
    kCtlWebPublisherText,
    kCtlWebPublisherWarning,
    kCtlFinish = 1024,
    // Image resources: the program's icon and the picture at the left of every page.
    kIcoProgram = 128,
    kBmpPage = 136,
};

// The title text of a page.
UINT ConfigPageTitle(WizardPage page);

UINT ConfigPageTemplate(WizardPage page);

class CConfigPageDlg : public CDialog {
public:
    CConfigPageDlg(ConfigWizard &wizard, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnCancel() override; // Cancel and Escape: the confirmation; on Finish, the end

    // True once the page was ended by one of its own buttons (or Escape), false when the
    // window layer dismissed it (no one can answer it).
    bool Answered() const { return m_answered; }

private:
    void Next();
    void Back();
    void StoreMarks();

    ConfigWizard &m_wizard;
    bool m_answered = false;
};

// "Resume" ends it with kCtlResume, "Exit" with kCtlExit (Escape: Resume).
class CCancelConfirmDlg : public CDialog {
public:
    explicit CCancelConfirmDlg(CWnd *parent = nullptr);
    void OnCancel() override { EndDialog(kCtlResume); }
};

// Runs the pages modally until the wizard is closed. False when a page was dismissed without
// an answer (the wizard then ends as on Exit, changing nothing further).
bool RunConfigWizard(ConfigWizard &wizard);
