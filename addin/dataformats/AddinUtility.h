// Small routines many parts of the add-in share: the recent-string list the search dialogs
// keep in the add-in's settings, and texts of the add-in's string table.
#pragma once

#include <string>
#include <vector>

namespace penroost {

// A fixed number of most-recent texts under a settings section of the add-in, each entry
// a value named by the entry-name format applied to its 1-based number ("%.2d": "01" ..).
class CRecentStringList {
public:
    CRecentStringList(std::string section, std::string entryFormat, int maximum);
    virtual ~CRecentStringList() = default;

    // Empties entry i and moves the later entries up; the last becomes empty.
    virtual void Remove(int index);
    // Puts the text first: an equal entry among the first maximum - 1 moves up from its
    // place; with none the last entry drops out.
    virtual void Add(const std::u16string &text);
    // Every entry from its value (empty when missing).
    virtual void ReadList();
    // Deletes the section, then writes every non-empty entry.
    virtual void WriteList();

    int GetSize() const { return m_maximum; }
    const std::u16string &operator[](int index) const { return m_entries.at(static_cast<size_t>(index)); }
    // The value name of entry i (0-based).
    std::string EntryName(int index) const;

private:
    int m_maximum;
    std::vector<std::u16string> m_entries;
    std::string m_section;
    std::string m_entryFormat;
};

// The text of the add-in's string table with this number; empty when it holds none.
std::u16string LoadResourceString(unsigned id);

} // namespace penroost
