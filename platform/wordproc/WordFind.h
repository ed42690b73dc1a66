// Text search of the object model's Find: plain text (with or without case) and the word
// processor's wildcard patterns, translated to regular expressions.
#pragma once

#include "WordModel.h"

#include <string>

namespace wordproc {

// Finds the first (Forward) or last match of the options in `text`; false when none.
// Throws WordError(kErrInvalidArg) for a wildcard pattern that does not parse.
bool FindInText(const std::u16string &text, const FindOptions &options, int &at, int &length);

class Model;
struct Story;
// The same over positions [from, to) of a story, read in place (`at` counts from `from`).
bool FindInStory(const Model &model, const Story &story, int from, int to, const FindOptions &options,
                 int &at, int &length);

// The positions a range's Find searches in a story of `size` positions: a collapsed range
// searches from itself to the end (Forward) or from the start up to itself; any other range
// searches within itself.
struct FindSpan {
    int from;
    int to;
};
inline FindSpan FindSpanOf(int start, int end, int size, bool forward) {
    if (start != end)
        return {start, end};
    return forward ? FindSpan{start, size} : FindSpan{0, start};
}

// A range's Find: `find(from, to, at, length)` looks through the range's span (at counts from
// `from`); a match becomes the range, whose place `pos` holds (start and end of the story).
template <class Pos, class Finder>
bool FindAndSelect(Pos &pos, int start, int end, int size, bool forward, Finder find) {
    const auto [from, to] = FindSpanOf(start, end, size, forward);
    int at = 0, length = 0;
    if (!find(from, to, at, length))
        return false;
    pos.start = from + at;
    pos.end = from + at + length;
    return true;
}

// The regular expression (ECMAScript) of a wildcard pattern.
std::wstring WildcardToRegex(const std::u16string &pattern);

} // namespace wordproc
