// A text dump of a window tree: one line per window, indented by depth, with its
// class, id, text, style flags, rectangle and the control's own state. Tests compare
// dumps; a headless run writes one to its log to show what a person would have seen.
//
// Thread: user-interface thread.
#pragma once

#include <string>

class CWnd;

std::string UiDumpWindowTree(const CWnd *root);
// Every top-level window's tree.
std::string UiDumpAllWindows();
