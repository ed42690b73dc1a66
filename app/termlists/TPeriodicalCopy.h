// The periodical merge question's model: the names a person may choose between when a
// periodical copy finds a periodical whose forms differ from those of the entry that holds
// its other names (the copy itself is ImportJournalTermList's), and the term-list files a
// folder offers as copy sources.
#pragma once

#include <array>
#include <string>
#include <vector>

// The four name forms of a journal: full name, standard abbreviation, user abbreviations
// one and two ("" for an empty slot).
using JournalForms = std::array<std::string, 4>;

// Merging two forms of one journal that differ: the person chooses, for each form, the
// name the merged journal keeps. The choices offer the existing journal's name first.
class TJournalMerge {
public:
    enum Answer { kMerge = 1, kSkip = 2, kCancelAll = 3 };
    enum Check { kOk, kDuplicate, kNothingChosen };

    TJournalMerge(const JournalForms &existing, const JournalForms &incoming);
    // The names offered for a form: the existing one, then the incoming one (each when
    // present, the second only when it differs).
    const std::vector<std::string> &Choices(int slot) const { return fChoices[size_t(slot)]; }
    // The proposal: the first choice, "" when there is none.
    std::string Proposed(int slot) const;
    // A chosen set may not name one journal twice (case not matched; `duplicate` gets the
    // name) and must name at least one form.
    static Check Validate(const JournalForms &chosen, std::string &duplicate);
    // Whether the two journals differ in a form both hold (the case for asking).
    static bool Differ(const JournalForms &existing, const JournalForms &incoming);

private:
    std::array<std::vector<std::string>, 4> fChoices;
};

// The term-list files a folder offers as copy sources: each file whose name contains ".pst",
// named by the part before the first ".pst", in name order.
std::vector<std::string> ListPeriodicalTermLists(const std::string &folder);
