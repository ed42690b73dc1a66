// The framework's message box: through the current application's DoMessageBox (its name
// as the caption), else straight to the prompt provider.
#pragma once

#include "ui_codes.h"
#include "ui_types.h"

#include <string>

// A message box through the current application (or the prompt provider when none).
int UiMessageBox(const std::string &text, UINT type = MB_OK, UINT helpId = 0);
// The same with a string resource as text.
int UiMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
