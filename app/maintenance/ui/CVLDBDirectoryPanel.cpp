// The panel of the database file dialog (templates 14640, 14511 and 214).
#include "CVLDBDirectoryPanel.h"
#include "ui_newdlgtemplate.h"

#include "CNewDBOptionsDlg.h"
#include "CVLDBDirectory.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"

namespace {

using P = CVLDBDirectoryPanel;

// Runs the small second step of the database file dialog: it shows the picked name with one extra
// control, chosen by template id. The constructor registers the templates and maps a handler for
// each possible control; OnInitDialog then fills whichever control the template holds. Edits go
// straight into the caller's access index or options record, or into the global
// RetainReferenceIds, as they are made and not on OK. The order of these names matters, because
// the list position is the access index itself.
const char *const kAccessNames[] = {"Read-Write Share", "Read-Only Share", "Read-Write Exclusive"};

void RegisterTemplates() {
    auto &templates = UiDialogTemplates::Instance();
    // The three templates are registered together, so finding the access template stands for all
    // of them and later panels return here.
    if (templates.Find(P::kAccessTemplate))
        return;
    auto base = [](UINT id, int cy) {
        UiDlgTemplate tpl = MakeDialogTemplate(id, "", 260, cy);
        tpl.Add(UiControlKind::Static, P::kChosenName, "", 7, 7, 246, 20);
        return tpl;
    };
    auto buttons = [](UiDlgTemplate &tpl, int y) {
        tpl.Add(UiControlKind::DefPushButton, IDOK, "Open", 146, y, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 203, y, 50, 14, WS_TABSTOP);
    };
    UiDlgTemplate access = base(P::kAccessTemplate, 70);
    access.Add(UiControlKind::Static, 0xFFFF, "Access rights :", 7, 32, 60, 10)
        .Add(UiControlKind::ComboBox, P::kAccessList, "", 70, 30, 120, 60, CBS_DROPDOWNLIST | WS_TABSTOP);
    buttons(access, 50);
    templates.Register(access);
    UiDlgTemplate advanced = base(P::kAdvancedTemplate, 70);
    advanced.Add(UiControlKind::PushButton, P::kAdvanced, "Advanced...", 7, 30, 60, 14, WS_TABSTOP);
    buttons(advanced, 50);
    templates.Register(advanced);
    UiDlgTemplate xml = base(P::kXmlTemplate, 70);
    xml.Add(UiControlKind::CheckBox, P::kRetainIds, "Retain my Reference IDs", 7, 32, 150, 10,
            BS_AUTOCHECKBOX | WS_TABSTOP);
    buttons(xml, 50);
    templates.Register(xml);
}

} // namespace

CVLDBDirectoryPanel::CVLDBDirectoryPanel(UINT templateId, std::string title, std::string chosen, bool open,
                                         int *accessIndex, CNewDBOptions *options, CWnd *parent)
    : CDialog(templateId, parent), m_title(std::move(title)), m_chosen(std::move(chosen)), m_open(open),
      m_accessIndex(accessIndex), m_options(options) {
    // The base constructor got just the template id, so the templates must be registered here,
    // before the panel is run.
    RegisterTemplates();
    MapNotify(kAccessList, CBN_SELCHANGE, [this] {
        if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kAccessList)); list && m_accessIndex)
            *m_accessIndex = list->GetCurSel();
    });
    MapCommand(kAdvanced, [this] {
        if (m_options)
            EditNewDatabaseOptions(*m_options, this);
    });
    // Written at each click; OnInitDialog reads the same flag, so a panel opened before the flag
    // is cleared shows the earlier choice.
    MapCommand(kRetainIds, [this] { RetainReferenceIds = IsDlgButtonChecked(kRetainIds) != 0; });
}

// One routine serves all three templates: a control the template lacks is not found, and its block
// is skipped.
BOOL CVLDBDirectoryPanel::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_title);
    SetDlgItemText(kChosenName, m_chosen);
    if (!m_open)
        SetDlgItemText(IDOK, "New");
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kAccessList))) {
        for (const char *name : kAccessNames)
            list->AddString(name);
        // The names must be in the list before one can be selected. Without an access index,
        // position 2, "Read-Write Exclusive", is shown.
        list->SetCurSel(m_accessIndex ? *m_accessIndex : 2);
    }
    if (GetDlgItem(kRetainIds))
        CheckDlgButton(kRetainIds, RetainReferenceIds ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

int CVLDBDirectoryPanel::EditNewDatabaseOptions(CNewDBOptions &options, CWnd *parent) {
    const CNewDBOptionFolders &folders = NewDatabaseOptionFolders();
    CNewDBOptionsDlg dlg(folders.userDefaultDefinition, folders.programFolder, parent);
    dlg.Load(options);
    const int answer = static_cast<int>(dlg.DoModal());
    // The edits stay in the dialog until Store, so any other answer leaves the record as it was
    // loaded.
    if (answer == IDOK)
        dlg.Store(options);
    return answer;
}
