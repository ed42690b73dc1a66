// The warning before a temporary list of references closes (template 169).
#include "CDlgTempDBWarning.h"

#include "StringFormat.h"
#include "ui_ddx.h"
#include "ui_newdlgtemplate.h"

namespace {

void RegisterTemplate() {
    RegisterDialogTemplate(
        CDlgTempDBWarning::kTemplateId, "Closing Temporary Database", 260, 90, [&](UiDlgTemplate &tpl) {
            tpl.Add(UiControlKind::Static, CDlgTempDBWarning::kTextId, "", 7, 7, 246, 50)
                .Add(UiControlKind::DefPushButton, CDlgTempDBWarning::kSaveAs, "&Save as", 40, 68, 50, 14,
                     WS_TABSTOP)
                .Add(UiControlKind::PushButton, CDlgTempDBWarning::kCloseList, "C&lose", 105, 68, 50, 14,
                     WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 170, 68, 50, 14, WS_TABSTOP);
        });
}

} // namespace

CDlgTempDBWarning::CDlgTempDBWarning(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapCommand(kSaveAs, [this] { OnSaveAs(); });
    MapCommand(kCloseList, [this] { OnCloseList(); });
}

std::string CDlgTempDBWarning::MessageFor(const std::string &listName) {
    return StringFormat("The references contained in \"%s\" will be lost once the list is closed.\n\nTo save "
                        "these references, you must either copy them into an existing database or save this "
                        "temporary list of references as a permanent database.",
                        listName.c_str());
}

void CDlgTempDBWarning::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kTextId, m_text);
}
