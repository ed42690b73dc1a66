// Where a document's bibliography and list fields are: the placeholders a user types, the
// test of a sibling ADDIN field, and the word processor's table of figures. The document
// object's own operations (HasReferenceList, GetReferenceList, FindReferenceListPlaceholder,
// IsInReferenceList, InsertListField, GetListField) are declared in DocumentObject.h and
// built in WTDocumentImp.cpp.
//
// The bibliography, its placeholder and older bibliography fields are looked for in the
// main text only, from its last field backwards; list fields and their placeholders in
// every story, forwards.
#pragma once

#include "WordModel.h"

#include <memory>
#include <string>

namespace penroost {

class WTDocumentImp;

// MACROBUTTON fields whose code holds one of these texts (case-sensitive substring).
enum PlaceholderKind : int {
    kPlaceholderReferenceList = 0, // "[Insert Reference List here"
    kPlaceholderFigures = 1,       // "[Insert Figures here": the list field of figures
    kPlaceholderTables = 2,        // "[Insert Tables here": the list field of tables
    kPlaceholderFigureLegends = 3, // "[Insert Figure Legends here": the word processor's table of figures
};
const std::u16string &PlaceholderText(PlaceholderKind kind);
bool IsPlaceholderField(wordproc::Field &field, PlaceholderKind kind);
// The list placeholder of a figure kind: tables for kind 1, figures for any other.
PlaceholderKind ListPlaceholderOf(int kind);

// An ADDIN field whose code starts with the family prefix (ADDIN keyword and "QV."), or an
// ADDIN field with an empty code.
bool IsSiblingAddinField(const WTDocumentImp &doc, wordproc::Field &field);

// The word processor's table of figures at a range (replacing it), captions "Figure",
// without page numbers.
std::shared_ptr<wordproc::Field> AddTableOfFigures(wordproc::Range &at);

// String ids of the list fields' titles.
constexpr unsigned kListOfFiguresTitle = 22011; // "List of Figures"
constexpr unsigned kListOfTablesTitle = 22014;  // "List of Tables"

} // namespace penroost
