// Default reference types of the first sibling product.
#include "foreign/QvlRefTypes.h"

#include <cstdlib>

namespace qvl {

namespace {

constexpr const char *kGenericLabels[kSlotCount] = {
    "Author",
    "Year",
    "Title",
    "Secondary Author",
    "Secondary Title",
    "Place Published",
    "Publisher",
    "Volume",
    "Number of Volumes",
    "Number",
    "Pages",
    "Tertiary Author",
    "Tertiary Title",
    "Edition",
    "Date",
    "Type of Work",
    "Subsidiary Author",
    "Alternate Title",
    "ISBN/ISSN",
    "Custom 1",
    "Custom 2",
    "Custom 3",
    "Custom 4",
    "Label",
    "Keywords",
    "Abstract",
    "Notes",
    "URL",
    "ShortTitle",
    "Section",
    "OriginalPubData",
    "ReprintEdition",
    "ReviewedItem",
    "CallNumber",
    "AccessionNumber",
    "Custom5",
    "Custom6",
    "AuthorAddress",
};

struct OwnLabel {
    int slot;
    const char *label;
};

struct TypeRow {
    const char *name;
    std::initializer_list<OwnLabel> own;
    const char *empty; // slots the type leaves unlabelled: "3, 5, 11-16"
};

const TypeRow kTypes[CQVRefTypeServer::kTypeCount] = {
    {"Journal Article",
     {{4, "Journal"},
      {9, "Issue"},
      {17, "Alternate Journal"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "3, 5, 6, 8, 11-16, 18-22, 28-32, 35, 36"},
    {"Book",
     {{3, "Series Editor"},
      {4, "Series Title"},
      {5, "City"},
      {10, "Number of Pages"},
      {16, "Translator"},
      {37, "Author Address"}},
     "9, 11, 12, 14, 15, 17-22, 28-32, 34-36"},
    {"Thesis",
     {{4, "Academic Department"},
      {5, "City"},
      {6, "University"},
      {10, "Number of Pages"},
      {15, "Thesis Type"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "3, 7-9, 11-14, 16-22, 28-32, 35, 36"},
    {"Conference Proceedings",
     {{1, "Year of Conference"},
      {3, "Editor"},
      {4, "Conference Name"},
      {5, "Conference Location"},
      {11, "Series Editor"},
      {12, "Series Title"},
      {37, "Author Address"}},
     "9, 15-22, 28-32, 34-36"},
    {"Personal Communication", {{15, "Type"}, {37, "Author Address"}}, "3-5, 7-13, 16-22, 28-32, 34-36"},
    {"Newspaper Article",
     {{0, "Reporter"}, {4, "Newspaper"}, {5, "City"}, {14, "Issue Date"}, {37, "Author Address"}},
     "3, 6-9, 11-13, 15-22, 28-32, 34-36"},
    {"Computer Program",
     {{0, "Programmer"},
      {5, "City"},
      {13, "Version"},
      {15, "Type"},
      {19, "Computer"},
      {37, "Author Address"}},
     "3, 4, 7-12, 14, 16-18, 20-22, 28-32, 34-36"},
    {"Book Section",
     {{3, "Editor"},
      {4, "Book Title"},
      {5, "City"},
      {11, "Series Editor"},
      {12, "Series Title"},
      {16, "Translator"},
      {37, "Author Address"}},
     "9, 14, 15, 17-22, 28-32, 34-36"},
    {"Magazine Article",
     {{4, "Magazine"}, {9, "Issue Number"}, {37, "Author Address"}},
     "3, 5, 6, 8, 11-13, 15-22, 28-32, 34-36"},
    {"Edited Book",
     {{0, "Editor"},
      {3, "Series Editor"},
      {4, "Series Title"},
      {5, "City"},
      {10, "Number of Pages"},
      {37, "Author Address"}},
     "9, 11, 12, 14-22, 28-32, 34-36"},
    {"Report",
     {{5, "City"},
      {6, "Institution"},
      {15, "Type"},
      {18, "Report Number"},
      {34, "Accession Number"},
      {37, "Author Address"}},
     "3, 4, 7-13, 16, 17, 19-22, 28-32, 35, 36"},
    {"Map",
     {{0, "Cartographer"}, {5, "City"}, {15, "Type"}, {19, "Scale"}, {37, "Author Address"}},
     "3, 4, 7-12, 14, 16-18, 20-22, 28-32, 34-36"},
    {"Audiovisual Material",
     {{5, "City"}, {15, "Type"}, {37, "Author Address"}},
     "3, 4, 7-14, 16-22, 28-32, 34-36"},
    {"Artwork", {{5, "City"}, {37, "Author Address"}}, "3, 4, 7-13, 16-22, 28-32, 34-36"},
    {"Unused", {}, ""},
    {"Patent",
     {{4, "Published Source"},
      {5, "Country"},
      {6, "Assignee"},
      {9, "Issue"},
      {18, "Number"},
      {37, "Author Address"}},
     "3, 8, 11-13, 15-17, 19-22, 28-32, 34-36"},
    {"Electronic Source",
     {{6, "Producer"},
      {7, "Access Year"},
      {9, "Access Date"},
      {14, "Last Update Date"},
      {15, "Type of Medium"},
      {37, "Author Address"}},
     "3-5, 8, 10-12, 16-22, 28-32, 34-36"},
    {"Bill/Resolution",
     {{4, "Code"},
      {6, " "},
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
     "0, 3, 5, 8, 11, 15, 17-22, 28, 31, 32, 35, 36"},
    {"Case",
     {{2, "Case Name"},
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
    {"Hearing",
     {{4, "Committee"},
      {5, "City"},
      {9, "Document Number"},
      {12, "Legislative Body"},
      {13, "Session"},
      {30, "History"},
      {37, "Author Address"}},
     "0, 3, 7, 11, 15-22, 28, 29, 31, 32, 34-36"},
    {"Manuscript",
     {{4, "Collection Title"}, {5, "City"}, {15, "Type"}, {37, "Author Address"}},
     "3, 6-8, 11-13, 16-22, 28-32, 34-36"},
    {"Movie/TV/Radio",
     {{0, "Writer"},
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
    {"Statute",
     {{2, "Name of Act"},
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
    {"Unused 2", {}, ""},
    {"Unused 3", {}, ""},
};

// Clears the labels of the slots a list like "3, 5, 11-16" names.
void ClearSlots(const char *list, std::array<std::string, kSlotCount> &labels) {
    const char *p = list;
    while (*p) {
        char *end = nullptr;
        long from = std::strtol(p, &end, 10);
        long to = from;
        if (*end == '-')
            to = std::strtol(end + 1, &end, 10);
        for (long s = from; s <= to && s < kSlotCount; ++s)
            labels[static_cast<size_t>(s)].clear();
        p = end;
        while (*p == ',' || *p == ' ')
            ++p;
    }
}

} // namespace

const CQVRefTypeServer &CQVRefTypeServer::Instance() {
    static const CQVRefTypeServer server;
    return server;
}

void CQVRefTypeServer::LoadDefaults() {
    fGeneric.name = "Generic";
    for (int s = 0; s < kSlotCount; ++s)
        fGeneric.labels[static_cast<size_t>(s)] = kGenericLabels[s];
    for (int t = 0; t < kTypeCount; ++t) {
        CQVRefType &type = fTypes[static_cast<size_t>(t)];
        type.name = kTypes[t].name;
        type.labels = fGeneric.labels;
        ClearSlots(kTypes[t].empty, type.labels);
        for (const OwnLabel &own : kTypes[t].own)
            type.labels[static_cast<size_t>(own.slot)] = own.label;
    }
}

const CQVRefType &CQVRefTypeServer::GetRefType(int index) const {
    return IsTypeUsed(index) ? fTypes[static_cast<size_t>(index)] : fGeneric;
}

} // namespace qvl
