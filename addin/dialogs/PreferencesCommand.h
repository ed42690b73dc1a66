// The Preferences command: the preference sheet filled from the stored preferences, and
// after OK everything it shows written back: the general switches and scan interval, the
// temporary-citation syntax, the keyboard shortcuts, figure placement, the active family
// and the web edition's account. Cancel stores nothing. No document is needed.
//
// What the sheet changes beyond the stored values (the background formatter's interval,
// the word processor's key bindings, the switch to another family) reaches the parts that
// own it through hooks the connection object installs.
//
// Thread: user-interface thread.
#pragma once

#include <optional>
#include <string>

#include <functional>

namespace penroost {

class CPreferencesDlg;

struct PreferencesHooks {
    std::function<void(int seconds)> setScanInterval; // the background formatter's interval
    std::function<void()> applyKeyBindings;           // the word processor binds the stored keys
    std::function<void()> setUpActiveProduct;         // ribbon, templates and server follow the family
    // The command the word processor runs for a key code (Alt 1024, Control 512, Shift 256
    // added to the key), for the keyboard page's "Currently assigned to"; none when the
    // host cannot tell.
    std::function<std::optional<std::u16string>(int wordKeyCode)> lookupWordCommand;
};
void SetPreferencesHooks(PreferencesHooks hooks);

// The keys the keyboard page lists, in its order, for the word processor's generation.
const int *PreferenceCommandKeys(bool version12OrLater, size_t &count);
// The key-command preference entry of a command key; -1 for a key without one.
int KeyCommandEntryOf(int commandKey);

// The sheet's members from the stored preferences.
void FillPreferencesSheet(CPreferencesDlg &sheet, bool version12OrLater);
// The sheet's members stored, then the hooks and the running desktop program told.
void StorePreferencesSheet(CPreferencesDlg &sheet, bool version12OrLater);
void PreferencesCommand();

} // namespace penroost
