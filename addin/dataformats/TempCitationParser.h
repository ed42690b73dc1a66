// The temporary-citation syntax: citations written as plain text between two delimiters
// ("{Smith, 1999 #12}"), in one of two dialects. This product's dialect writes
// "Author, Year IDText /id" with "/d" "/a" "/h" flags, "/pt" and "/ft" for prefix and
// suffix and "@pages", and escapes nothing; the sibling dialect writes
// "prefix\Author, Year #RecNum suffix@pages" with a backquote escaping its special
// characters. Groups are split at ";" (or at "," when this product's identifier form is
// in force).
//
// One process-wide shared instance keeps a whole command on one syntax: while it has
// users, every new parser is a copy of it; outside any use, a parser reads the
// preferences afresh. Use TempCitationParserUse to hold the shared instance for a scope.
//
// Thread: the add-in's user-interface thread only.
#pragma once

#include "AddinRecords.h"

#include <string>
#include <vector>

namespace penroost {

class TempCitationParser {
public:
    // A copy of the shared instance while it has users, else the preferences of the
    // active product.
    TempCitationParser();

    // Writes the syntax back to the active product's preferences. This product: the two
    // delimiters, the note prefix and the citation form; answers false. The sibling: each
    // of its five strings whose stored text differs; true when one was written.
    bool Save() const;

    std::u16string Enclose(const std::u16string &text) const { return LeftDelimiter + text + RightDelimiter; }
    // The citation in the dialect of the active product.
    std::u16string FormatCitation(const WT::Citation &c) const;
    std::u16string FormatCitationVL(const WT::Citation &c) const;
    std::u16string FormatCitationQV(const WT::Citation &c) const;
    // A whole temporary citation (delimiters included), every citation in one syntax.
    std::u16string FormatCitationGroup(const std::vector<WT::Citation> &citations) const;

    // The index of the next separator at or after `from` that no backquote escapes (one
    // at `from` always counts), or text.size().
    size_t FindSeparator(const std::u16string &text, size_t from) const;
    // The n-th citation of a group's inner text; false (out emptied) past the last one.
    bool GetNthCitation(std::u16string &out, const std::u16string &text, int n) const;
    // As GetNthCitation, except that a text beginning with the note prefix is one note
    // citation (an empty note prefix means no notes); past it, false and out untouched.
    bool ExtractCitation(std::u16string &out, const std::u16string &text, int n) const;
    bool IsNote(const std::u16string &text) const;

    // The text inside the delimiters; a text that does not begin with the left and end
    // with the right delimiter is returned whole.
    std::u16string StripDelimiters(const std::u16string &text) const;
    bool IsSpecialChar(char16_t c) const;
    std::u16string Escape(const std::u16string &text) const;
    std::u16string Unescape(const std::u16string &text) const;
    // Escapes, in place, the special characters that no backquote escapes yet.
    void EscapeUnescaped(std::u16string &text) const;

    std::u16string LeftDelimiter, RightDelimiter, RecNumMark, PrefixMark, NotePrefix;
    int32_t CitationFormat = 0; // this product: 1 the identifier form; 0 otherwise

private:
    friend void AcquireTempCitationParserCopy(const TempCitationParser &);
    struct FromPreferences {};
    explicit TempCitationParser(FromPreferences);
    char16_t SeparatorChar() const;
};

// The number of citations in a group's inner text.
int CountTempCitations(const TempCitationParser &parser, const std::u16string &text);
// What the matcher shows as search text: the fallback when the citation has no prefix,
// suffix or pages, else the citation formatted without them.
std::u16string TempCitationTextWithoutExtras(const WT::Citation &c, const TempCitationParser &parser,
                                             const std::u16string &fallback);

// The shared instance: made from the preferences (or as a copy of `parser`) when there
// is none; each acquire adds a user, each release removes one, the last destroys it.
void AcquireTempCitationParser();
void AcquireTempCitationParserCopy(const TempCitationParser &parser);
void ReleaseTempCitationParser();
bool HasSharedTempCitationParser();

// One use of the shared instance for a scope.
class TempCitationParserUse {
public:
    TempCitationParserUse() { AcquireTempCitationParser(); }
    explicit TempCitationParserUse(const TempCitationParser &parser) {
        AcquireTempCitationParserCopy(parser);
    }
    ~TempCitationParserUse() { ReleaseTempCitationParser(); }
    TempCitationParserUse(const TempCitationParserUse &) = delete;
    TempCitationParserUse &operator=(const TempCitationParserUse &) = delete;
};

// Formatted by the shared instance while it has users, else by a parser made for the call.
std::u16string FormatTempCitation(const WT::Citation &c);
std::u16string FormatTempCitationGroup(const std::vector<WT::Citation> &citations);

} // namespace penroost
