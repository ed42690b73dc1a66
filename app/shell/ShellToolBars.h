// The main frame's tool-bar buttons as people see them: each command's picture (a
// name of the desktop icon theme; a picture the program ships where the theme has no
// fitting icon; a glyph the program draws when neither can be shown) and its status
// prompt and tool tip ("prompt\ntip") in the string table.
//
// Contract: user-interface thread; texts a resource already gives are kept.
#pragma once

#include "ui_types.h"

#include <span>
#include <string>

class CToolBar;

// One command's button as people see it.
struct ToolButtonLook {
    unsigned id;
    const char *icon;  // desktop icon theme name ("" when none fits)
    const char *glyph; // drawn by the program when the theme lacks the icon
    const char *texts; // status prompt, then the tool tip
};

// A window's own tool bar: each command's prompt and tip go to the string table where it
// has no text for the command yet, and each button of the bar gets its picture.
void ApplyButtonLooks(CToolBar &bar, std::span<const ToolButtonLook> looks);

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
