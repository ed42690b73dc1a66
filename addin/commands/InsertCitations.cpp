/*
 * Decides how many chosen citations may join a group, and words the question or notice that goes
 * with it. The arithmetic sits apart from the prompts, so a caller can test for room without
 * asking anything.
 */
#include "InsertCitations.h"

#include "AddinUtility.h"
#include "ProductIdentity.h"
#include "UnformattedCitations.h"

#include <initializer_list>
#include <string>

namespace penroost {

namespace {

constexpr unsigned kIdsCutQuestion = 22052, kIdsGroupFull = 22060, kIdsNothingSelected = 22041;

// Fills the pattern's "%d" in order with the numbers; the last number fills any left.
std::u16string WithNumbers(std::u16string pattern, std::initializer_list<size_t> numbers) {
    size_t at = 0;
    for (auto n = numbers.begin(); n != numbers.end(); ++n) {
        const std::string digits = std::to_string(*n);
        const std::u16string number(digits.begin(), digits.end());
        const bool last = n + 1 == numbers.end();
        // The search goes on behind the inserted digits. With 50 and 12, "%d, %d, %d" becomes "50,
        // 12, 12"; numbers without a placeholder are dropped.
        for (at = pattern.find(u"%d", at); at != std::u16string::npos; at = pattern.find(u"%d", at)) {
            pattern.replace(at, 2, number);
            at += number.size();
            if (!last)
                break;
        }
        if (at == std::u16string::npos)
            break;
    }
    return pattern;
}

} // namespace

CitationCut PlanCitationCut(size_t selected, size_t groupSize) {
    const size_t limit = static_cast<size_t>(kGroupCitationLimit);
    CitationCut plan;
    // The comparison comes first because the sizes are unsigned: limit - groupSize would wrap for
    // an overfull group. With a limit of 50, 5 selected for a group of 47 give room 3, keep 3 and
    // a cut.
    const size_t room = groupSize >= limit ? 0 : limit - groupSize;
    plan.groupFull = room == 0;
    plan.keep = selected < room ? selected : room;
    plan.cut = plan.keep < selected;
    return plan;
}

std::u16string CutQuestion(size_t room) {
    return WithNumbers(LoadResourceString(kIdsCutQuestion), {static_cast<size_t>(kGroupCitationLimit), room});
}

std::u16string GroupFullMessage() {
    return WithNumbers(LoadResourceString(kIdsGroupFull), {static_cast<size_t>(kGroupCitationLimit)});
}

std::vector<WT::Citation> TakeCitationsForGroup(std::vector<WT::Citation> selected, size_t groupSize,
                                                const YesNoPrompt &ask, const NoticePrompt &tell) {
    if (selected.empty()) {
        if (tell)
            tell(LoadResourceString(MapStringIdForProduct(kIdsNothingSelected)));
        return {};
    }
    const CitationCut plan = PlanCitationCut(selected.size(), groupSize);
    // Tested before the cut, since a full group also has cut set and would ask about a room of 0.
    if (plan.groupFull) {
        if (tell)
            tell(GroupFullMessage());
        return {};
    }
    if (plan.cut) {
        if (ask && !ask(CutQuestion(plan.keep)))
            return {};
        // The first citations stay, in the order they were selected.
        selected.resize(plan.keep);
    }
    return selected;
}

} // namespace penroost
