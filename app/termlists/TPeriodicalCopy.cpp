/*
 * Merges the four name forms of two periodicals slot by slot and lists the term lists found in a
 * folder. The constructor collects up to two candidates per slot, which Proposed reads for a
 * default; Validate and Differ work only on the forms passed to them. Name comparisons ignore
 * case, byte by byte.
 */
#include "termlists/TPeriodicalCopy.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
bool SameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

TJournalMerge::TJournalMerge(const JournalForms &existing, const JournalForms &incoming) {
    for (size_t s = 0; s < fChoices.size(); ++s) {
        if (!existing[s].empty())
            fChoices[s].push_back(existing[s]);
        // A form differing only in case adds no second choice: "Nature" and "NATURE" leave just
        // the existing "Nature".
        if (!incoming[s].empty() && (existing[s].empty() || !SameName(existing[s], incoming[s])))
            fChoices[s].push_back(incoming[s]);
    }
}

std::string TJournalMerge::Proposed(int slot) const {
    const auto &c = fChoices[size_t(slot)];
    // The existing form was pushed first, so it wins over the incoming one.
    return c.empty() ? std::string() : c.front();
}

TJournalMerge::Check TJournalMerge::Validate(const JournalForms &chosen, std::string &duplicate) {
    // User two against the three before it, user one against the two before it, the
    // standard abbreviation against the full name.
    for (int s = 3; s >= 1; --s) {
        const std::string &candidate = chosen[size_t(s)];
        // Empty slots must not count as duplicates of each other.
        if (candidate.empty())
            continue;
        for (int t = 0; t < s; ++t)
            if (SameName(candidate, chosen[size_t(t)])) {
                // With {A, a, B, b} the answer is "b", since the highest slot is checked first.
                duplicate = candidate;
                return kDuplicate;
            }
    }
    for (const std::string &name : chosen)
        if (!name.empty())
            return kOk;
    return kNothingChosen;
}

bool TJournalMerge::Differ(const JournalForms &existing, const JournalForms &incoming) {
    // A slot filled on one side only is no conflict.
    for (size_t s = 0; s < existing.size(); ++s)
        if (!existing[s].empty() && !incoming[s].empty() && !SameName(existing[s], incoming[s]))
            return true;
    return false;
}

std::vector<std::string> ListPeriodicalTermLists(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened yields an empty list through ec.
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t at = name.find(".pst");
        if (at != std::string::npos && at > 0 && entry.is_regular_file(ec))
            names.push_back(name.substr(0, at));
    }
    std::sort(names.begin(), names.end());
    return names;
}
