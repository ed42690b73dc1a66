// The main frame's tool-bar buttons as people see them: each command's picture (a
// name of the desktop icon theme, or a glyph the program draws when the theme has no
// fitting icon) and its status prompt and tool tip ("prompt\ntip") in the string table.
//
// Contract: user-interface thread; texts a resource already gives are kept.
#pragma once

class CToolBar;

// Registers the prompts and tips of every tool-bar command (once).
void RegisterToolBarTexts();
// Gives each button of the bar its picture.
void DecorateToolBar(CToolBar &bar);
