// The add-in's keyboard shortcuts as Writer keeps them: the same bindings the word-processor
// templates get (KeyBindings.h), each key of the key-command preferences bound to the menu
// command that runs the bound export ("vnd.vellicor.penroost:<control id>"). The extension
// ships them as Accelerators.xcu with the default keys; when the person changes a key in
// the preferences, the add-in rewrites Writer's own shortcut configuration (WriterAddin).
//
// Thread: any (pure functions of their arguments).
#pragma once

#include "KeyCommandPrefs.h"
#include "RibbonDefinition.h"

#include <functional>
#include <string>
#include <vector>

namespace penroost {

struct WriterShortcut {
    std::string keyName; // Writer's name of the key: "7_MOD2" is Alt+7
    std::string command; // the export the key runs ("VLFindCitations")
    std::string url;     // the menu command that runs it
    HotKey key;          // the key as the preferences hold it
};

// Writer's name of a key with its modifiers (kWordAlt, kWordControl, kWordShift), or empty
// for a key Writer cannot bind here: none, a key without a modifier other than F1 to F16,
// or a key outside letters, digits, function and movement keys.
std::string WriterKeyName(uint16_t keyCode, uint16_t modifiers);

// The shortcuts of `product` for its keys: `keyOf` gives the hot key of a key-command
// setting's name. Bindings whose export no menu command runs, or whose key Writer cannot
// bind, are left out.
std::vector<WriterShortcut>
WriterShortcutPlan(const RibbonDefinition &ribbon, int product,
                   const std::function<HotKey(const std::string &setting)> &keyOf);
// The same with each setting's default key.
std::vector<WriterShortcut> WriterDefaultShortcuts(const RibbonDefinition &ribbon, int product);

// Accelerators.xcu: the shortcuts in Writer's text-document module.
std::string WriterAcceleratorsXcu(const std::vector<WriterShortcut> &shortcuts);

} // namespace penroost
