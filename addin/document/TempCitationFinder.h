// The temporary-citation finder: the texts from a left delimiter to the next right
// delimiter within a range, found with the host's wildcard search. Candidates that contain
// a field, lie in a field, span paragraphs or are longer than 5120 characters are passed
// over and the search goes on after them.
#pragma once

#include "WordModel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace penroost {

constexpr int kMaxTempCitationChars = 5120;

// The characters the host's wildcard search treats as specials.
constexpr std::u16string_view kWildcardSpecials = u"?*[]!{}@<>()\\$%";
// The text with a backslash before every wildcard special.
std::u16string EscapeWildcards(const std::u16string &text);
// The escaped left delimiter, "(*)", the escaped right delimiter.
std::u16string TempCitationPattern(const std::u16string &left, const std::u16string &right);

class WTUnformatted {
public:
    // Searches `range` for temporary citations, up to its end as later edits move it.
    WTUnformatted(std::u16string left, std::u16string right, std::shared_ptr<wordproc::Range> range);

    // Moves onto the next temporary citation; false when there is none before the limit.
    bool FindNext();
    // False for a range that contains a field, lies in one, spans paragraphs or is too
    // long; else whether it holds any text.
    bool IsTemporaryCitationCandidate(const wordproc::Range &candidate);

    // The text found by the last FindNext (the delimiters included).
    std::u16string GetText() const;
    void Select();
    // The range found by the last FindNext: the finder's own, so that text the caller
    // writes into it is passed over by the next FindNext.
    std::shared_ptr<wordproc::Range> GetRange() const;
    // A finder that holds the citation found last and finds nothing after it.
    std::shared_ptr<WTUnformatted> Snapshot() const;

private:
    bool LiesInField(const wordproc::Range &candidate);
    void BuildFieldTable();

    std::u16string m_left, m_pattern;
    std::shared_ptr<wordproc::Range> m_search; // covers the last citation found
    // The end of the range to search; it follows text the caller writes before it.
    std::shared_ptr<wordproc::Range> m_limit;
    bool m_found = false;
    bool m_fieldTableReady = false;
    std::shared_ptr<wordproc::Range> m_source; // kept until the field table is built
    // The whole ranges of the story's outermost fields, in order; live, so that they follow
    // what the caller writes between two searches.
    std::vector<std::shared_ptr<wordproc::Range>> m_fieldTable;
};

} // namespace penroost
