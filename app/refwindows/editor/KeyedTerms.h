// The terms of a keyed field (authors, keywords, the periodical) as the editor's keyed
// cell shows them: the cell text is the terms each followed by the separator ("; " in
// term lists, " " in the single-term periodical), at most 256 terms of at most 255
// characters; each term is shown as existing in the field's key, new, or (authors only)
// an invalid author name.
//
// Thread: user-interface thread (the key lookups).
#pragma once

#include "KeyTermFormats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDBMDataBase;

enum class TermState { Existing, New, Invalid, Active };

struct KeyedTerm {
    std::string text;
    TermState state = TermState::New;
};

inline constexpr int kMaxTerms = 256;
inline constexpr int kMaxTermLength = 255;

// A text without the blanks, tabs and line ends at its ends.
std::string TrimTerm(const std::string &text);

// The terms of a cell text: split at ";" (term lists) or taken whole (single term);
// blank terms are dropped, at most kMaxTerms, each cut to kMaxTermLength.
std::vector<std::string> SplitTerms(const std::string &text, bool singleTerm);
// The cell text of terms: each followed by its separator.
std::string JoinTerms(const std::vector<std::string> &terms, bool singleTerm);
// The cell text of terms as styled text whose separators are marked protected, so that a
// ";" inside a term stays in it wherever the text goes.
std::string MarkedTermsText(const std::vector<std::string> &terms, bool singleTerm);
// The terms of a keyed cell's text: styled text with protected separators is divided at
// them only; any other text (plain or styled) as SplitTerms divides its plain text.
std::vector<std::string> TermsOfCellText(const std::string &text, bool singleTerm);
// The terms of a cell text a person edited as a whole in another editor than the keyed
// cell's own (one that knows nothing of terms). It is divided at its separators: the ";"
// and blanks a protected run begins with (such an editor lends the protection to what is
// typed right behind a separator, so the rest of the run is text). Inside each piece a ";"
// was typed and opens a new term, as it does in the keyed cell, unless the text around it
// is one of the terms the cell held before (`before`): a stored term with a ";" in it
// stays whole.
std::vector<std::string> TermsOfEditedText(const std::string &text, bool singleTerm,
                                           const std::vector<std::string> &before);
// How a field is keyed: the key kind of its definition in the generic type (0: none),
// whether names are checked (author fields) and whether it holds a single term.
struct KeyedField {
    int keyKind = 0;
    bool authors = false;
    bool single = false;
};
KeyedField KeyedFieldOf(TDBMDataBase &db, int field);
// The state of one term: invalid for an author name that fails the check (a name
// without a comma too), existing when the key holds it, else new.
TermState ClassifyTerm(TDBMDataBase &db, const KeyedField &keyed, const std::string &term);
// The state of each term of a cell text in the field's key.
std::vector<KeyedTerm> ClassifyTerms(TDBMDataBase &db, int field, const std::string &text);

// A term of a keyed cell's text: [start, start + length), followed by its separator
// (a run of protected characters) unless it is the text's unterminated tail.
struct TermRun {
    long start = 0;
    long length = 0;
    long separator = 0; // length of the protected run after it
};
// The terms of a text whose separators are the characters for which isProtected is
// true (at most kMaxTerms). A typed ";" or blank never splits a term; only separators
// do. Separators of separatorLength characters that follow each other enclose empty
// terms (0: a protected run is one separator). An unterminated tail is a term when it
// holds text.
std::vector<TermRun> FindTermRuns(const std::string &text, const std::function<bool(size_t)> &isProtected,
                                  long separatorLength = 0);
// The index of the term a position belongs to (a position inside or right behind a
// separator belongs to the term before it); -1 when there is none.
int TermAt(const std::vector<TermRun> &runs, long position);
// Whether pasted text may become a term: 1 to kMaxTermLength characters.
bool IsPastableTermText(const std::string &text);

// A term state's character format (the stored ones are those of KeyTermFormats.h; a
// term already in the cell's list, Existing, is shown in the automatic colour).
TermFormat DefaultTermFormat(TermState state);
// The format from a setting's text; a missing, empty or unreadable text gives the default.
TermFormat ParseTermFormat(const std::string &text, TermState state);
