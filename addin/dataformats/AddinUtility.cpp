#include "AddinUtility.h"

#include "AddinPrefs.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace penroost {

namespace {

struct StringEntry {
    unsigned id;
    const char16_t *text;
};

// The add-in's string table, sorted by number. Texts that name the product exist for the
// sibling (22xxx, 25xxx) and, with this product's name, under their replacements (289 ..).
constexpr StringEntry kStrings[] = {
    {289, u"There are no marked references in the frontmost Vellicor database."},
    {290,
     u"This command will create a new copy of your Word document and remove all special Vellicor markers "
     u"from it. The new document will appear in a new unsaved document window. The original file will "
     u"remain opened and untouched.\n\nDo you wish to continue?"},
    {291, u"There are no Vellicor field codes in this document."},
    {293,
     u"This document does not contain a traveling library.\n\nEither it was not formatted with Vellicor 10 "
     u"or later, or the field codes have been removed."},
    {294,
     u"This document contains citations created with Word 2007. Would you like to convert those citation "
     u"to Vellicor?"},
    {295, u"{\\rtf1\\ansi\\deflang1033 {Example: Enter {\\b Status river conservation} to search for these "
          u"terms}}"},
    {22003,
     u"{\\rtf1\\ansi\\deflang1033 {Example: Enter {\\b Tarvinek dinosaur extinction} to search for these "
     u"terms in all fields}}"},
    {22010, u"Inserting figure %d of %d..."},
    {22011, u"List of Figures"},
    {22012, u"No preview available."},
    {22014, u"List of Tables"},
    {22041, u"There are no references selected in the frontmost Quiverly library."},
    {22045,
     u"This command will create a new copy of your Word document and remove all special Quiverly markers "
     u"from it. The new document will appear in a new unsaved document window. The original file will "
     u"remain opened and untouched.\n\nDo you wish to continue?"},
    {22048, u"There are no Quiverly field codes in this document."},
    {22053,
     u"This document does not contain a traveling library.\n\nEither it was not formatted with Quiverly 5 "
     u"or later, or the field codes have been removed."},
    {25006,
     u"This document contains citations created with Word 2007. Would you like to convert those citation "
     u"to Quiverly?"},
    {57344, u"Quiverly X2"},
};

} // namespace

CRecentStringList::CRecentStringList(std::string section, std::string entryFormat, int maximum)
    : m_maximum(maximum), m_section(std::move(section)), m_entryFormat(std::move(entryFormat)) {
    // The array is one allocation of `maximum` strings; a size it cannot hold is refused
    // before anything is allocated.
    if (maximum < 0 || maximum >= (1 << 30))
        throw std::length_error("recent-string list too large");
    m_entries.resize(static_cast<size_t>(maximum));
}

std::string CRecentStringList::EntryName(int index) const {
    char name[32];
    std::snprintf(name, sizeof name, m_entryFormat.c_str(), index + 1);
    return name;
}

void CRecentStringList::Remove(int index) {
    if (index < 0 || index >= m_maximum)
        return;
    m_entries.erase(m_entries.begin() + index);
    m_entries.emplace_back();
}

void CRecentStringList::Add(const std::u16string &text) {
    if (m_maximum <= 0)
        return;
    const auto searched = m_entries.begin() + (m_maximum - 1);
    auto it = std::find(m_entries.begin(), searched, text);
    // Entries before the equal one (or all but the last) move one down.
    std::move_backward(m_entries.begin(), it, it + 1);
    m_entries.front() = text;
}

void CRecentStringList::ReadList() {
    for (int i = 0; i < m_maximum; ++i)
        m_entries[static_cast<size_t>(i)] = ReadProfileStringRaw(m_section, EntryName(i), u"");
}

void CRecentStringList::WriteList() {
    WriteProfileMultiString(m_section, "", nullptr);
    for (int i = 0; i < m_maximum; ++i) {
        const std::u16string &entry = m_entries[static_cast<size_t>(i)];
        if (!entry.empty())
            WriteProfileMultiString(m_section, EntryName(i), &entry);
    }
}

std::u16string LoadResourceString(unsigned id) {
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry &e, unsigned v) { return e.id < v; });
    return it != std::end(kStrings) && it->id == id ? std::u16string(it->text) : std::u16string();
}

} // namespace penroost
