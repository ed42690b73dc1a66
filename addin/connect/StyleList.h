// The style drop-down of the ribbon: the output styles the active product's server lists,
// at most 999 of them, sorted without regard to letter case, with the current style always
// among them; the drop-down shows "Select Another Style…" before them.
//
// Thread: user-interface thread.
#pragma once

#include <string>
#include <vector>

namespace penroost {

inline constexpr size_t kMaxListedStyles = 999;
// The drop-down's first item (the last character is U+2026).
inline constexpr char16_t kSelectAnotherStyle[] = u"Select Another Style\u2026";

// Sorts the list and adds `current` where it belongs, unless the list holds it exactly;
// a list that reaches 1000 names loses its last one (or the one before, when `current`
// went last), so that `current` stays.
void InsertCurrentStyle(std::vector<std::u16string> &list, const std::u16string &current);
// The server's names cut to 999, then InsertCurrentStyle.
void SettleStyleList(std::vector<std::u16string> &list, const std::u16string &current);
// The drop-down index GetSelectedStyle answers: -1 for an empty list, else 1 + the index of
// the first entry equal to `current`, or 1 when none is.
int SelectedStyleIndex(const std::vector<std::u16string> &list, const std::u16string &current);

} // namespace penroost
