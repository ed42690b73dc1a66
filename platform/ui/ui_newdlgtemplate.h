// The start of a dialog template: its id, caption, size and style, and the form for a
// template that its dialog registers on first use.
#pragma once

#include <optional>
#include <string>

#include "ui_dlgtemplate.h"

// An empty template of that id, caption, size (dialog units) and window style.
inline UiDlgTemplate MakeDialogTemplate(UINT id, std::string caption, int cx, int cy,
                                        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU) {
    UiDlgTemplate t;
    t.id = id;
    t.caption = std::move(caption);
    t.cx = cx;
    t.cy = cy;
    t.style = style;
    return t;
}

// A template of that id, caption and size to fill in and register; none when a template
// of that id is registered already.
inline std::optional<UiDlgTemplate> NewDialogTemplate(UINT id, std::string caption, int cx, int cy) {
    if (UiDialogTemplates::Instance().Find(id))
        return std::nullopt;
    return MakeDialogTemplate(id, std::move(caption), cx, cy);
}

// Fills in and registers the template of that id, caption and size on first use: `fill`
// is called with the empty template, and nothing is done when a template of that id is
// registered already.
template <class Fill> void RegisterDialogTemplate(UINT id, std::string caption, int cx, int cy, Fill &&fill) {
    std::optional<UiDlgTemplate> t = NewDialogTemplate(id, std::move(caption), cx, cy);
    if (!t)
        return;
    fill(*t);
    UiDialogTemplates::Instance().Register(std::move(*t));
}
