// The keyboard shortcuts each product family binds in its word-processor template: which
// hot-key setting (under Addin\KeyCommands) runs which command export. Every family binds
// its own exports, this product's too, and every name bound is one of the 60 exports (a key
// bound to a name the library lacks would do nothing). The last four rows need version 12.
//
// Thread: any (a constant table).
#pragma once

#include <string>
#include <vector>

namespace penroost {

struct KeyBinding {
    const char *setting; // the hot-key preference's value name
    const char *command; // the export the key runs
};

// The bindings of product 0 (sibling), 1 (web edition) or 2 (this product), in binding order,
// for a word processor of major version `wordMajor`. Another product index binds nothing.
std::vector<KeyBinding> KeyBindingPlan(int product, int wordMajor);

} // namespace penroost
