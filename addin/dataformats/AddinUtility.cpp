/*
 * Looks up fixed texts by number and keeps lists of recent texts that can be stored in the
 * settings. The texts sit in one constant table whose order is checked at build time, because the
 * lookup is a binary search. A recent list lives in memory as a vector of constant length, with
 * empty strings as its free places. ReadList fills it from the settings, Add and Remove change
 * only the copy in memory, and WriteList must follow them for a change to last.
 */
#include "AddinUtility.h"

#include "AddinPrefs.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace penroost {

namespace {

// One row of the table, a number and a pointer to a string literal, so the whole table can be a
// compile-time constant. A text may hold several fields parted by line breaks, or printf-style
// places such as %d.
struct StringEntry {
    unsigned id;
    const char16_t *text;
};

// The add-in's string table, sorted by number. Texts that name the product exist for the
// sibling (22xxx, 25xxx) and, with this product's name, under their replacements (289 ..).
constexpr StringEntry kStrings[] = {
    // Keyboard-shortcut commands: name, menu text, label and description, per product.
    {1, u"QVFindCitations\nFind Citation(s)...\nFind Citation(s)\nSearch the open Quiverly libraries."},
    {2, u"QVFormatBibliographyDlg\nFormat Bibliography...\nFormat Bibliography\nFormats each citation in the document and generates a reference list based on the selected output style."},
    {3, u"QVGoToQuiverly\nGo To Quiverly\nGo To Quiverly\nActives the Quiverly program."},
    {4, u"QVInsertSelectedCitations\nInsert Selected Citation(s)\nInsert Selected Citation(s)\nInserts a citation for each reference that is currently selected in Quiverly."},
    {5, u"QVEditCitations\nEdit Citation(s)...\nEdit Citation(s)\nEdits the settings for the selected citation."},
    {6, u"QVInsertNote\nInsert Note...\nInsert Note\nInserts a new Note citation."},
    {7, u"QVEditLibraryReferences\nEdit Library Reference(s)\nEdit Library References\nOpens the Quiverly reference associated with each selected citation."},
    {8, u"QVUnformatCitations\nUnformat Citation(s)\nUnformat Citations\nReverts each selected citation to a standardized plain text format."},
    {9, u"QVRemoveFieldCodes\nRemove Field Codes\nRemove Field Codes\nRemoves all extra Quiverly specific information from the document."},
    {10, u"QVExportTravelingLibrary\nExport Traveling Library...\nExport Traveling Library\nCopies the Traveling Library from a formatted document into an Quiverly library."},
    {11, u"QVInsertFigure\nFind Figure(s)...\nFind Figure(s)\nSearch for figures in the open Quiverly libraries."},
    {12, u"QVFormatFigures\nFormat Figures\nFormat Figures\nNumbers each figure reference and updates the figure list"},
    {13, u"QVPreferences\nPNRT Preferences...\nPenroost Preferences\nAllows you to edit the Penroost preferences."},
    {14, u"QVHelp\nHelp\nHelp\nOpens the main Penroost help topic."},
    {15, u"\n\nReturn to Word\nActivates Microsoft Word from within the Quiverly Program."},
    {16, u"QVWFindCitations\nFind Citation(s)...\nFind Citation(s)\nSearch the open Quiverly Web libraries."},
    {17, u"QVWGoToQuiverly\nGo To Quiverly Web\nGo To Quiverly Web\nLoads Quiverly Web in a current or new browser window."},
    {18, u"QVWFormatBibliographyDlg\nFormat Bibliography...\nFormat Bibliography\nFormats each citation in the document and generates a reference list based on the selected output style."},
    {19, u"QVWEditCitations\nEdit Citation(s)\nEdit Citation(s)\nEdits the settings for the selected citation."},
    {22, u"QVWUnformatCitations\nUnformat Citation(s)\nUnformat Citations\nReverts each selected citation to a standardized plain text format."},
    {23, u"QVWRemoveFieldCodes\nRemove Field Codes\nRemove Field Codes\nRemoves all extra Quiverly Web specific information from the document."},
    {24, u"QVWExportTravelingLibrary\nExport Traveling Library...\nExport Traveling Library\nCopies the Traveling Library from a formatted document into a Quiverly Web library."},
    {25, u"QVWPreferences\nPNRT Preferences...\nPenroost Preferences\nAllows you to edit the Penroost preferences."},
    {26, u"QVWHelp\nHelp\nHelp\nOpens the main Penroost help topic."},
    {32, u"QVFormatBibliography\n\nUpdate Citations and Bibliography\nFormat (or reformat) your document according to the rules of the selected Bibliographic Output style."},
    {33, u"QVFormatBibliographyW\n\nUpdate Citations and Bibliography\nFormat (or reformat) your document according to the rules of the selected Bibliographic Output style."},
    {34, u"QVConvertWordCitations\n\nConvert Word 2007 Citations to Quiverly\nConvert any Word 2007 Citations in this document to Quiverly Penroost citations."},
    {35, u"QVConvertWordCitationsW\n\nConvert Word 2007 Citations to Quiverly\nConvert any Word 2007 Citations in this document to Quiverly Penroost citations."},
    {36, u"QVExportWordCitations\n\nExport Word 2007 Citations\nCreate an Quiverly library containing the Word 2007 citations in the document."},
    {37, u"QVExportWordCitationsW\n\nExport Word 2007 Citations\nCreate an Quiverly library containing the Word 2007 citations in the document."},
    {38, u"QVExportWordMasterList\n\nExport Word 2007 Master List\nCreate an Quiverly library containing the Word 2007 master list of citations."},
    {39, u"QVExportWordMasterListW\n\nExport Word 2007 Master List\nCreate an Quiverly library containing the Word 2007 master list of citations."},
    {256, u"VLFindCitations\nFind Citation(s)...\nFind Citation(s)\nSearch the open Vellicor databases."},
    {257, u"VLFormatBibliographyDlg\nFormat Bibliography...\nFormat Bibliography\nFormats each citation in the document and generates a reference list based on the selected output style."},
    {258, u"VLGoToVellicor\nGo To Vellicor\nGo To Vellicor\nActives the Vellicor program."},
    {259, u"VLInsertMarkedCitations\nInsert Marked Citation(s)\nInsert Marked Citation(s)\nInserts a citation for each reference that is currently marked in Vellicor."},
    {260, u"VLEditCitations\nEdit Citation(s)...\nEdit Citation(s)\nEdits the settings for the selected citation."},
    {261, u"VLInsertNote\nInsert Note...\nInsert Note\nInserts a new Note citation."},
    {262, u"VLEditReferences\nEdit Database Reference(s)\nEdit Database References\nOpens the Vellicor reference associated with each selected citation."},
    {263, u"VLUnformatCitations\nUnformat Citation(s)\nUnformat Citations\nReverts each selected citation to a standardized plain text format."},
    {264, u"VLRemoveFieldCodes\nRemove Field Codes\nRemove Field Codes\nRemoves all extra Vellicor specific information from the document."},
    {265, u"VLExportTravelingLibrary\nExport Traveling Library...\nExport Traveling Library\nCopies the Traveling Library from a formatted document into an Vellicor library."},
    {266, u"VLPreferences\nPNRT Preferences...\nPenroost Preferences\nAllows you to edit the Penroost preferences."},
    {267, u"VLHelp\nHelp\nHelp\nOpens the main Penroost help topic."},
    {268, u"\n\nReturn to Word\nActivates Microsoft Word from within the Vellicor Program."},
    {269, u"VLInstantFormattingDlg\nInstant Formatting\nInstant Formatting\nConfigure how Instant Formatting works with this document."},
    {270, u"VLFormatBibliography\n\nUpdate Citations and Bibliography\nFormat (or reformat) your document according to the rules of the selected Bibliographic Output style."},
    {271, u"VLConvertWordCitations\n\nConvert Word 2007 Citations to Vellicor\nConvert any Word 2007 Citations in this document to Vellicor Penroost citations."},
    {272, u"VLExportWordCitations\n\nExport Word 2007 Citations\nCreate an Vellicor library containing the Word 2007 citations in the document."},
    {273, u"VLExportWordMasterList\n\nExport Word 2007 Master List\nCreate an Vellicor library containing the Word 2007 master list of citations."},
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
    {22033, u"This command is not available because a document window is not active."},
    {22035, u"Please move the insert point outside of the reference list."},
    {22036, u"This command is not available because the insertion point is in a header/footer."},
    {22041, u"There are no references selected in the frontmost Quiverly library."},
    {22042, u"This document does not contain any editable citations.\n\nCitations must be formatted to use the Edit Citations tool."},
    {22043, u"An unknown error occurred."},
    {22045,
     u"This command will create a new copy of your Word document and remove all special Quiverly markers "
     u"from it. The new document will appear in a new unsaved document window. The original file will "
     u"remain opened and untouched.\n\nDo you wish to continue?"},
    {22048, u"There are no Quiverly field codes in this document."},
    {22051, u"The selection does not contain any editable library references."},
    {22052, u"Group citations are limited to %d citations. Would you like to insert just the first %d citations?"},
    {22053,
     u"This document does not contain a traveling library.\n\nEither it was not formatted with Quiverly 5 "
     u"or later, or the field codes have been removed."},
    {22054, u"The export has failed."},
    {22055, u"Please move the insert point outside of any in-text citations."},
    {22056, u"Please move the insert point outside of any other field."},
    {22058, u"Export complete."},
    {22059, u"Import complete."},
    {22060, u"Group citations are limited to %d citations. No more citations can be inserted into this group."},
    {22061, u"This document does not contain any Word 2007 citations."},
    {22062, u"The Word 2007 master list does not contain any citations."},
    {25006,
     u"This document contains citations created with Word 2007. Would you like to convert those citation "
     u"to Quiverly?"},
    {57344, u"Quiverly X2"},
};

// Compares each number with the one before it while the code is being built. The test is for a
// strict rise, so a repeated number fails as well as a misplaced one, while a gap such as 19
// followed by 22 passes.
constexpr bool SortedById() {
    for (size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
// A row added out of order stops the build here; otherwise the binary search in LoadResourceString
// could miss numbers that are present.
static_assert(SortedById(), "the string table is searched by number");

} // namespace

// Makes a list of empty strings without touching the settings; ReadList has to be called to get
// the stored ones. A maximum of 0 is accepted and gives a list that Add and Remove leave alone.
CRecentStringList::CRecentStringList(std::string section, std::string entryFormat, int maximum)
    : m_maximum(maximum), m_section(std::move(section)), m_entryFormat(std::move(entryFormat)) {
    // The array is one allocation of `maximum` strings; a size it cannot hold is refused
    // before anything is allocated.
    if (maximum < 0 || maximum >= (1 << 30))
        throw std::length_error("recent-string list too large");
    // The vector keeps this length from here on, which lets the other methods index up to
    // m_maximum without looking at its size. The cast comes after the range check, as a negative
    // number would turn into a huge size.
    m_entries.resize(static_cast<size_t>(maximum));
}

// Value names count from 1 while the list counts from 0, so with the format %.2d index 0 gives 01
// and index 9 gives 10. The format must take exactly one int.
std::string CRecentStringList::EntryName(int index) const {
    // snprintf cuts a longer result to 31 characters and the closing zero, so the format has to
    // keep names short enough to stay different from one another.
    char name[32];
    std::snprintf(name, sizeof name, m_entryFormat.c_str(), index + 1);
    return name;
}

// Drops one entry in memory and keeps the length: with the entries a, b, c, Remove(0) leaves b, c
// and an empty string. An index outside the list is ignored.
void CRecentStringList::Remove(int index) {
    if (index < 0 || index >= m_maximum)
        return;
    m_entries.erase(m_entries.begin() + index);
    m_entries.emplace_back();
}

// Moves or inserts a text at the front in one pass. With the entries a, b, c, adding b finds it at
// index 1, moves a down and gives b, a, c; adding d finds nothing, moves a and b down over c and
// gives d, a, b. The match is exact, so texts that differ only in case are kept as two entries.
void CRecentStringList::Add(const std::u16string &text) {
    // A list of length 0 has no last entry to step back to and no front to assign.
    if (m_maximum <= 0)
        return;
    // The last entry is left out of the search, since it gets overwritten whether or not it equals
    // the text: adding c to a, b, c stops at index 2 and gives c, a, b either way.
    const auto searched = m_entries.begin() + (m_maximum - 1);
    // When nothing matches, the result is the last entry instead of the end, so the position one
    // past it is still within the vector's range for the move below.
    auto it = std::find(m_entries.begin(), searched, text);
    // Entries before the equal one (or all but the last) move one down.
    std::move_backward(m_entries.begin(), it, it + 1);
    m_entries.front() = text;
}

// Overwrites every place, so changes not yet written are lost, and a missing value becomes an
// empty string in its own place instead of closing the gap.
void CRecentStringList::ReadList() {
    for (int i = 0; i < m_maximum; ++i)
        m_entries[static_cast<size_t>(i)] = ReadProfileStringRaw(m_section, EntryName(i), u"");
}

// Writes the list as it stands in memory, each text under the name of its index. For a, empty, c
// and the format %.2d the values 01 and 03 are written, and ReadList later restores the gap
// between them.
void CRecentStringList::WriteList() {
    // Clearing the section first is what removes the values of entries that have become empty,
    // because the loop below skips those and would leave the old text to be read back.
    WriteProfileMultiString(m_section, "", nullptr);
    for (int i = 0; i < m_maximum; ++i) {
        const std::u16string &entry = m_entries[static_cast<size_t>(i)];
        if (!entry.empty())
            WriteProfileMultiString(m_section, EntryName(i), &entry);
    }
}

// Returns a copy of the text as it is in the table. Line breaks and places such as %d are still in
// it, so splitting and filling in are left to the caller.
std::u16string LoadResourceString(unsigned id) {
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry &e, unsigned v) { return e.id < v; });
    // The search gives the first number not below id, so 20 lands on the entry 22 and the
    // comparison turns it into an empty string. The end has to be ruled out first, as a number
    // above the last one, 57344, leads there.
    return it != std::end(kStrings) && it->id == id ? std::u16string(it->text) : std::u16string();
}

} // namespace penroost
