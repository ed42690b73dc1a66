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

// OK (the default), Cancel and Help, 14 high and `cx` wide, from (x, y) down a column 18
// apart or along a row 57 apart.
enum class ButtonLine { Column, Row };
inline UiDlgTemplate &AddOkCancelHelp(UiDlgTemplate &tpl, UINT helpId, ButtonLine line, int x, int y,
                                      int cx = 53) {
    const int dx = line == ButtonLine::Row ? 57 : 0;
    const int dy = line == ButtonLine::Column ? 18 : 0;
    return tpl.Add(UiControlKind::DefPushButton, IDOK, "OK", x, y, cx, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", x + dx, y + dy, cx, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, helpId, "&Help", x + 2 * dx, y + 2 * dy, cx, 14, WS_TABSTOP);
}

// Registers the template `make` builds unless one of `id` is registered already, so that a
// window's template is built once however many of it are made.
template <class Make> void RegisterTemplateOnce(UINT id, Make &&make) {
    UiDialogTemplates &templates = UiDialogTemplates::Instance();
    if (!templates.Find(id))
        templates.Register(make());
}

inline UiDlgTemplate PageTemplate(UINT id, std::string caption, int cx, int cy) {
    UiDlgTemplate tpl = DialogTemplate(id, std::move(caption), cx, cy);
    tpl.style = WS_CHILD | WS_CAPTION;
    return tpl;
}

} // namespace penroost
