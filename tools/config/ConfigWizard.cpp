/*
 * Holds the wizard's moves apart from its windows: the moves switch m_page, and the public marks
 * are what a window shows and fills in. Next carries the marks into the state, and Configure alone
 * starts the configuration, on the way to Finish. Nothing leads back from Finish, so one wizard
 * configures at most once. While the confirmation is up, Next and Back do nothing.
 */
#include "ConfigWizard.h"

ConfigWizard::ConfigWizard(ConfigurationState &state) : m_state(state) {
    configureEnabled = configureChecked = m_state.IsProductInstalled();
    removeChecked = !configureChecked;
}

// Takes the marks from the state, and only for what can be configured now. Back does not come
// through here, which is why it shows the page as it was left.
void ConfigWizard::OpenSelect() {
    m_page = WizardPage::SelectComponents;
    citationEnabled = m_state.IsAddinConfigurable() && NoWordProcessor().CitationManagerHostInstalled();
    citationChecked = citationEnabled && m_state.defaultCitationManager;
    webPublisherEnabled = m_state.IsWebPublisherConfigurable();
    webPublisherChecked = webPublisherEnabled && m_state.configureWebPublisher;
}

void ConfigWizard::Configure() {
    // m_configured tells that the run took place, not that it succeeded: Finish follows either
    // way, and m_failures holds what went wrong.
    RunConfiguration(m_state, &m_failures);
    m_configured = true;
    m_page = WizardPage::Finish;
}

void ConfigWizard::Next() {
    if (m_cancelShown)
        return;
    switch (m_page) {
    case WizardPage::Welcome:
        // With Configure marked but disabled and Remove unmarked, neither branch is taken and the
        // page stays.
        if (configureChecked && configureEnabled) {
            OpenSelect();
        } else if (removeChecked) {
            m_state.remove = true;
            Configure();
        }
        break;
    case WizardPage::SelectComponents:
        m_state.defaultCitationManager = citationEnabled && citationChecked;
        m_state.configureWebPublisher = webPublisherEnabled && webPublisherChecked;
        if (m_state.configureWebPublisher) {
            m_page = WizardPage::WsdlAuthentication;
            wsdlEnable = m_state.wsdlAuthentication;
        } else {
            Configure();
        }
        break;
    case WizardPage::WsdlAuthentication:
        m_state.wsdlAuthentication = wsdlEnable;
        Configure();
        break;
    case WizardPage::Finish:
        m_page = WizardPage::Closed;
        break;
    case WizardPage::Closed:
        break;
    }
}

void ConfigWizard::Back() {
    if (m_cancelShown)
        return;
    if (m_page == WizardPage::SelectComponents)
        m_page = WizardPage::Welcome;
    else if (m_page == WizardPage::WsdlAuthentication)
        m_page = WizardPage::SelectComponents;
}

void ConfigWizard::Cancel() {
    if (m_page == WizardPage::Finish)
        m_page = WizardPage::Closed;
    else if (m_page != WizardPage::Closed)
        m_cancelShown = true;
}

void ConfigWizard::Resume() { m_cancelShown = false; }

void ConfigWizard::Exit() {
    if (!m_cancelShown)
        return;
    m_cancelShown = false;
    m_page = WizardPage::Closed;
}
