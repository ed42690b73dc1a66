// The main frame's tool-bar buttons as people see them: each command's picture (a
// name of the desktop icon theme; a picture the program ships where the theme has no
// fitting icon; a glyph the program draws when neither can be shown) and its status
// prompt and tool tip ("prompt\ntip") in the string table.
//
// Contract: user-interface thread; texts a resource already gives are kept.
#pragma once

#include "ui_types.h"

#include <string>

class CToolBar;

// Registers the prompts and tips of every tool-bar command (once).
void RegisterToolBarTexts();
// Gives each button of the bar its picture.
void DecorateToolBar(CToolBar &bar);
// The bitmap id of the picture the program ships for a command (registered on first
// use), or 0 when the command has none.
UINT ShippedToolIcon(unsigned command);
// Where a tool bar stands, as stored with the bars' state: "<side> <floating> <x> <y>".
std::string FormatBarPlace(const CToolBar &bar);
// Puts the bar where a stored place says; false (the bar unmoved) when the text is no
// place the bar can take.
bool RestoreBarPlace(CToolBar &bar, const std::string &place);
