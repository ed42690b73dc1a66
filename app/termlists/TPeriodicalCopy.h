// Copy Periodicals: the journal list of one database (each journal with its four name forms)
// copied into another. A journal whose names the target does not know becomes a new journal
// there; a journal the target knows by one of its names gets the forms it lacks in the slots
// that are free, as long as no other journal of the target uses that name. Nothing of the
// target is removed or renamed.
//
// Contract: answers 0 or the first code of either database; the target is changed inside one
// write bracket. `added` counts new journals, `extended` journals that got forms.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class TDBMDataBase;

struct PeriodicalCopyResult {
    int added = 0;
    int extended = 0;
    int merged = 0;
    bool cancelled = false;
};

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

// Asked for each journal of the source that the target holds with differing forms: fills
// `merged` and answers TJournalMerge::Answer.
using JournalMerger =
    std::function<int(const JournalForms &existing, const JournalForms &incoming, JournalForms &merged)>;

// Without a merger differing journals only get the forms they lack; with one, the person's
// merged forms replace the target journal's (forms another target journal holds are kept
// out). Cancel All stops the copy with what was copied so far kept.
int CopyPeriodicals(TDBMDataBase &from, TDBMDataBase &to, PeriodicalCopyResult &result,
                    const JournalMerger &merger = {});

// The term-list files a folder offers as copy sources: each file whose name contains ".pst",
// named by the part before the first ".pst", in name order.
std::vector<std::string> ListPeriodicalTermLists(const std::string &folder);
