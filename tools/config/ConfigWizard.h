// The configuration wizard without a window: its pages, their controls' states and the moves
// between them. A page left forward stays beneath the next one; coming back to it with
// "< Back" shows it as it was, while a page opened anew takes its marks from the state. A
// page stores its marks into the state only when it is left with "Next >".
#pragma once

#include "ConfigActions.h"

enum class WizardPage { Welcome, SelectComponents, WsdlAuthentication, Finish, Closed };

class ConfigWizard {
public:
    // Opens the Welcome page over `state`, which outlives the wizard.
    explicit ConfigWizard(ConfigurationState &state);

    WizardPage Page() const { return m_page; }
    const ConfigurationState &State() const { return m_state; }
    bool CancelShown() const { return m_cancelShown; }
    bool Configured() const { return m_configured; }
    // What failed in the configuration run (empty when it did not run or nothing failed).
    const ActionFailures &Failures() const { return m_failures; }

    void Next();
    void Back();
    void Cancel(); // also the Escape key; on the Finish page it closes the wizard
    void Resume();
    void Exit();

    // Welcome page.
    bool configureEnabled = false, configureChecked = false, removeChecked = false;
    // Select Components page.
    bool citationEnabled = false, citationChecked = false;
    bool webPublisherEnabled = false, webPublisherChecked = false;
    // WSDL Authentication page: true for "Enable", false for "Disable".
    bool wsdlEnable = true;

private:
    void OpenSelect();
    void Configure();

    ConfigurationState &m_state;
    WizardPage m_page = WizardPage::Welcome;
    bool m_cancelShown = false;
    bool m_configured = false;
    ActionFailures m_failures;
};
