// The question asked when a native database of the previous generation opens (template 14514).
#include "CUpdateToV9Dlg.h"

#include "ui_newdlgtemplate.h"

namespace {

void RegisterTemplate() {
    RegisterDialogTemplate(
        CUpdateToV9Dlg::kTemplateId, "Upgrade Database", 346, 103, [&](UiDlgTemplate &tpl) {
            tpl.Add(UiControlKind::Static, 0xFFFF,
                    "This database is not in the current version.\n Vellicor 12 includes changes to the "
                    "reference types and database fields.\nChanges will be applied when converted. If left "
                    "in the current format, database will be read-only.",
                    7, 7, 332, 60)
                .Add(UiControlKind::DefPushButton, CUpdateToV9Dlg::kConvertId, "Convert to Version 12", 20,
                     80, 100, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, CUpdateToV9Dlg::kLeaveId, "Leave in current format", 130, 80,
                     100, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "&Cancel", 240, 80, 80, 14, WS_TABSTOP);
        });
}

} // namespace

CUpdateToV9Dlg::CUpdateToV9Dlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapCommand(kConvertId, [this] {
        m_choice = kConvert;
        EndDialog(IDOK);
    });
    MapCommand(kLeaveId, [this] {
        m_choice = kLeave;
        EndDialog(IDOK);
    });
}
