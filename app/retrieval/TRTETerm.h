// TRTETerm: one search term as the parser hands it on: its literal characters and,
// apart from them, the places where wildcards stand. Keeping wildcards out of the text
// means that no typed character can ever turn into one.
//
// Wildcard forms (TRTEWildcards): a wildcard only at the end is a prefix search, only
// at the start an ends-with search, at both ends a contains search, and a lone wildcard
// lists every term. A wildcard anywhere else matches no character, so such a term finds
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRTETerm {
    std::string text;           // literal characters
    std::vector<uint32_t> wild; // ascending positions 0..text.size() where a wildcard stands

    TRTETerm() = default;
    explicit TRTETerm(std::string plain) : text(std::move(plain)) {}
    bool HasWildcard() const { return !wild.empty(); }
    bool WildAt(uint32_t pos) const;
    void AddWildAt(uint32_t pos);
    void AppendWild() { AddWildAt(uint32_t(text.size())); }
    // Removes the wildcards at the very end.
    void DropTrailingWild();
    // Exactly one "*" typed as text: the any-value form of a non-indexed line.
    bool IsLoneAsterisk() const { return wild.empty() && text == "*"; }
    bool IsLoneWildcard() const { return text.empty() && !wild.empty(); }
    // The text as typed: "*", "\", "{" and "}" escaped, wildcards written as "*".
    std::string Display() const;
    bool operator==(const TRTETerm &o) const { return text == o.text && wild == o.wild; }
};

struct TRTEWildcards {
    enum Mode { kExact, kPrefix, kEndsWith, kContains, kAllTerms, kNothing };
    Mode mode = kExact;
    std::string text;        // the characters to search for
    int compareLength = 255; // characters compared (term walks)
};

// The text in capitals (ASCII letters), for comparisons without regard to case.
std::string UpperText(std::string text);

// The wildcard form of a term.
TRTEWildcards AnalyseWildcards(const TRTETerm &term);
