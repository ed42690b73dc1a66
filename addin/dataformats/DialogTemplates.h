// The templates the add-in's windows start from, in the dialogs' font: a pop-up dialog, and a
// property page (a child window whose caption is the text of its tab).
#pragma once

#include "ui_dlgtemplate.h"

#include <string>

namespace penroost {

inline UiDlgTemplate DialogTemplate(UINT id, std::string caption, int cx, int cy) {
    UiDlgTemplate tpl;
    tpl.id = id;
    tpl.caption = std::move(caption);
    tpl.cx = cx;
    tpl.cy = cy;
    tpl.fontFace = "MS Shell Dlg";
    return tpl;
}

inline UiDlgTemplate PageTemplate(UINT id, std::string caption, int cx, int cy) {
    UiDlgTemplate tpl = DialogTemplate(id, std::move(caption), cx, cy);
    tpl.style = WS_CHILD | WS_CAPTION;
    return tpl;
}

} // namespace penroost
