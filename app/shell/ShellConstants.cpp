// The shared constant tables.
#include "ShellConstants.h"

#include "RTFValidChars.h"

namespace shellconst {

// Builds the constant tables and answers look-ups in them by field number, index or month. A field
// set is a bit array: MakeFieldSet sets the bits and FieldSetHas reads them with the same
// arithmetic, so the two must change together. Look-ups outside the range give a harmless answer:
// false, the first punctuation set or an empty name.
FieldSet MakeFieldSet(std::initializer_list<int> fields) {
    FieldSet set{};
    for (int f : fields)
        if (f >= 0 && f < 256)
            set[size_t(f / 8)] |= uint8_t(1u << (f % 8));
    return set;
}

bool FieldSetHas(const FieldSet &set, int field) {
    // The range test comes first and keeps the index within the 32 bytes. Field 14 is bit 6 of
    // byte 1.
    return field >= 0 && field < 256 && (set[size_t(field / 8)] & (1u << (field % 8))) != 0;
}

const char *const kGreekFontName = "Symbol";
const FieldSet kAuthorFields = MakeFieldSet({4, 14, 24});
const FieldSet kTitleFields = MakeFieldSet({3, 13, 23});
const FieldSet kDateFields = MakeFieldSet({5, 28});
const FieldSet kKeywordField = MakeFieldSet({7});
// Every entry has a comma on both sides, the first and last included, so a search for ",V," finds
// V and not the start of VI.
const char *const kAuthorSuffixes = ",Jr.,Sr.,I,II,III,IV,V,VI,VII,VIII,IX,X,";
const char *const kAuthorDegrees = ",M.D.,Ph.D.,Esq.,D.C.,D.D.S.,D.V.M.,";
const char *const kAuthorDegreesShort = ",M.D.,D.C.,D.D.S.,D.V.M.,";

const std::vector<std::string> &LineEndSequences() {
    // Longer sequences stand before those they begin with, so a search in this order takes CR LF
    // as one line end and not two. The explicit lengths keep the zero bytes, at which a plain
    // literal would end.
    static const std::vector<std::string> seqs = {
        std::string("\r\0\r\n", 4), "\r\r\n", "\r\n", std::string("\r\0", 2),
        std::string("\n\0", 2),     "\r",     "\n",
    };
    return seqs;
}

const CSetOfChar &PunctuationSet(int index) {
    static const CSetOfChar sets[3] = {CSetOfChar("!,.:;?"), CSetOfChar("'')"), CSetOfChar("''(@")};
    return sets[index < 0 || index > 2 ? 0 : index];
}

const char *const kDatabaseExtensions[5] = {"vl", "vld", "dat", "tdt", "qvl"};
const char *const kOnlineSources[3] = {"PubMed", "Z39.50 sites", "Orvid Hollisk"};
const char *const kSearchDatabaseName = "Search %d.vld";

const char *MonthName(int month, bool full) {
    static const char *const kFull[12] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    static const char *const kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return "";
    return full ? kFull[month - 1] : kShort[month - 1];
}

const char *const kOctalDigits = "01234567";
// Holds both cases, so a position is a digit's value only up to "F": "a" stands at 16, not 10.
const char *const kHexDigits = "0123456789ABCDEFabcdef";
const char *const kDateSeparator = "/";
// ShellClipboard.cpp picks these by position: 0 index, 1 reference, 2 reference list.
const char *const kClipboardFormats[3] = {"VL 8.00 Index Format", "VL 8.00 Reference Format",
                                          "VL 8.00 Reference List Format"};
const char *const kTerminateRequestMessage = "VL11.TerminateRequest";

} // namespace shellconst
