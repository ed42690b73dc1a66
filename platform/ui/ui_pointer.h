// What a window shows under the mouse, asked by a screen backend as the mouse moves:
// - WM_SETCURSOR, lParam the point in client coordinates (MakePointParam): the window
//   answers the cursor shape (UiCursorShape; 0, the arrow, when it has no view).
// - UI_WM_GETTRACKER, lParam a CRect *: a window that shows a moving outline over its
//   children while a person drags (a splitter's bar) fills it in client coordinates and
//   answers TRUE; FALSE when none shows.
#pragma once

#include "ui_codes.h"
#include "ui_types.h"

enum UiCursorShape : int {
    UI_CURSOR_ARROW = 0,
    UI_CURSOR_SIZENS = 1,  // up and down: a row bar
    UI_CURSOR_SIZEWE = 2,  // left and right: a column bar
    UI_CURSOR_SIZEALL = 3, // four ways: a crossing
};
