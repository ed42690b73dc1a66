// The terms of a keyed field (authors, keywords, the periodical) as the editor's keyed
// cell shows them: the cell text is the terms each followed by the separator ("; " in
// term lists, " " in the single-term periodical), at most 256 terms of at most 255
// characters; each term is shown as existing in the field's key, new, or (authors only)
// an invalid author name.
//
// Thread: user-interface thread (the key lookups).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDBMDataBase;

enum class TermState { Existing, New, Invalid };

struct KeyedTerm {
    std::string text;
    TermState state = TermState::New;
};

inline constexpr int kMaxTerms = 256;
inline constexpr int kMaxTermLength = 255;

// The terms of a cell text: split at ";" (term lists) or taken whole (single term);
// blank terms are dropped, at most kMaxTerms, each cut to kMaxTermLength.
std::vector<std::string> SplitTerms(const std::string &text, bool singleTerm);
// The cell text of terms: each followed by its separator.
std::string JoinTerms(const std::vector<std::string> &terms, bool singleTerm);
// The state of each term of a cell text in the field's key (the generic type's key kind
// of the field); author fields check names with TVuzAut, so a name without a comma is
// shown invalid too.
std::vector<KeyedTerm> ClassifyTerms(TDBMDataBase &db, int field, const std::string &text);

// A term state's character format, kept in the settings as "mask,effects,colour".
struct TermFormat {
    uint32_t mask = 1073741831u;
    uint32_t effects = 0;
    uint32_t colour = 0;
};
TermFormat DefaultTermFormat(TermState state);
// The format from a setting's text; a missing, empty or unreadable text gives the default.
TermFormat ParseTermFormat(const std::string &text, TermState state);
std::string FormatTermFormat(const TermFormat &format);
