// Small pieces the search dialogs and previews share: the list of recent search strings
// kept in the add-in's profile, and the font preferences the serving desktop program
// leaves for record previews and result lists.
//
// Thread: user-interface thread. Registry write errors are not reported.
#pragma once

#include "DialogHelpers.h"

#include <string>
#include <vector>

class CComboBox;

namespace penroost {

// Up to `maximum` strings, index 0 the most recent; an empty string ends the used part.
// Stored in `section` (a backslash makes a sub-key) under the names `format` gives for
// 1..maximum ("%.2d": "01", "02" ...).
class CRecentStringList {
public:
    CRecentStringList(std::string section, std::string format, int maximum);
    virtual ~CRecentStringList() = default;

    virtual void Remove(int index);
    // Puts the text first; an equal entry (case-sensitive) moves up, else the last drops.
    virtual void Add(const std::u16string &text);
    virtual void ReadList();
    // Replaces the whole section by the non-empty entries.
    virtual void WriteList();
    // The used entries as the combo box's items; its edit text stays.
    void FillComboBox(CComboBox &combo) const;

    const std::vector<std::u16string> &Entries() const { return m_entries; }
    std::string ValueName(int index) const; // the stored name of entry index (0-based)

private:
    std::string m_section, m_format;
    std::vector<std::u16string> m_entries;
};

inline constexpr const char kPreviewFontPreference[] = "FontPreferences(000)";
inline constexpr const char kListFontPreference[] = "FontPreferences(001)";

// The font a "Preferences" value names: its "size=N" and "font=Face" entries (NUL-
// separated, case-sensitive); true when both a face and a non-zero size were found.
bool ReadFontPreference(const std::string &valueName, LogFont &font);
// The same rule on the entries themselves.
bool FontFromPreferenceEntries(const std::vector<std::u16string> &entries, LogFont &font);

} // namespace penroost
