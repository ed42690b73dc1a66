// Small pieces the search dialogs and previews share: the recent search strings in a combo
// box, and the font preferences the serving desktop program
// leaves for record previews and result lists.
//
// Thread: user-interface thread. Registry write errors are not reported.
#pragma once

#include "AddinUtility.h"
#include "DialogHelpers.h"

#include <string>
#include <vector>

class CComboBox;

namespace penroost {

// The used entries of a recent list (up to its first empty one) as the combo box's items;
// the text typed in its edit part stays.
void FillComboBox(const CRecentStringList &list, CComboBox &combo);

inline constexpr const char kPreviewFontPreference[] = "FontPreferences(000)";
inline constexpr const char kListFontPreference[] = "FontPreferences(001)";

// The font a "Preferences" value names: its "size=N" and "font=Face" entries (NUL-
// separated, case-sensitive); true when both a face and a non-zero size were found.
bool ReadFontPreference(const std::string &valueName, LogFont &font);
// The same rule on the entries themselves.
bool FontFromPreferenceEntries(const std::vector<std::u16string> &entries, LogFont &font);

} // namespace penroost
