// The one way the filter editor's sheet and wizard pages start their templates and
// register them.
#pragma once

#include <string>

#include "ui_dlgtemplate.h"

// A child page (no frame of its own, a caption the sheet shows on its tab) of
// `cx` by `cy` dialog units, with no controls yet.
inline UiDlgTemplate ChildPageTemplate(UINT id, std::string caption, int cx, int cy) {
    UiDlgTemplate t{
        .id = id, .caption = std::move(caption), .cx = cx, .cy = cy, .style = WS_CHILD | WS_CAPTION};
    return t;
}

// Registers `t` unless a template with its id is registered already.
inline void RegisterTemplateOnce(UiDlgTemplate t) {
    if (!UiDialogTemplates::Instance().Find(t.id))
        UiDialogTemplates::Instance().Register(std::move(t));
}
