#include "RefTypeLabels.h"

#include <cstdlib>
#include <initializer_list>

namespace penroost {

namespace {

// The field id of the table for each of the 38 fields of the main program's type table, in
// its order (author, year, title, secondary author, secondary title, place published,
// publisher, volume, number of volumes, number, pages, tertiary author, tertiary title,
// edition, date, type of work, subsidiary author, alternate title, ISBN/ISSN, custom 1-4,
// label, keywords, abstract, notes, URL, short title, section, original publication,
// reprint edition, reviewed item, call number, accession number, custom 5-6, author
// address). Table fields without a place there (the newer ones) are used by every type.
constexpr int kSlotFieldIds[38] = {2,  3,  4,  10, 6,  11, 12, 7,  9,  8,  5,  22, 21,
                                   14, 17, 16, 13, 29, 24, 25, 26, 27, 28, 19, 15, 18,
                                   23, 20, 32, 35, 36, 37, 38, 31, 30, 33, 34, 39};

struct OwnLabel {
    int slot;
    const char *label;
};

struct TypeLabels {
    std::initializer_list<OwnLabel> own;
    const char *unused; // slots the type leaves out: "3, 5, 11-16"
};

// Types 1 to 24 of the table, by table id. Journal Article (0) has its own field list.
const TypeLabels kTypes[25] = {
    {{}, ""},
    // 1 Book
    {{{3, "Series Editor"},
      {4, "Series Title"},
      {5, "City"},
      {10, "Number of Pages"},
      {16, "Translator"},
      {37, "Author Address"}},
     "9, 11, 12, 14, 15, 17-22, 28-32, 34-36"},
    // 2 Thesis
    {{{4, "Academic Department"},
      {5, "City"},
      {6, "University"},
      {10, "Number of Pages"},
      {15, "Thesis Type"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "3, 7-9, 11-14, 16-22, 28-32, 35, 36"},
    // 3 Conference Proceedings
    {{{1, "Year of Conference"},
      {3, "Editor"},
      {4, "Conference Name"},
      {5, "Conference Location"},
      {11, "Series Editor"},
      {12, "Series Title"},
      {37, "Author Address"}},
     "9, 15-22, 28-32, 34-36"},
    // 4 Personal Communication
    {{{15, "Type"}, {37, "Author Address"}}, "3-5, 7-13, 16-22, 28-32, 34-36"},
    // 5 Newspaper Article
    {{{0, "Reporter"}, {4, "Newspaper"}, {5, "City"}, {14, "Issue Date"}, {37, "Author Address"}},
     "3, 6-9, 11-13, 15-22, 28-32, 34-36"},
    // 6 Computer Program
    {{{0, "Programmer"},
      {5, "City"},
      {13, "Version"},
      {15, "Type"},
      {19, "Computer"},
      {37, "Author Address"}},
     "3, 4, 7-12, 14, 16-18, 20-22, 28-32, 34-36"},
    // 7 Book Section
    {{{3, "Editor"},
      {4, "Book Title"},
      {5, "City"},
      {11, "Series Editor"},
      {12, "Series Title"},
      {16, "Translator"},
      {37, "Author Address"}},
     "9, 14, 15, 17-22, 28-32, 34-36"},
    // 8 Magazine Article
    {{{4, "Magazine"}, {9, "Issue Number"}, {37, "Author Address"}},
     "3, 5, 6, 8, 11-13, 15-22, 28-32, 34-36"},
    // 9 Edited Book
    {{{0, "Editor"},
      {3, "Series Editor"},
      {4, "Series Title"},
      {5, "City"},
      {10, "Number of Pages"},
      {37, "Author Address"}},
     "9, 11, 12, 14-22, 28-32, 34-36"},
    // 10 Report
    {{{5, "City"},
      {6, "Institution"},
      {15, "Type"},
      {18, "Report Number"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "3, 4, 7-13, 16, 17, 19-22, 28-32, 35, 36"},
    // 11 Map
    {{{0, "Cartographer"}, {5, "City"}, {15, "Type"}, {19, "Scale"}, {37, "Author Address"}},
     "3, 4, 7-12, 14, 16-18, 20-22, 28-32, 34-36"},
    // 12 Audiovisual Material
    {{{5, "City"}, {15, "Type"}, {37, "Author Address"}}, "3, 4, 7-14, 16-22, 28-32, 34-36"},
    // 13 Artwork
    {{{5, "City"}, {37, "Author Address"}}, "3, 4, 7-13, 16-22, 28-32, 34-36"},
    // 14 unused
    {{}, ""},
    // 15 Patent
    {{{4, "Published Source"},
      {5, "Country"},
      {6, "Assignee"},
      {9, "Issue"},
      {18, "Number"},
      {37, "Author Address"}},
     "3, 8, 11-13, 15-17, 19-22, 28-32, 34-36"},
    // 16 Web Page
    {{{6, "Producer"},
      {7, "Access Year"},
      {9, "Access Date"},
      {14, "Last Update Date"},
      {15, "Type of Medium"},
      {37, "Author Address"}},
     "3-5, 8, 10-12, 16-22, 28-32, 34-36"},
    // 17 Bill
    {{{4, "Code"},
      {7, "Code Volume"},
      {9, "Bill Number"},
      {10, "Code Pages"},
      {12, "Legislative Body"},
      {13, "Session"},
      {16, "Sponsor"},
      {29, "Code Section"},
      {30, "History"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "0, 3, 5, 6, 8, 11, 15, 17-22, 28, 31, 32, 35, 36"},
    // 18 Case
    {{{2, "Case Name"},
      {4, "Reporter"},
      {6, "Court"},
      {7, "Reporter Volume"},
      {10, "First Page"},
      {14, "Date Decided"},
      {16, "Counsel"},
      {28, "Abbrev. Case Name"},
      {30, "History"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "0, 3, 5, 8, 9, 11-13, 15, 17-22, 29, 31, 32, 35, 36"},
    // 19 Hearing
    {{{4, "Committee"},
      {5, "City"},
      {9, "Document Number"},
      {12, "Legislative Body"},
      {13, "Session"},
      {30, "History"},
      {37, "Author Address"}},
     "0, 3, 7, 11, 15-22, 28, 29, 31, 32, 34-36"},
    // 20 Manuscript
    {{{4, "Collection Title"}, {5, "City"}, {15, "Type"}, {37, "Author Address"}},
     "3, 6-8, 11-13, 16-22, 28-32, 34-36"},
    // 21 Film or Broadcast
    {{{0, "Writer"},
      {1, "Year Released"},
      {3, "Director"},
      {4, "Series Title"},
      {5, "City"},
      {6, "Distributor"},
      {11, "Producer"},
      {14, "Date Released"},
      {15, "Type of Medium"},
      {16, "Performers"},
      {18, "ISBN"},
      {37, "Author Address"}},
     "7-10, 12, 13, 17, 19-22, 28-32, 34-36"},
    // 22 Statute
    {{{2, "Name of Act"},
      {4, "Code"},
      {7, "Code Number"},
      {9, "Public Law Number"},
      {13, "Session"},
      {14, "Date Enacted"},
      {29, "Sections"},
      {30, "History"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "0, 3, 5, 6, 8, 11, 12, 15-22, 28, 31, 32, 35, 36"},
    // 23, 24 unused
    {{}, ""},
    {{}, ""},
};

bool SlotListed(const char *list, int slot) {
    const char *p = list;
    while (*p) {
        char *end = nullptr;
        const long from = std::strtol(p, &end, 10);
        if (end == p)
            break;
        long to = from;
        if (*end == '-')
            to = std::strtol(end + 1, &end, 10);
        if (slot >= from && slot <= to)
            return true;
        p = end;
        while (*p == ',' || *p == ' ')
            ++p;
    }
    return false;
}

int SlotOfField(int fieldId) {
    for (int s = 0; s < 38; ++s)
        if (kSlotFieldIds[s] == fieldId)
            return s;
    return -1;
}

} // namespace

const char *TypeFieldLabel(int tableId, int fieldId, const char *genericLabel) {
    if (tableId < 1 || tableId > 24)
        return genericLabel;
    const int slot = SlotOfField(fieldId);
    if (slot < 0)
        return genericLabel;
    const TypeLabels &type = kTypes[tableId];
    for (const OwnLabel &own : type.own)
        if (own.slot == slot)
            return own.label;
    return SlotListed(type.unused, slot) ? nullptr : genericLabel;
}

} // namespace penroost
