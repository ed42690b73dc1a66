// Small text operations of the add-in: the ordering of citation keys, a style name from a
// template's file name, rich text that shows a citation in its context, and the RTF
// escaping these texts share. (The wildcard escaping of the temporary-citation search is
// EscapeWildcards, TempCitationFinder.h.)
//
// Thread: any, except BuildCitationContextRtf, which reads the document (user-interface
// thread).
#pragma once

#include "WordModel.h"

#include <cstdint>
#include <string>

namespace penroost {

struct CitationKey {
    uint16_t first = 0;
    uint16_t second = 0;
    std::u16string text;
};
// Strict "less than": the first numbers, then the second, then the texts by code unit.
bool CompareCitationKeys(const CitationKey &a, const CitationKey &b);

// "APA 6th.dot" -> "APA 6th"; "Harvard (Author, Date)" -> "Harvard"; ".dot" stays.
std::u16string StyleNameFromTemplateName(const std::u16string &name);

// Appends `source` with '\', '{' and '}' escaped and every character below 32 as a blank.
void AppendRtfEscaped(std::u16string &target, const std::u16string &source);
// A Unicode RTF text with the 16-colour table: the text before, the highlighted text in
// colour 6 (red), the text after.
std::u16string BuildContextRtf(const std::u16string &before, const std::u16string &after,
                               const std::u16string &highlighted);
// The whole text of the range's story, and where the range starts and ends in it (clamped to
// the text).
struct StoryPlace {
    std::u16string text;
    size_t start = 0, end = 0;
};
StoryPlace PlaceInStory(const wordproc::Range &range);
// The citation's range in its context: "... " and five words before it, the citation, and
// fifty words after it. Errors of the document are thrown.
std::u16string BuildCitationContextRtf(const wordproc::Range &citation);

} // namespace penroost
