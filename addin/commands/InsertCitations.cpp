#include "InsertCitations.h"

#include "AddinUtility.h"
#include "ProductIdentity.h"
#include "UnformattedCitations.h"

namespace penroost {

namespace {

constexpr unsigned kIdsCutQuestion = 22052, kIdsGroupFull = 22060, kIdsNothingSelected = 22041;

std::u16string WithNumber(std::u16string pattern, size_t n) {
    const std::string digits = std::to_string(n);
    const std::u16string number(digits.begin(), digits.end());
    for (size_t at = pattern.find(u"%d"); at != std::u16string::npos; at = pattern.find(u"%d", at + number.size()))
        pattern.replace(at, 2, number);
    return pattern;
}

} // namespace

CitationCut PlanCitationCut(size_t selected, size_t groupSize) {
    const size_t limit = static_cast<size_t>(kGroupCitationLimit);
    CitationCut plan;
    const size_t room = groupSize >= limit ? 0 : limit - groupSize;
    plan.groupFull = room == 0;
    plan.keep = selected < room ? selected : room;
    plan.cut = plan.keep < selected;
    return plan;
}

std::u16string CutQuestion(size_t room) { return WithNumber(LoadResourceString(kIdsCutQuestion), room); }

std::u16string GroupFullMessage() {
    return WithNumber(LoadResourceString(kIdsGroupFull), static_cast<size_t>(kGroupCitationLimit));
}

std::vector<WT::Citation> TakeCitationsForGroup(std::vector<WT::Citation> selected, size_t groupSize,
                                                const YesNoPrompt &ask, const NoticePrompt &tell) {
    if (selected.empty()) {
        if (tell)
            tell(LoadResourceString(MapStringIdForProduct(kIdsNothingSelected)));
        return {};
    }
    const CitationCut plan = PlanCitationCut(selected.size(), groupSize);
    if (plan.groupFull) {
        if (tell)
            tell(GroupFullMessage());
        return {};
    }
    if (plan.cut) {
        if (ask && !ask(CutQuestion(plan.keep)))
            return {};
        selected.resize(plan.keep);
    }
    return selected;
}

} // namespace penroost
