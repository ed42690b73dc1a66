// What Writer's menu and toolbar show of a command, asked of the ribbon's own call-backs as
// the ribbon asks them when it is drawn or invalidated: whether the command is enabled
// (GetButtonEnabled), and for the style drop-down its items (GetStyleCount, GetStyleLabel:
// "Select Another Style…" first, then the styles) and the one selected (GetSelectedStyle).
// Choosing an item of the drop-down runs OnSelectStyle with its index.
//
// Thread: the office's main thread, as the call-backs.
#pragma once

#include "Connect.h"
#include "RibbonDefinition.h"

#include <string>
#include <vector>

namespace penroost {

struct CommandStatus {
    bool enabled = false;
    bool styleList = false;
    std::vector<std::string> items; // the drop-down's labels (UTF-8)
    int selected = -1;              // the selected item, -1 for none
    bool checkable = false;         // a pressed/unpressed entry (Exclude Author, Exclude Year)
    bool checked = false;           // ... shown pressed
};

// The status of a command URL; a URL that names no command of the ribbon is disabled.
CommandStatus StatusOfCommand(CConnect &connect, const RibbonDefinition &ribbon, const std::string &url);

// Runs the drop-down item whose label is `text` (as the list was last filled); false when no
// item has that label.
bool SelectStyleItem(CConnect &connect, const RibbonControl &list, const std::string &text);

} // namespace penroost
