// The new-filter wizard's pages: where the filter goes, its name, its character
// set, what separates references and what the tags look like.
#include "NewFilterWizard.h"
#include "OstrelPageTemplate.h"
#include "OstrelPreviewEdit.h"
#include "OstrelStrings.h"
#include "ui_context.h"
#include "ui_dlgtemplate.h"
#include "ui_prompt.h"

// Leads the user through five pages and collects the answers in a CNewServiceWizard owned by the
// caller. The sheet owns the pages, and each page reaches the answers through its sheet. A page
// hands over its input in Save, which runs when the page is left in either direction and again on
// Finish; a false result keeps the user there. The dialog templates are registered together when
// the first page is constructed. RunNewFilterWizard succeeds only if the sheet was closed with
// Finish.
VL_IMPLEMENT_DYNAMIC(CNewServiceWizardSheet, CPropertySheet)

namespace {

UiDlgTemplate WizardTemplate(UINT id, int step) {
    // Step 2 is titled "New Import Filter (2 of 5)". The total is fixed text, so it has to change
    // along with the pages added in the sheet's constructor.
    return ChildPageTemplate(id, "New Import Filter (" + std::to_string(step) + " of 5)", 300, 160);
}

void YesNo(UiDlgTemplate &t, int y) {
    // WS_GROUP on Yes alone makes the two buttons one group, so the arrow keys move between them.
    // With y at 78, Yes sits at 78 and No at 92.
    t.Add(UiControlKind::RadioButton, kCtlWizardYes, "&Yes", 14, y, 60, 10, WS_TABSTOP | WS_GROUP);
    t.Add(UiControlKind::RadioButton, kCtlWizardNo, "N&o", 14, y + 14, 60, 10);
}

void RegisterWizardTemplates() {
    // All five templates are registered in one go, so finding the first means the others are there
    // too.
    if (UiDialogTemplates::Instance().Find(kDlgWizardFile))
        return;
    UiDlgTemplate file = WizardTemplate(kDlgWizardFile, 1);
    file.Add(
        UiControlKind::Static, 0,
        "Specify the full path and name of the Import Filter file.\n\nWe recommend that you save the Import "
        "Filter in the Import folder located within your Vellicor program folder.",
        7, 7, 286, 40);
    file.Add(UiControlKind::Static, 0,
             "Use the browse button to the right of the file name to locate your Vellicor program and Import "
             "folders.",
             7, 50, 286, 20);
    file.Add(UiControlKind::Static, 0, "&File name:", 7, 78, 50, 8);
    file.Add(UiControlKind::Edit, kCtlWizardFile, "", 60, 76, 210, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    file.Add(UiControlKind::PushButton, kCtlWizardBrowse, "&...", 274, 76, 20, 13, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(file));

    UiDlgTemplate name = WizardTemplate(kDlgWizardName, 2);
    name.Add(UiControlKind::Static, 0, "Specify the name of the service.", 7, 7, 286, 8);
    name.Add(UiControlKind::Static, 0, "&Service name:", 7, 26, 90, 8);
    name.Add(UiControlKind::Edit, kCtlWizardName, "", 100, 24, 190, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    name.Add(UiControlKind::Static, 0, "&Description (optional):", 7, 44, 90, 8);
    name.Add(UiControlKind::Edit, kCtlWizardDescription, "", 100, 42, 190, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    UiDialogTemplates::Instance().Register(std::move(name));

    UiDlgTemplate ansi = WizardTemplate(kDlgWizardAnsi, 3);
    ansi.Add(
        UiControlKind::Static, 0,
        "The next few questions relate to the format of the references in the text file output by the "
        "database service.  It may be helpful if you have either a print out of the text file, or a way to "
        "view the text file in a text editor.",
        7, 7, 286, 40);
    ansi.Add(UiControlKind::Static, 0,
             "Does the text file contain ANSI characters?  The ANSI character set includes non-English and "
             "diacritical characters.",
             7, 52, 286, 20);
    // The tag format page uses the same two ids. They do not clash because each page is a dialog
    // of its own, and the same holds for the Insert button's id.
    YesNo(ansi, 78);
    UiDialogTemplates::Instance().Register(std::move(ansi));

    UiDlgTemplate sep = WizardTemplate(kDlgWizardSeparator, 4);
    sep.Add(UiControlKind::GroupBox, 0, "What separates one reference from the next in the text file?", 7, 7,
            286, 54);
    // This starts the group of three separator choices; the next WS_GROUP, on the
    // start-of-reference button, begins the second group, so each group keeps its own selection.
    sep.Add(UiControlKind::RadioButton, kCtlWizardBlankLines, "Blank &line(s)", 14, 19, 200, 10,
            WS_TABSTOP | WS_GROUP);
    sep.Add(UiControlKind::RadioButton, kCtlWizardTag, "&Tag   (Example:  \"UI\", \"AN\", or \"ID\")", 14, 32,
            250, 10);
    sep.Add(UiControlKind::RadioButton, kCtlWizardMarker,
            "&Reference marker   (Example:  \"Record 1 of 10\")", 14, 45, 250, 10);
    sep.Add(UiControlKind::Static, kCtlWizardBlankLabel, "Number of blan&k lines:", 7, 68, 100, 8);
    // ES_NUMBER keeps letters out while typing but still allows an empty field, which the page's
    // Save has to handle.
    sep.Add(UiControlKind::Edit, kCtlWizardBlankCount, "", 110, 66, 30, 13, WS_TABSTOP | ES_NUMBER);
    sep.Add(UiControlKind::Static, kCtlWizardMarkerLabel, "Tag/Reference &marker:", 7, 86, 100, 8);
    sep.Add(UiControlKind::Edit, kCtlWizardMarkerText, "", 110, 84, 160, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    sep.Add(UiControlKind::PushButton, kCtlWizardInsert, "", 274, 84, 14, 13, WS_TABSTOP);
    sep.Add(UiControlKind::GroupBox, kCtlWizardPositionGroup,
            "Where does this separator appear in the reference?", 7, 102, 286, 40);
    sep.Add(UiControlKind::RadioButton, kCtlWizardAtStart, "Be&ginning of the reference", 14, 114, 200, 10,
            WS_TABSTOP | WS_GROUP);
    sep.Add(UiControlKind::RadioButton, kCtlWizardAtEnd, "&End of the reference", 14, 127, 200, 10);
    UiDialogTemplates::Instance().Register(std::move(sep));

    UiDlgTemplate tags = WizardTemplate(kDlgWizardTagFormat, 5);
    tags.Add(
        UiControlKind::Static, 0,
        "Are the fields in the reference tagged?  Tags can consist of two to three letters and/or numbers "
        "followed by punctuation, or of a complete word preceded by a carriage return.  Use the selection "
        "list button to select the appropriate codes for your data service.",
        7, 7, 286, 40);
    YesNo(tags, 50);
    tags.Add(UiControlKind::Static, kCtlWizardFormatLabel, "&Tag format:", 7, 84, 60, 8);
    tags.Add(UiControlKind::Edit, kCtlWizardFormat, "", 70, 82, 200, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    tags.Add(UiControlKind::PushButton, kCtlWizardInsert, "", 274, 82, 14, 13, WS_TABSTOP);
    // In the samples \xB7 shows a space and \xB6 a carriage return, so the first one reads as two
    // letters, two spaces, a hyphen and a space.
    tags.Add(
        UiControlKind::Static, 1141,
        "Examples:  \\u\\u\xB7\xB7-\xB7  (\"UI  - \")      \xB6\\u\\a\\a  (\"Author\" on a line of its own)",
        7, 102, 286, 20);
    UiDialogTemplates::Instance().Register(std::move(tags));
}

void Enable(CDialog &page, std::initializer_list<UINT> ids, bool on) {
    // An id without a control on the page is skipped.
    for (UINT id : ids)
        if (CWnd *w = page.GetDlgItem(id))
            w->EnableWindow(on);
}

// Page 1: the file. A path chosen in the file dialog is not checked again; one
// typed (or edited afterwards) is.
class CFilePage : public CNewServiceWizardPage {
public:
    CFilePage() : CNewServiceWizardPage(kDlgWizardFile) {
        MapNotify(kCtlWizardFile, EN_CHANGE, [this] { m_typed = true; });
        MapNotify(kCtlWizardBrowse, BN_CLICKED, [this] { Browse(); });
    }

protected:
    bool Save() override {
        const std::string shown = GetDlgItemText(kCtlWizardFile);
        // An empty field is checked even if nobody typed in it, so an untouched page gets no
        // exemption. On refusal m_typed keeps its value, and a typed path is checked again at the
        // next attempt.
        if (!Wizard().SetFilePath(shown, m_typed || shown.empty()))
            return false;
        m_typed = false;
        // The wizard may hold the path in another form than the one entered; the field then shows
        // what is really stored.
        if (Wizard().Path() != shown)
            SetDlgItemText(kCtlWizardFile, Wizard().Path());
        return true;
    }

private:
    void Browse() {
        UiFileRequest req;
        req.kind = UiFileRequest::Save;
        req.filter = "VL Import Filters (*.cap)|*.cap||";
        req.defaultExt = "cap";
        req.fileName = GetDlgItemText(kCtlWizardFile);
        UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
        // A cancelled dialog leaves both the field and m_typed as they were, so a path typed
        // earlier still gets its check.
        if (!answer.ok || answer.paths.empty())
            return;
        SetDlgItemText(kCtlWizardFile, answer.paths.front());
        // This must follow SetDlgItemText, because setting the text raises EN_CHANGE, whose
        // handler would mark the chosen path as typed.
        m_typed = false;
    }
    bool m_typed = false;
};

class CNamePage : public CNewServiceWizardPage {
public:
    CNamePage() : CNewServiceWizardPage(kDlgWizardName) {}

protected:
    bool Save() override {
        if (Wizard().SetName(GetDlgItemText(kCtlWizardName), GetDlgItemText(kCtlWizardDescription)))
            return true;
        // Only the name field gets the focus back; the description is optional.
        GotoDlgCtrl(GetDlgItem(kCtlWizardName));
        return false;
    }
};

class CAnsiPage : public CNewServiceWizardPage {
public:
    CAnsiPage() : CNewServiceWizardPage(kDlgWizardAnsi) {}
    BOOL OnInitDialog() override {
        CNewServiceWizardPage::OnInitDialog();
        // Yes is preselected, so there is an answer even if the user goes straight on. Save
        // therefore has nothing to refuse.
        CheckRadioButton(kCtlWizardYes, kCtlWizardNo, kCtlWizardYes);
        return TRUE;
    }

protected:
    bool Save() override {
        Wizard().SetContainsAnsi(IsDlgButtonChecked(kCtlWizardYes) != 0);
        return true;
    }
};

// A page with a text field in hidden-character form, its Insert button offering the escape
// menu, and choice buttons that each update the page.
class CEscapeTextPage : public CNewServiceWizardPage {
public:
    CEscapeTextPage(UINT templateId, UINT textId, std::initializer_list<UINT> choices)
        : CNewServiceWizardPage(templateId), m_textId(textId) {
        // The handlers are set up in the base constructor but call UpdateControls only on a click.
        // By then the derived object is complete, and its override runs.
        for (UINT id : choices)
            MapNotify(id, BN_CLICKED, [this] { UpdateControls(); });
        MapNotify(kCtlWizardInsert, BN_CLICKED,
                  [this] { m_text.ShowEscapeMenu(0, GetDlgItem(kCtlWizardInsert)); });
    }
    BOOL OnInitDialog() override {
        CNewServiceWizardPage::OnInitDialog();
        // The edit control exists only once the dialog has been created, so the constructor just
        // keeps its id. Derived pages call this method before they touch m_text or the choices.
        m_text.SubclassDlgItem(m_textId, this);
        SetFixedFont(m_text);
        return TRUE;
    }

protected:
    CSpecCharEdit m_text;

private:
    UINT m_textId;
};

class CSeparatorPage : public CEscapeTextPage {
public:
    CSeparatorPage()
        : CEscapeTextPage(kDlgWizardSeparator, kCtlWizardMarkerText,
                          {kCtlWizardBlankLines, kCtlWizardTag, kCtlWizardMarker}) {}
    BOOL OnInitDialog() override {
        CEscapeTextPage::OnInitDialog();
        CheckRadioButton(kCtlWizardBlankLines, kCtlWizardMarker, kCtlWizardBlankLines);
        CheckRadioButton(kCtlWizardAtStart, kCtlWizardAtEnd, kCtlWizardAtStart);
        SetDlgItemInt(kCtlWizardBlankCount, 1);
        // CheckRadioButton sends no click, so the handlers have not run for the defaults. This
        // call has to come after them, as it reads the selected button to decide what to enable.
        UpdateControls();
        return TRUE;
    }

protected:
    int Kind() const {
        const UINT checked = GetCheckedRadioButton(kCtlWizardBlankLines, kCtlWizardMarker);
        // The choice is the button's distance from the first one, so the ids must be consecutive
        // and in the order of the Separator values. The blank lines button gives 0, the one after
        // it 1; no selection also gives 0.
        return checked ? static_cast<int>(checked - kCtlWizardBlankLines) : 0;
    }
    void UpdateControls() override {
        const bool blank = Kind() == CNewServiceWizard::kBlankLines;
        // The count and the marker controls exclude each other: with blank lines chosen only the
        // count is open, otherwise only the marker text, its Insert button and the position.
        Enable(*this, {kCtlWizardBlankLabel, kCtlWizardBlankCount}, blank);
        Enable(*this,
               {kCtlWizardMarkerLabel, kCtlWizardMarkerText, kCtlWizardInsert, kCtlWizardPositionGroup,
                kCtlWizardAtStart, kCtlWizardAtEnd},
               !blank);
    }
    bool Save() override {
        BOOL ok = FALSE;
        int count = GetDlgItemInt(kCtlWizardBlankCount, &ok);
        // An empty or unreadable count goes on as 0, and SetSeparator decides whether that is
        // acceptable for the chosen kind.
        if (!ok)
            count = 0;
        // The inputs of both kinds are passed whatever is selected, disabled ones included; the
        // kind tells which of them count.
        if (Wizard().SetSeparator(static_cast<CNewServiceWizard::Separator>(Kind()), count,
                                  m_text.GetWindowText(), IsDlgButtonChecked(kCtlWizardAtStart) != 0))
            return true;
        GotoDlgCtrl(GetDlgItem(kCtlWizardBlankCount));
        return false;
    }
};

class CTagFormatPage : public CEscapeTextPage {
public:
    CTagFormatPage()
        : CEscapeTextPage(kDlgWizardTagFormat, kCtlWizardFormat, {kCtlWizardYes, kCtlWizardNo}) {}
    BOOL OnInitDialog() override {
        CEscapeTextPage::OnInitDialog();
        CheckRadioButton(kCtlWizardYes, kCtlWizardNo, kCtlWizardYes);
        UpdateControls();
        return TRUE;
    }

protected:
    void UpdateControls() override {
        Enable(*this, {kCtlWizardFormatLabel, kCtlWizardFormat, kCtlWizardInsert},
               IsDlgButtonChecked(kCtlWizardYes) != 0);
    }
    bool Save() override {
        // The format text is passed even when No is selected, so the flag has to be looked at
        // first.
        Wizard().SetTagFormat(IsDlgButtonChecked(kCtlWizardYes) != 0, m_text.GetWindowText());
        return true;
    }
};

} // namespace

CNewServiceWizardPage::CNewServiceWizardPage(UINT templateId)
    : CPropertyPage((RegisterWizardTemplates(), templateId)) {}

CNewServiceWizard &CNewServiceWizardPage::Wizard() const {
    // The cast is unchecked: a page may ask for the wizard only after it was added to a
    // CNewServiceWizardSheet, so not from its constructor.
    return static_cast<CNewServiceWizardSheet *>(GetSheet())->Wizard();
}

BOOL CNewServiceWizardPage::OnSetActive() {
    CPropertySheet *sheet = GetSheet();
    const int index = sheet->GetPageIndex(this);
    const bool last = index == sheet->GetPageCount() - 1;
    // The buttons follow from the page's place in the sheet. Of five pages, index 0 gets Next
    // alone, 1 to 3 get Back and Next, and 4 gets Back and Finish.
    sheet->SetWizardButtons((index > 0 ? PSWIZB_BACK : 0) | (last ? PSWIZB_FINISH : PSWIZB_NEXT));
    return CPropertyPage::OnSetActive();
}

BOOL CNewServiceWizardPage::OnKillActive() {
    // Back checks as Next does: a page with a wrong answer cannot be left.
    return Save() ? TRUE : FALSE;
}

BOOL CNewServiceWizardPage::OnWizardFinish() {
    return Save() ? TRUE : FALSE;
}

CNewServiceWizardSheet::CNewServiceWizardSheet(CNewServiceWizard &wizard, CWnd *parent)
    : CPropertySheet(std::string("Wizard"), parent), m_wizard(wizard) {
    SetWizardMode();
    // The order here is the order of the steps and must match the numbers in the template titles.
    // AddPage gets plain pointers, while m_pages keeps the ownership, so the pages live as long as
    // the sheet. The wizard is held by reference and must outlive it.
    m_pages.push_back(std::make_unique<CFilePage>());
    m_pages.push_back(std::make_unique<CNamePage>());
    m_pages.push_back(std::make_unique<CAnsiPage>());
    m_pages.push_back(std::make_unique<CSeparatorPage>());
    m_pages.push_back(std::make_unique<CTagFormatPage>());
    for (auto &page : m_pages)
        AddPage(page.get());
}

CNewServiceWizardSheet::~CNewServiceWizardSheet() = default;

bool RunNewFilterWizard(CNewServiceWizard &wizard, CWnd *parent) {
    CNewServiceWizardSheet sheet(wizard, parent);
    // Any other way of closing gives false. Answers of pages already left remain in the wizard
    // object even then, because each page stores its own as it is left.
    return sheet.DoModal() == ID_WIZFINISH;
}
