// The program-wide constant tables that several subsystems share: field sets, author name
// suffixes and degrees, line-end sequences, punctuation sets, file extensions, online source
// names, month names, digit sets and the clipboard format names. Built once, never changed.
//
// Contract: read-only after first use; any thread may read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSetOfChar;

namespace shellconst {

// A set of field numbers 0..255: field n is bit (n mod 8) of byte n / 8.
using FieldSet = std::array<uint8_t, 32>;
FieldSet MakeFieldSet(std::initializer_list<int> fields);
bool FieldSetHas(const FieldSet &set, int field);

extern const char *const kGreekFontName;      // "Symbol"
extern const FieldSet kAuthorFields;          // {4, 14, 24}
extern const FieldSet kTitleFields;           // {3, 13, 23}
extern const FieldSet kDateFields;            // {5, 28}
extern const FieldSet kKeywordField;          // {7}
extern const char *const kAuthorSuffixes;     // ",Jr.,Sr.,I,...,X,"
extern const char *const kAuthorDegrees;      // ",M.D.,Ph.D.,Esq.,D.C.,D.D.S.,D.V.M.,"
extern const char *const kAuthorDegreesShort; // ",M.D.,D.C.,D.D.S.,D.V.M.,"
// CR NUL CR LF; CR CR LF; CR LF; CR NUL; LF NUL; CR; LF (in search order).
const std::vector<std::string> &LineEndSequences();
// "!,.:;?", "'')" and "''(@".
const CSetOfChar &PunctuationSet(int index);
extern const char *const kDatabaseExtensions[5]; // "vl", "vld", "dat", "tdt", "qvl"
extern const char *const kOnlineSources[3];
extern const char *const kSearchDatabaseName; // "Search %d.vld"
// "January".."December" or "Jan".."Dec" for 1..12; "" for any other number.
const char *MonthName(int month, bool full);
extern const char *const kOctalDigits;
extern const char *const kHexDigits;
extern const char *const kDateSeparator;
extern const char *const kClipboardFormats[3];
extern const char *const kTerminateRequestMessage; // "VL11.TerminateRequest"

} // namespace shellconst
