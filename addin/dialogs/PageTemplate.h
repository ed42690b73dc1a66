// The template every property page of the add-in starts from: a child window whose caption
// is the text of its tab, in the dialogs' font.
#pragma once

#include "ui_dlgtemplate.h"

#include <string>

namespace penroost {

inline UiDlgTemplate PageTemplate(UINT id, std::string caption, int cx, int cy) {
    UiDlgTemplate tpl;
    tpl.id = id;
    tpl.caption = std::move(caption);
    tpl.cx = cx;
    tpl.cy = cy;
    tpl.fontFace = "MS Shell Dlg";
    tpl.style = WS_CHILD | WS_CAPTION;
    return tpl;
}

} // namespace penroost
