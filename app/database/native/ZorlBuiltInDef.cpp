// The built-in definition that every new native database starts from: 35 reference types of
// 37 fields each. The image is assembled once from the tables below in the definition image
// format (see TZorlDBMDbDef.cpp) and is 32,861 bytes long.
#include <string>
#include <vector>

#include "database/native/TZorlDBMDbDef.h"
#include "kf_header.h"

namespace {

// Turns constant tables into one byte image, built on the first request and then shared by
// reference. `BuildImage` writes the common name lists, then walks the types in number order and,
// within each, the fields in the order `DisplayOrder` gives. Each field record starts from its
// `kFields` row, which the type's own row and a few rules on type number then adjust. The output
// is purely positional, so the order of the Put calls is the format itself, and the counts written
// must agree with what follows them.
struct FieldRow {
    uint8_t kind;
    // The one number of a field record written as four bytes; the others take one byte each.
    uint32_t maxLength;
    // Set on the rows of kinds 4 and 5 up to field 32, but 0 on fields 33 to 37 although they are
    // kind 4 too.
    uint8_t checkChars;
    uint8_t table;
    // Only the starting value: `BuildImage` overrides it for field 5 of the generic type and for
    // field 11 of every type.
    uint8_t required;
    uint8_t link;
    // Lines up with the positions, from 0, in the nine-name list `BuildImage` writes: 2 is
    // "Keywords", 3 "Periodicals", 6 "Pub. Dates", 7 "Ref ID" and 8 "Authors". Fields 4, 14 and 24
    // share 8. Reordering either side breaks the match.
    uint8_t keyKind;
    uint8_t termList;
    // Set on field 5 alone; field 28 has the same kind but neither this mark nor a `keyKind`.
    uint8_t dateKey;
    const char *label; // the generic label (type 33)
};

// Fields 1..37 (index 0 unused). Field 5 and 11 "required" depend on the type (below).
const FieldRow kFields[38] = {
    {},
    {1, 0, 0, 3, 1, 0, 0, 0, 0, "Ref Type"},
    {2, 234, 0, 2, 1, 0, 7, 0, 0, "Ref ID"},
    {5, 0, 1, 0, 0, 0, 0, 0, 0, "Title, primary"},
    {3, 255, 0, 4, 0, 0, 8, 1, 0, "Authors, primary"},
    {6, 255, 0, 1, 1, 0, 6, 0, 1, "Date, primary"},
    {5, 0, 1, 0, 0, 0, 0, 0, 0, "Notes"},
    {3, 255, 0, 4, 0, 0, 2, 1, 0, "Keywords"},
    {9, 0, 0, 3, 0, 0, 0, 0, 0, "Reprint"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Start Page"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "End Page"},
    {8, 255, 0, 4, 0, 0, 3, 0, 0, "Periodical"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Volume"},
    {5, 0, 1, 0, 0, 0, 0, 0, 0, "Title, secondary"},
    {3, 255, 0, 4, 0, 0, 8, 1, 0, "Authors, secondary"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Issue"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Pub Place"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Publisher"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "User Def 1"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "User Def 2"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "User Def 3"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "User Def 4"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "User Def 5"},
    {5, 0, 1, 0, 0, 0, 0, 0, 0, "Title, series"},
    {3, 255, 0, 4, 0, 0, 8, 1, 0, "Authors, series"},
    {5, 0, 1, 0, 0, 0, 0, 0, 0, "Abstract"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "ISSN/ISBN"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Availability"},
    {6, 255, 0, 3, 0, 0, 0, 0, 0, "Date, secondary"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Misc 1"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Misc 2"},
    {4, 0, 1, 0, 0, 0, 0, 0, 0, "Misc 3"},
    {5, 0, 1, 0, 0, 0, 0, 0, 0, "Address"},
    {4, 0, 0, 1, 0, 6, 0, 0, 0, "Web/URL"},
    {4, 0, 0, 1, 0, 0, 0, 0, 0, "File Attachments"},
    {4, 0, 0, 1, 0, 0, 0, 0, 0, "Link to Full-text "},
    {4, 0, 0, 1, 0, 0, 0, 0, 0, "Related Links"},
    {4, 0, 0, 1, 0, 0, 0, 0, 0, "Image(s)"},
};

// Replaces the label of one field, matched by field number and not by position, so a list may be
// sparse and in any order.
struct Label {
    int field;
    const char *text;
};

// One reference type, whose number is its index in `kTypes`. Moving a row would renumber the type
// and also detach it from the type numbers written out in `DisplayOrder` and `BuildImage`.
struct TypeRow {
    const char *label;
    // Field numbers the type does not use. They are still written, with their use flag at 0, so
    // each type keeps all 37 records. An unused field may have a label of its own, as field 14 of
    // type 27 does ("Performers"). No list names field 1, 2 or 5, which are required.
    std::vector<int> unused;
    std::vector<Label> labels;
};

// What every named type calls these fields unless its own row says otherwise; the generic type
// keeps the field table's labels.
const Label kNamedTypeLabels[] = {{3, "Title"}, {4, "Authors"}, {5, "Pub Date"}, {31, "UNIQUE ID (DOI)"}};
// This type is the exception in three places: its fields go out in plain number order, field 5 is
// not required, and the named-type labels are not applied to it.
constexpr int kGenericType = 33;

// Each type's own labels, over kNamedTypeLabels.
const TypeRow kTypes[36] = {
    {},
    {"Journal",
     {24},
     {{11, "Journal"},
      {13, "Conference Title"},
      {14, "Editors"},
      {22, "PMCID"},
      {23, "Conference Location"},
      {28, "Date Accessed"},
      {29, "Medium"},
      {30, "Num Volumes"}}},
    {"Book, Whole",
     {11, 13, 30},
     {{3, "Book Title"},
      {12, "Edition"},
      {14, "Editors"},
      {15, "Volume"},
      {16, "City"},
      {23, "Series Title"},
      {24, "Series Editors"},
      {26, "ISBN"},
      {28, "Date Accessed"},
      {29, "Num Volumes"}}},
    {"Book Chapter",
     {11},
     {{3, "Chapter Title"},
      {12, "Edition"},
      {13, "Book Title"},
      {14, "Editors"},
      {15, "Chapter Num"},
      {16, "City"},
      {23, "Series Title"},
      {24, "Series Editors"},
      {28, "Date Accessed"},
      {29, "Num Volumes"},
      {30, "Volume"}}},
    {"Abstract", {13, 14, 16, 17, 23, 24, 29, 30}, {{11, "Journal Name"}, {28, "Date Accessed"}}},
    {"Unpublished Work",
     {9, 10, 11, 12, 13, 15, 16, 17, 23, 24, 29, 30},
     {{14, "Editors"}, {28, "Date Accessed"}}},
    {"In Press", {9, 10, 12, 13, 14, 15, 16, 17, 23, 24, 28, 29, 30}, {{11, "Journal Name"}}},
    {"Art Work",
     {9, 10, 11, 13, 14, 15, 23, 24, 30},
     {{3, "Title/Subject"}, {4, "Artists"}, {12, "Edition"}, {28, "Date"}, {29, "Type of Work"}}},
    {"Audiovisual Material",
     {11, 24, 29},
     {{12, "Edition"},
      {13, "Running Time"},
      {14, "Performers"},
      {15, "Volume"},
      {23, "Series Title"},
      {26, "ISBN"},
      {28, "Date Accessed"},
      {30, "UNIQUE ID (DOI)"},
      {31, "Media Type"}}},
    {"Case",
     {11, 14, 24, 29, 30},
     {{3, "Case Name (Full)"},
      {4, "Counsel"},
      {5, "Filed"},
      {12, "First Page"},
      {13, "Case Name (Abbrev)"},
      {15, "Reporter Num"},
      {16, "Reporter"},
      {17, "Court"},
      {23, "History"},
      {28, "Decided"}}},
    {"Catalog", {9, 10, 11, 13, 14, 23, 24, 29, 30}, {{12, "Edition"}, {15, "Catalog Num"}, {28, "Date"}}},
    {"Computer Program",
     {9, 10, 11, 13, 14, 24},
     {{5, "Release Date"},
      {12, "Edition"},
      {15, "Version"},
      {23, "UNIQUE ID (DOI)"},
      {26, "ISBN"},
      {28, "Copyright Date"},
      {29, "Computer"},
      {30, "OS Type"},
      {31, "Media Type"}}},
    {"Conference Proceeding",
     {},
     {{11, "Proceedings Title"},
      {13, "Conference Title"},
      {14, "Editors"},
      {15, "Edition"},
      {23, "Series Title"},
      {24, "Series Editors"},
      {28, "Date of Conf"},
      {29, "Num Volumes"},
      {30, "Conference Location"}}},
    {"Grant",
     {24},
     {{4, "Investigators"},
      {11, "Abbreviated Title"},
      {12, "Amount Requested"},
      {13, "Duration of Grant"},
      {14, "Contact Name"},
      {15, "Status"},
      {16, "Activity Location"},
      {17, "Sponsoring Agency"},
      {23, "Funding/CFDA Number"},
      {27, "Original Grant Number"},
      {28, "Deadline"},
      {29, "Amount Received"},
      {30, "Requirements"},
      {32, "Contact Address"}}},
    {"Bill/Resolution",
     {11, 13, 14, 15, 17, 24, 29, 30},
     {{3, "Act Name"},
      {5, "Date of Code"},
      {9, "Start Section"},
      {10, "End Section"},
      {12, "Bill/Res Number"},
      {16, "Code"},
      {23, "History"},
      {28, "Date"}}},
    {"Hearing",
     {9, 10, 11, 13, 14, 15, 23, 24, 29, 30},
     {{5, "Hearing Date"}, {12, "Bill Number"}, {16, "Committee"}, {17, "Subcommittee"}, {28, "Date"}}},
    {"Magazine Article", {13, 14, 23, 24, 29, 30}, {{11, "Magazine Name"}, {28, "Date Accessed"}}},
    {"Map",
     {9, 10, 11, 13, 14, 24},
     {{4, "Cartographers"},
      {12, "Edition"},
      {15, "Map Num"},
      {23, "Map Series"},
      {28, "Copyright Date"},
      {29, "Area"},
      {30, "Type"}}},
    {"Motion Picture",
     {9, 10, 11, 12, 13},
     {{4, "Major Contributors"},
      {5, "Release Date"},
      {14, "Cast"},
      {15, "UNIQUE ID (DOI)"},
      {17, "Studio"},
      {23, "Series Title"},
      {24, "Distributor"},
      {26, "ISBN"},
      {28, "Date"},
      {29, "Classification"},
      {30, "Running Time"},
      {31, "Media Type"}}},
    {"Music Score",
     {9, 10, 11, 13, 29, 30},
     {{4, "Composers"},
      {12, "Edition"},
      {14, "Editors"},
      {15, "Volume"},
      {23, "Series Title"},
      {24, "Series Editor"},
      {26, "ISBN"},
      {28, "Copyright Date"}}},
    {"Newspaper",
     {13, 14, 23, 24},
     {{4, "Reporters"},
      {11, "Newspaper"},
      {12, "Edition"},
      {15, "Volume"},
      {16, "City"},
      {28, "Date Accessed"},
      {29, "Issue"},
      {30, "Section"}}},
    {"Pamphlet", {9, 10, 11, 13, 14, 15, 23, 24, 30}, {{12, "Edition"}, {28, "Date"}, {29, "Pamphlet Num"}}},
    {"Patent",
     {11, 13, 24},
     {{5, "Date Issued"},
      {12, "Application Num"},
      {14, "Assignees"},
      {15, "Patent Num"},
      {16, "State/Country"},
      {17, "References"},
      {23, "UNIQUE ID (DOI)"},
      {28, "Date Filed"},
      {29, "Class Code - Int'l"},
      {30, "Class Code - US"},
      {31, "Document Type"}}},
    {"Personal Communication",
     {9, 10, 11, 12, 13, 15, 16, 17, 23, 24, 30},
     {{5, "Date Sent"}, {14, "Recipients"}, {28, "Date"}, {29, "Type"}}},
    {"Report",
     {11, 13, 15, 24, 30},
     {{12, "Report Num"}, {14, "Editors"}, {23, "Series Title"}, {28, "Date Accessed"}, {29, "Type"}}},
    {"Serial (Book,Monograph)",
     {11, 13, 30},
     {{12, "Edition"},
      {14, "Editors"},
      {15, "Volume"},
      {23, "Series Title"},
      {24, "Series Editors"},
      {26, "ISBN"},
      {28, "Date Accessed"},
      {29, "Num Volumes"}}},
    {"Slide", {9, 10, 11, 12, 13, 14, 15, 17, 23, 24, 29, 30}, {{16, "Slide ID"}, {28, "Date"}}},
    {"Edited Book",
     {11, 13, 14, 30},
     {{3, "Book Title"},
      {4, "Editors"},
      {12, "Edition"},
      {14, "Performers"},
      {15, "Volume"},
      {16, "City"},
      {23, "Series Title"},
      {24, "Series Editors"},
      {26, "ISBN"},
      {28, "Date"},
      {29, "Num Volumes"},
      {30, "Playing Time"},
      {31, "Unique ID (DOI)"}}},
    {"Statute",
     {11, 13, 14, 15, 17, 24, 29, 30},
     {{3, "Act Title"},
      {9, "Start Section"},
      {10, "End Section"},
      {12, "Title/Code Num"},
      {16, "Code"},
      {23, "History"},
      {28, "Date"}}},
    {"Thesis/Dissertation",
     {13, 14, 23, 24},
     {{17, "Institution"}, {28, "Date Accessed"}, {29, "Degree"}, {30, "Type"}}},
    {"Unenacted Bill/Resolution",
     {9, 10, 11, 13, 14, 15, 17, 24, 29, 30},
     {{3, "Act Title"},
      {5, "Date of Code"},
      {12, "Bill/Res Num"},
      {16, "Code"},
      {23, "History"},
      {28, "Date"}}},
    {"Online Source",
     {13, 23, 24},
     {{5, "Last Updated"},
      {11, "Source"},
      {14, "Editors"},
      {15, "Edition"},
      {23, "Series Title"},
      {28, "Access Date"},
      {29, "Medium"},
      {30, "Running Time"},
      {31, "Media Type"}}},
    {"Journal (Full)",
     {13, 14, 16, 17, 23, 24},
     {{11, "Journal"}, {26, "ISSN"}, {28, "Date Accessed"}, {29, "Registry Num"}, {30, "Unique ID"}}},
    {"Generic", {}, {}},
    {"Electronic Citation",
     {13, 16, 18, 19, 20, 21, 22, 23, 24},
     {{5, "Last Update"},
      {11, "Source"},
      {14, "Editors"},
      {15, "Edition"},
      {28, "Access Date"},
      {29, "Medium"},
      {30, "Unique ID"}}},
    {"Internet Communication",
     {9, 10, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
     {{3, "Subject"},
      {4, "Sender"},
      {5, "Date of Message"},
      {11, "Source"},
      {14, "Recipient"},
      {28, "Date Accessed"},
      {29, "Sender's e-mail address"},
      {30, "Recipient's e-mail address"}}},
};

// Has to hold each number from 1 to 37 exactly once, because the count of 37 is written apart from
// the list. A number left out would make a reader take the next type's bytes for a field, and a
// repeated one would describe a field twice.
const std::vector<int> kOrderDefault = {1,  2,  3,  4,  5,  33, 34, 35, 36, 37, 6,  7,  8,
                                        11, 12, 15, 9,  10, 13, 14, 16, 17, 23, 24, 25, 26,
                                        27, 28, 29, 30, 31, 32, 18, 19, 20, 21, 22};

// Gives the order in which a type's field records are written. The special cases are full
// permutations of 1 to 37, not changes to the default, so a new field must be added to every one
// of them. Type 5, for instance, differs from the default only in putting field 5 after field 37.
std::vector<int> DisplayOrder(int type) {
    switch (type) {
    case 4:
        return {1,  2,  3,  4,  5,  33, 34, 35, 36, 37, 7,  8,  6,  11, 12, 15, 9,  10, 25,
                32, 13, 14, 16, 17, 23, 24, 26, 28, 27, 29, 30, 31, 18, 19, 20, 21, 22};
    case 5:
        return {1,  2,  3,  4,  33, 34, 35, 36, 37, 5,  6,  7,  8,  11, 12, 15, 9,  10, 13,
                14, 16, 17, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 18, 19, 20, 21, 22};
    case 7:
        return {1,  2,  3,  4,  5,  33, 34, 35, 36, 37, 6,  7,  8,  11, 12, 15, 9,  10, 25,
                13, 14, 16, 17, 32, 27, 28, 29, 30, 31, 23, 24, 26, 18, 19, 20, 21, 22};
    case 8:
        return {1,  2,  3,  4,  5,  33, 34, 35, 36, 37, 6,  7,  8,  11, 12, 15, 9,  10, 13,
                14, 16, 17, 32, 25, 26, 27, 28, 29, 30, 31, 23, 24, 18, 19, 20, 21, 22};
    case 9:
        return {1,  2,  3,  4,  5,  33, 34, 35, 36, 37, 6,  7,  8,  11, 12, 9,  10, 15, 13,
                14, 16, 17, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 18, 19, 20, 21, 22};
    case 14:
        return {1,  2,  3,  4,  5,  33, 34, 35, 36, 37, 6,  7,  8,  11, 12, 15, 9,  10, 13,
                14, 16, 17, 23, 24, 25, 26, 27, 28, 32, 29, 30, 31, 18, 19, 20, 21, 22};
    case kGenericType: {
        std::vector<int> order;
        for (int f = 1; f <= 37; ++f)
            order.push_back(f);
        return order;
    }
    default:
        return kOrderDefault;
    }
}

// An empty list gives false, so types 12 and 33, whose `unused` lists are empty, have all their
// fields marked as used.
bool Contains(const std::vector<int> &v, int x) {
    for (int e : v)
        if (e == x)
            return true;
    return false;
}

void Put8(std::vector<uint8_t> &out, uint8_t v) {
    out.push_back(v);
}

// The byte order is the one `KfPut32` lays down, so the image does not depend on the machine's
// own.
void Put32(std::vector<uint8_t> &out, uint32_t v) {
    uint8_t bytes[4];
    KfPut32(bytes, v);
    out.insert(out.end(), bytes, bytes + 4);
}

// No length is written: the zero byte ends the text, so a text must not contain one. An empty
// string still takes one byte and so keeps its place in a list.
void PutText(std::vector<uint8_t> &out, const std::string &s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Appends everything in one pass without going back to patch earlier bytes, so each count is a
// constant that must be kept equal to the number of entries after it.
std::vector<uint8_t> BuildImage() {
    std::vector<uint8_t> out;
    Put32(out, 0);
    Put8(out, 6);
    const char *longForms[4] = {"Full Name", "Standard Abbreviation", "User Abbreviation One",
                                "User Abbreviation Two"};
    const char *shortForms[4] = {"Full", "Std. Abrev.", "User One", "User Two"};
    // Long and short names alternate, pair by pair: "Full Name", "Full", "Standard Abbreviation",
    // "Std. Abrev." and so on. The two arrays must therefore stay in step.
    for (int f = 0; f < 4; ++f) {
        PutText(out, longForms[f]);
        PutText(out, shortForms[f]);
    }
    // The empty first string holds position 0, so "In File" is at 1, "Not in File" at 2 and "On
    // Request" at 3.
    for (const char *s : {"", "In File", "Not in File", "On Request"})
        PutText(out, s);
    // The empty strings hold positions 0, 1, 4 and 5, which no field uses as its `keyKind`.
    // Dropping one would shift the names after it away from their numbers.
    for (const char *s : {"", "", "Keywords", "Periodicals", "", "", "Pub. Dates", "Ref ID", "Authors"})
        PutText(out, s);
    // Must equal the number of types the loop writes; adding a type means changing this, the
    // loop's bound and the size of `kTypes` together.
    Put8(out, 35);
    // Starts at 1 because row 0 is a blank that lets type numbers index the table directly. Its
    // label is a null pointer, from which no `std::string` may be made.
    for (int t = 1; t <= 35; ++t) {
        const TypeRow &type = kTypes[t];
        Put8(out, uint8_t(t));
        Put8(out, 1);
        PutText(out, type.label);
        // Written before the fields and not taken from the order list, whose length must match it.
        Put8(out, 37);
        for (int f : DisplayOrder(t)) {
            const FieldRow &row = kFields[f];
            uint8_t required = row.required;
            // The table marks field 5 as required, which then holds for the other 34 types.
            if (f == 5 && t == kGenericType)
                required = 0;
            // Replaces the table's value in both directions. Types 1, 4, 6, 16, 20, 32 and 34 get
            // 1, and the rest get 0. None of those seven lists field 11 as unused, so no type
            // requires a field it does not use.
            if (f == 11)
                required = Contains({1, 4, 6, 16, 20, 32, 34}, t) ? 1 : 0;
            // The label is settled in three layers, later ones winning. Field 31 of type 8 starts
            // as "Misc 3", becomes "UNIQUE ID (DOI)" from the named-type labels and ends as "Media
            // Type" from its own row. Type 1 has no own entry for 31 and stops at the second
            // layer; type 33 keeps "Misc 3".
            std::string label = row.label;
            if (t != kGenericType)
                for (const Label &l : kNamedTypeLabels)
                    if (l.field == f)
                        label = l.text;
            // Runs after the shared labels because a type's own wording must win. There is no
            // break, so if a row named one field twice the last entry would hold.
            for (const Label &l : type.labels)
                if (l.field == f)
                    label = l.text;
            // A record is 14 fixed bytes and then the label with its zero byte: field 12 of type
            // 33, "Volume", takes 14 + 7 = 21 bytes. Records differ in length, so one can be found
            // only by reading through those before it.
            Put8(out, uint8_t(f));
            Put8(out, row.kind);
            Put32(out, row.maxLength);
            Put8(out, row.checkChars);
            Put8(out, row.table);
            Put8(out, required);
            // The sense is turned round here: the tables list what is unused, the image stores 1
            // for used. Type 1 lists only field 24, so that record gets 0 and its other 36 get 1.
            Put8(out, Contains(type.unused, f) ? 0 : 1);
            Put8(out, row.link);
            Put8(out, row.keyKind);
            Put8(out, row.termList);
            Put8(out, row.dateKey);
            PutText(out, label);
        }
    }
    Put8(out, 0);
    return out;
}

} // namespace

// Hands out a reference to the one shared image, so a caller that wants to change the bytes must
// take a copy.
const std::vector<uint8_t> &ZorlBuiltInDefinitionImage() {
    // Built on the first call, and the language makes simultaneous first calls wait for that one
    // build. `kTypes` and `kOrderDefault` hold vectors filled during static initialisation, so the
    // first call must come after that, not from another file's static initialiser.
    static const std::vector<uint8_t> image = BuildImage();
    return image;
}
