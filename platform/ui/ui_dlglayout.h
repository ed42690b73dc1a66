// What a person could not read or reach in a dialog as it is laid out now: a control that
// lies partly outside the dialog's client area, two controls drawn over each other, or a
// control cut by the edge of a group box. Tests call it on a dialog at its default size and
// after it was made larger, so that a layout fault is caught without a screen.
//
// Thread: user-interface thread.
#pragma once

#include "ui_types.h"

#include <string>
#include <vector>

class CWnd;

// A control's place in its dialog's client coordinates as it is drawn when nobody opens it:
// a drop-down combo box's window holds its list's height too, which is left out.
CRect UiDrawnRect(CWnd &dialog, CWnd &control);

// One line per fault, naming the controls by id and text; empty when the layout is sound.
// Hidden controls, pages inside the dialog and spin buttons beside their edit are left out;
// a drop-down combo box counts with its closed height.
std::vector<std::string> UiLayoutFaults(CWnd &dialog);
