/*
 * Builds the wizard's dialogs in memory and runs them one at a time over a ConfigWizard.
 * RunConfigWizard makes a new dialog for the page the model is on; its constructor registers the
 * templates and picks one, and OnInitDialog copies the model's marks into the controls. A button
 * moves the model first and ends the dialog after, so the loop finds the next page in the model.
 * The end code of a page does not say where to go.
 */
#include "ConfigPages.h"

#include "ConfigImages.h"
#include "ui_dlgtemplate.h"
#include "ui_picture.h"
#include "ui_print.h"

namespace {

constexpr char kCaption[] = "Vellicor Configuration";

// Back is added even where it cannot be used and is then only disabled, as on Welcome, so the row
// of buttons stays the same. The Finish page does not call this and puts its own button where
// Cancel stands here.
void AddButtons(UiDlgTemplate &t, bool backEnabled) {
    t.Add(UiControlKind::PushButton, kCtlBack, "< &Back", 149, 201, 50, 14,
          WS_TABSTOP | (backEnabled ? 0 : WS_DISABLED))
        .Add(UiControlKind::DefPushButton, kCtlNext, "&Next >", 201, 201, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kCtlCancel, "Cancel", 269, 201, 50, 14, WS_TABSTOP);
}

UiDlgTemplate Page(UINT id, const std::string &caption, int cx, int cy) {
    UiDlgTemplate t{
        .id = id, .caption = caption, .cx = cx, .cy = cy, .fontFace = "MS Shell Dlg", .fontSize = 8};
    // The picture ends at y = 193, where the one-unit line starts, with the buttons below at 201.
    // It takes 109 units in width, so a page's own controls start at x = 121 or further right.
    t.Add(UiControlKind::Picture, 0, UiImageResourceSource(kBmpPage), 0, 0, 109, 193, SS_SUNKEN)
        .Add(UiControlKind::Static, 1007, "", 0, 193, 331, 1, 0); // the separating line
    return t;
}

// Registers both images and the five templates in one pass. Finding the Welcome template stands
// for the whole set and skips the rest, so a new template or image belongs in this same pass.
void RegisterTemplates() {
    auto &templates = UiDialogTemplates::Instance();
    if (templates.Find(kDlgWelcome))
        return;
    UiRegisterBitmap(kIcoProgram, std::string(ConfigImageIcon()));
    UiRegisterBitmap(kBmpPage, std::string(ConfigImagePage()));
    UiDlgTemplate welcome = Page(kDlgWelcome, kCaption, 331, 222);
    // The title id 1011 is repeated in kPageIds, through which OnInitDialog finds the title to set
    // its font. The same holds for 1018, 1022 and 1023 on the other pages.
    welcome
        .Add(UiControlKind::Static, 1011, "Welcome to the Vellicor \nConfiguration Utility", 121, 16, 197, 27)
        .Add(UiControlKind::Static, 1012,
             "You can use this utility to configure the default citation manager for Microsoft Word 2007, "
             "and Vellicor Web Publisher\xAE for the current user.",
             121, 46, 204, 34)
        .Add(UiControlKind::Static, 1013,
             "Please click the Next button to continue.  You can click the Cancel button at any time to quit "
             "this utility.",
             121, 87, 197, 27)
        .Add(UiControlKind::GroupBox, 0, "What would you like to do?", 121, 124, 199, 48)
        .Add(UiControlKind::RadioButton, kCtlConfigure, "&Configure Vellicor components for me.", 129, 140,
             174, 10, WS_TABSTOP | WS_GROUP)
        .Add(UiControlKind::RadioButton, kCtlRemove, "&Remove all Vellicor components for me.", 129, 155, 178,
             10);
    AddButtons(welcome, false);
    templates.Register(std::move(welcome));

    UiDlgTemplate select = Page(kDlgSelectComponents, std::string(" ") + kCaption, 330, 223);
    select.Add(UiControlKind::Static, 1018, "Select Components", 121, 18, 197, 18)
        .Add(UiControlKind::CheckBox, kCtlCitation, " Use Vellicor as default citation manager", 122, 43, 199,
             10, WS_TABSTOP)
        .Add(UiControlKind::Static, kCtlCitationText,
             "Choose this option to suppress the Citations and Bibliography group of Word 2007's Reference "
             "tab.",
             134, 57, 187, 25)
        .Add(UiControlKind::CheckBox, kCtlWebPublisher, " Configure Vellicor Web Publisher settings", 122, 94,
             190, 10, WS_TABSTOP)
        .Add(UiControlKind::Static, kCtlWebPublisherText,
             "Choose this option to initialize or reset the directories and necessary configuration files to "
             "start the Apache server for Vellicor Web Publisher.",
             134, 108, 183, 30)
        .Add(UiControlKind::Static, kCtlWebPublisherWarning, "WARNING: The current settings will be lost.",
             134, 139, 184, 16);
    AddButtons(select, true);
    templates.Register(std::move(select));

    UiDlgTemplate wsdl = Page(kDlgWsdl, kCaption, 330, 220);
    wsdl.Add(UiControlKind::Static, 1022, "WSDL Authentication", 121, 17, 197, 15)
        .Add(UiControlKind::Static, 0,
             "WSDL (Web Service Description Language) Authentication is installed with Vellicor Web "
             "Publisher. It "
             "is enable by default, which only permits Soap Services queries to the Web Publisher web server "
             "from "
             "the local host machine.",
             121, 39, 203, 37)
        .Add(UiControlKind::Static, 0,
             "NOTE: Disabling WSDL Authentication allows anyone with access to query the Web Publisher web "
             "server. ",
             121, 80, 202, 20)
        .Add(UiControlKind::Static, 0,
             "If you choose to disable WSDL Authentication, you can enable Web Publisher Authentication in "
             "the Web "
             "Publisher Configure settings to limit access.  Web Publisher Authentication applies to all "
             "queries "
             "to Web Server excluding the local computer.",
             121, 105, 203, 37)
        .Add(UiControlKind::GroupBox, 0, "I want to", 121, 142, 197, 40)
        .Add(UiControlKind::RadioButton, kCtlWsdlEnable, " Enable WSDL Authentication", 144, 154, 122, 10,
             WS_TABSTOP | WS_GROUP)
        .Add(UiControlKind::RadioButton, kCtlWsdlDisable, " Disable WSDL Authentication", 144, 167, 110, 10);
    AddButtons(wsdl, true);
    templates.Register(std::move(wsdl));

    UiDlgTemplate finish = Page(kDlgFinish, kCaption, 331, 222);
    // Back and Next are left out because the configuration has already run by now, and
    // ConfigWizard::Back ignores this page.
    finish.Add(UiControlKind::Static, 1023, "Vellicor Configuration has been Completed.", 121, 18, 197, 24)
        .Add(UiControlKind::Static, 0, "Click Finish button to quit this utility.", 121, 57, 190, 31)
        .Add(UiControlKind::DefPushButton, kCtlFinish, "&Finish", 269, 201, 50, 14, WS_TABSTOP);
    templates.Register(std::move(finish));

    UiDlgTemplate cancel;
    cancel.id = kDlgCancel;
    cancel.caption = kCaption;
    cancel.cx = 206, cancel.cy = 113;
    cancel.fontFace = "MS Shell Dlg";
    cancel
        .Add(UiControlKind::Static, 0,
             "Vellicor Configuration is not complete.  No change will be applied to your system if you quit "
             "this utility now.",
             11, 12, 174, 24)
        .Add(UiControlKind::Static, 0,
             "You may launch this utility at a later time to complete Vellicor Configuration.", 11, 45, 176,
             24)
        .Add(UiControlKind::Static, 0, "To continue, click Resume.  To quit this utility, click Exit.", 11,
             70, 183, 13)
        .Add(UiControlKind::DefPushButton, kCtlResume, "&Resume", 40, 91, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kCtlExit, "E&xit", 107, 91, 50, 14, WS_TABSTOP);
    templates.Register(std::move(cancel));
}

} // namespace

namespace {

// Each page of the wizard: its dialog template and the control of its title text.
struct PageIds {
    WizardPage page;
    UINT templateId;
    UINT titleId;
};
// Closed has no row, so FindPage gives null for it and both lookups by page answer 0.
constexpr PageIds kPageIds[] = {
    {WizardPage::Welcome, kDlgWelcome, 1011},
    {WizardPage::SelectComponents, kDlgSelectComponents, 1018},
    {WizardPage::WsdlAuthentication, kDlgWsdl, 1022},
    {WizardPage::Finish, kDlgFinish, 1023},
};

const PageIds *FindPage(WizardPage page) {
    for (const PageIds &p : kPageIds)
        if (p.page == page)
            return &p;
    return nullptr;
}

} // namespace

UINT ConfigPageTemplate(WizardPage page) {
    RegisterTemplates();
    const PageIds *p = FindPage(page);
    return p ? p->templateId : 0;
}

// The template follows the model's page at construction, and the other methods ask the model
// again, so the model must not move between making the dialog and opening it. The commands of all
// pages are mapped for each one; a mapping whose button the template lacks stays idle.
CConfigPageDlg::CConfigPageDlg(ConfigWizard &wizard, CWnd *parent)
    : CDialog(ConfigPageTemplate(wizard.Page()), parent), m_wizard(wizard) {
    MapCommand(kCtlNext, [this] { Next(); });
    MapCommand(kCtlBack, [this] { Back(); });
    MapCommand(kCtlCancel, [this] { OnCancel(); });
    // Finish has no marks to store, so this goes straight to the model, which moves to Closed and
    // so ends the loop.
    MapCommand(kCtlFinish, [this] {
        m_answered = true;
        m_wizard.Next();
        EndDialog(IDOK);
    });
}

UINT ConfigPageTitle(WizardPage page) {
    const PageIds *p = FindPage(page);
    return p ? p->titleId : 0;
}

BOOL CConfigPageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(UiImageResourceSource(kIcoProgram), TRUE);
    SetIcon(UiImageResourceSource(kIcoProgram), FALSE);
    if (CWnd *title = GetDlgItem(ConfigPageTitle(m_wizard.Page())))
        title->SetFont(m_wizard.State().titleFont);
    const auto enable = [this](UINT id, bool on) {
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    switch (m_wizard.Page()) {
    case WizardPage::Welcome:
        enable(kCtlConfigure, m_wizard.configureEnabled);
        // CheckRadioButton takes a range of ids, here 1001 to 1002, so the two must stay
        // neighbours. Remove gets the mark whenever configureChecked is false, whatever
        // removeChecked holds.
        CheckRadioButton(kCtlConfigure, kCtlRemove, m_wizard.configureChecked ? kCtlConfigure : kCtlRemove);
        break;
    case WizardPage::SelectComponents:
        for (UINT id : {kCtlCitation, kCtlCitationText})
            enable(id, m_wizard.citationEnabled);
        for (UINT id : {kCtlWebPublisher, kCtlWebPublisherText, kCtlWebPublisherWarning})
            enable(id, m_wizard.webPublisherEnabled);
        CheckDlgButton(kCtlCitation, m_wizard.citationChecked ? 1 : 0);
        CheckDlgButton(kCtlWebPublisher, m_wizard.webPublisherChecked ? 1 : 0);
        break;
    case WizardPage::WsdlAuthentication:
        CheckRadioButton(kCtlWsdlEnable, kCtlWsdlDisable,
                         m_wizard.wsdlEnable ? kCtlWsdlEnable : kCtlWsdlDisable);
        break;
    default:
        break;
    }
    return TRUE;
}

// Reads the controls of the page the model is on, so it has to run before the model moves.
// Afterwards the switch would pick another page and ask for controls this dialog does not have.
void CConfigPageDlg::StoreMarks() {
    switch (m_wizard.Page()) {
    case WizardPage::Welcome:
        m_wizard.configureChecked = IsDlgButtonChecked(kCtlConfigure) != 0;
        m_wizard.removeChecked = IsDlgButtonChecked(kCtlRemove) != 0;
        break;
    case WizardPage::SelectComponents:
        m_wizard.citationChecked = IsDlgButtonChecked(kCtlCitation) != 0;
        m_wizard.webPublisherChecked = IsDlgButtonChecked(kCtlWebPublisher) != 0;
        break;
    case WizardPage::WsdlAuthentication:
        m_wizard.wsdlEnable = IsDlgButtonChecked(kCtlWsdlEnable) != 0;
        break;
    default:
        break;
    }
}

// The marks go in before the move because ConfigWizard::Next decides by them: on Welcome, Remove
// leads to Finish and Configure to Select Components. The move may run the whole configuration,
// and EndDialog is reached only when that returns. If the model stays on its page, the loop opens
// that page again.
void CConfigPageDlg::Next() {
    m_answered = true;
    StoreMarks();
    m_wizard.Next();
    EndDialog(IDOK);
}

// Leaves out StoreMarks, so marks changed on this page are dropped.
void CConfigPageDlg::Back() {
    m_answered = true;
    m_wizard.Back();
    EndDialog(IDCANCEL);
}

// The model decides whether to ask: on Finish, Cancel() closes it at once and no confirmation
// comes up. After Resume the page is unchanged and EndDialog is not called, so the dialog stays
// open with the marks the user has set.
void CConfigPageDlg::OnCancel() {
    m_wizard.Cancel();
    if (m_wizard.CancelShown()) {
        CCancelConfirmDlg confirm(this);
        // Any result but kCtlExit counts as Resume, so the wizard closes only on a clear answer.
        if (confirm.DoModal() == kCtlExit)
            m_wizard.Exit();
        else
            m_wizard.Resume();
    }
    if (m_wizard.Page() == WizardPage::Closed) {
        m_answered = true;
        EndDialog(IDCANCEL);
    }
}

// The comma expression registers the templates before the base class gets the id; the
// constructor's body runs only after the base class is initialised.
CCancelConfirmDlg::CCancelConfirmDlg(CWnd *parent) : CDialog((RegisterTemplates(), kDlgCancel), parent) {
    MapCommand(kCtlResume, [this] { EndDialog(kCtlResume); });
    MapCommand(kCtlExit, [this] { EndDialog(kCtlExit); });
}

// Each turn makes a new dialog, as the model may be on another page by then. Returning false
// leaves the model's page as it is, so Page() need not be Closed afterwards.
bool RunConfigWizard(ConfigWizard &wizard) {
    while (wizard.Page() != WizardPage::Closed) {
        CConfigPageDlg page(wizard);
        // A page the layer ended on its own would open again at once, for ever.
        if (page.DoModal() < 0 || !page.Answered())
            return false;
    }
    return true;
}
