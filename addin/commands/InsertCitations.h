// Inserting the references selected in the library program: how many of them go in. A group
// holds at most 50 citations, counting those already in the group the new ones join (a
// group that starts with a note is not joined: the new citations get a field of their own).
// The command asks before it cuts (the export); the automation request cuts silently.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace penroost {

struct CitationCut {
    size_t keep = 0;      // how many of the selected citations go in
    bool cut = false;     // fewer than were selected
    bool groupFull = false; // the group takes none: nothing goes in
};
// The cut for `selected` new citations joining a group of `groupSize` (0: none joined).
CitationCut PlanCitationCut(size_t selected, size_t groupSize);

// Asks a yes/no question; true for Yes.
using YesNoPrompt = std::function<bool(const std::u16string &question)>;
// Tells the user something (an OK box).
using NoticePrompt = std::function<void(const std::u16string &message)>;

// Text 22052: the group limit, then the room left.
std::u16string CutQuestion(size_t room);
// Text 22060 with the limit.
std::u16string GroupFullMessage();

// The citations to insert from `selected` into a group of `groupSize`: empty when nothing
// goes in (the group is full: 22060; nothing was selected: the product's "nothing selected"
// text; the user declined the cut). `ask` null: a silent cut.
std::vector<WT::Citation> TakeCitationsForGroup(std::vector<WT::Citation> selected, size_t groupSize,
                                                const YesNoPrompt &ask, const NoticePrompt &tell);

} // namespace penroost
