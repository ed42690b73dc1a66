// The start of a dialog template that its dialog registers on first use.
#pragma once

#include <optional>
#include <string>

#include "ui_dlgtemplate.h"

// A template of that id, caption and size (dialog units) to fill in and register; none
// when a template of that id is registered already.
inline std::optional<UiDlgTemplate> NewDialogTemplate(UINT id, std::string caption, int cx, int cy) {
    if (UiDialogTemplates::Instance().Find(id))
        return std::nullopt;
    UiDlgTemplate t;
    t.id = id;
    t.caption = std::move(caption);
    t.cx = cx;
    t.cy = cy;
    return t;
}
