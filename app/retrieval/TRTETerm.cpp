// Search terms with out-of-band wildcards: their display form and wildcard analysis.
#include "TRTETerm.h"

#include <algorithm>
#include <cctype>

// Keeps a term's wildcard positions in ascending order, turns the term back into typed text and
// sorts it into one search form. AddWildAt inserts in order, and the binary search in WildAt, the
// end check in DropTrailingWild and the single forward pass in Display all depend on that order.
// AnalyseWildcards reads the finished term and leaves it unchanged.
bool TRTETerm::WildAt(uint32_t pos) const {
    return std::binary_search(wild.begin(), wild.end(), pos);
}

void TRTETerm::AddWildAt(uint32_t pos) {
    wild.insert(std::upper_bound(wild.begin(), wild.end(), pos), pos);
}

void TRTETerm::DropTrailingWild() {
    while (!wild.empty() && wild.back() == text.size())
        wild.pop_back();
}

std::string TRTETerm::Display() const {
    std::string out;
    size_t w = 0;
    // Runs one step past the last character so that a wildcard at text.size() is written too: "ab"
    // with positions 0 and 2 gives "*ab*".
    for (size_t i = 0; i <= text.size(); ++i) {
        while (w < wild.size() && wild[w] == i) {
            out += '*';
            ++w;
        }
        if (i == text.size())
            break;
        const char c = text[i];
        if (c == '*' || c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

TRTEWildcards AnalyseWildcards(const TRTETerm &term) {
    TRTEWildcards w;
    w.text = term.text;
    if (term.wild.empty())
        return w;
    const uint32_t end = uint32_t(term.text.size());
    if (term.text.empty()) {
        w.mode = TRTEWildcards::kAllTerms;
        w.compareLength = 0;
        return w;
    }
    // Inner wildcards are looked for first, so "*s*n" (positions 0 and 1 in "sn") finds nothing
    // instead of passing as an ends-with search.
    for (uint32_t p : term.wild)
        if (p != 0 && p != end) {
            w.mode = TRTEWildcards::kNothing;
            return w;
        }
    const bool atStart = term.wild.front() == 0, atEnd = term.wild.back() == end;
    if (atStart && atEnd)
        w.mode = TRTEWildcards::kContains;
    else if (atStart)
        w.mode = TRTEWildcards::kEndsWith;
    else {
        w.mode = TRTEWildcards::kPrefix;
        w.compareLength = int(term.text.size());
    }
    return w;
}

std::string UpperText(std::string text) {
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
    // behaviour is undefined.
    for (char &c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
