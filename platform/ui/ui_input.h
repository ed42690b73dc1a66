// A person's keyboard input, delivered as the message loop would: through the
// pre-translation chain (accelerators, dialog keys, window filters) and then to the
// window. Ctrl with a letter also sends its control character, as the platform's key
// translation does.
//
// Thread: user-interface thread.
#pragma once

#include "ui_window.h"

#include <string>

namespace UiInput {
// Delivers one message through the filters; TRUE when a filter consumed it.
BOOL Deliver(CWnd *target, UINT message, WPARAM wParam, LPARAM lParam = 0);
// A key press with modifiers (UI_MOD_...) to target (the focus window when null).
void PressKey(UINT vk, UINT mods = 0, CWnd *target = nullptr);
// Typing text character by character (WM_CHAR) into target (the focus window when null).
void TypeText(const std::string &text, CWnd *target = nullptr);
// A left click at a point of target's client area (down, then up).
void Click(CWnd *target, CPoint pt, UINT mods = 0);
// A person clicked into w: the innermost view that holds it becomes its frame's
// active view, as a mouse activation makes it, so that the frame's commands and
// their state follow the pane being worked in. Click does it first.
void ActivateViewAround(CWnd *w);
// The same input queued instead of delivered, for code that drains the queue itself
// (a long operation polling for its Stop button).
void PostClick(CWnd *target, CPoint pt = {});
void PostKey(CWnd *target, UINT vk);
} // namespace UiInput
