// The editing keys and messages both text controls (CEdit, CRichEditCtrl) answer alike:
// Backspace and Delete, the caret keys, and the clipboard, clear and undo messages. What
// differs stays with each control: the line break Enter inserts, the characters it takes,
// and how it sets its caret (the rich edit control reports the selection's change).
#pragma once

#include "ui_types.h"

#include <algorithm>
#include <string>

namespace ui_textkeys {

// Backspace (forward false) or Delete: an empty selection first takes the character before or
// after the caret; then the selection goes.
template <class Control, class Pos>
void EraseAtCaret(Control &control, Pos &selStart, Pos &selEnd, Pos length, bool forward) {
    if (selStart == selEnd) {
        if (forward && selEnd < length)
            ++selEnd;
        else if (!forward && selStart > 0)
            --selStart;
    }
    if (selStart != selEnd)
        control.ReplaceSel(std::string(), TRUE);
}

// Where a caret key (Left, Right, Home, End) leaves the caret; false for any other key.
template <class Pos> bool CaretAfterKey(UINT vk, Pos length, Pos selStart, Pos selEnd, Pos &caret) {
    switch (vk) {
    case VK_LEFT:
        caret = std::max<Pos>(0, selStart - 1);
        return true;
    case VK_RIGHT:
        caret = std::min<Pos>(length, selEnd + 1);
        return true;
    case VK_HOME:
        caret = 0;
        return true;
    case VK_END:
        caret = length;
        return true;
    default:
        return false;
    }
}

// Copy, cut, paste, clear (not in a read-only control) and undo; false for any other message.
template <class Control> bool AnswerEditMessage(Control &control, UINT message, LRESULT &result) {
    result = 0;
    switch (message) {
    case WM_COPY:
        control.Copy();
        return true;
    case WM_CUT:
        control.Cut();
        return true;
    case WM_PASTE:
        control.Paste();
        return true;
    case WM_CLEAR:
        if (!control.IsReadOnly())
            control.ReplaceSel(std::string(), TRUE);
        return true;
    case WM_UNDO:
        result = control.Undo();
        return true;
    default:
        return false;
    }
}

} // namespace ui_textkeys
