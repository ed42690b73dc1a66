// Small steps the dialogs take on their controls by id: enabling, hiding and reading a
// check box. A control the dialog's template lacks is passed over, so that one routine
// serves every variant of a template.
#pragma once

#include "ui_dialog.h"

#include <initializer_list>
#include <vector>

namespace penroost {

inline void EnableDlgItem(CWnd &dialog, UINT id, bool on) {
    if (CWnd *control = dialog.GetDlgItem(id))
        control->EnableWindow(on);
}

inline void EnableDlgItems(CWnd &dialog, std::initializer_list<UINT> ids, bool on) {
    for (UINT id : ids)
        EnableDlgItem(dialog, id, on);
}

inline void HideDlgItems(CWnd &dialog, const std::vector<UINT> &ids) {
    for (UINT id : ids)
        if (CWnd *control = dialog.GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
}

inline bool IsDlgItemChecked(const CDialog &dialog, UINT id) {
    return dialog.IsDlgButtonChecked(id) == BST_CHECKED;
}

} // namespace penroost
