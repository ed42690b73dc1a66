// The word processor's own citations: a citation field (type 96) whose code names its
// sources by tag ("CITATION Smi99 \p 12 \m Jon03 \n"), and the sources part of the
// document that holds each source's XML. These are read into the add-in's citations, the
// source XML turned into a traveling-library record.
//
// The source cache keeps the document's sources (tag to source XML) while citation objects
// use it: it is built on first use and dropped when the last use is released.
#pragma once

#include "AddinRecords.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace penroost {

// One source a citation field names.
struct WordCitation {
    std::u16string tag;
    bool authorSuppressed = false; // \n
    bool yearSuppressed = false;   // \y
    std::u16string pages;          // \p
    bool operator==(const WordCitation &) const = default;
};

// The sources of a citation field's code in code order; none when the code is not a
// citation code or names no source. Switches follow the tag they belong to; arguments may
// be quoted.
std::vector<WordCitation> ParseCitationTags(std::u16string_view code);

// The traveling-library record XML of one source's XML; empty when the source is not
// well-formed.
std::u16string Bibform2Kwxml(std::u16string_view sourceXml);

using WordSources = std::map<std::u16string, std::u16string>; // tag -> source XML
// The sources of a document's sources part (UTF-8), in order; a later source with a tag
// already seen does not replace the first.
WordSources ReadSourcesPart(std::string_view utf8);

// The add-in's citation of one source: author (first surname), year, title and the record
// from the source when it is known; the suppressions and pages always.
WT::Citation ConvertWordCitation(const WordCitation &cite, const WordSources &sources);
// Appends the citations of a type-96 field; false for another type or a code naming none.
bool ConvertWordCitationField(int fieldType, std::u16string_view code, const WordSources &sources,
                              std::vector<WT::Citation> &out);

// The document's source map, counted by its users.
class SourceCache {
public:
    // Builds the map with `load` on first use (until the last use is released).
    const WordSources &GetSources(const std::function<WordSources()> &load);
    void AddUse() { ++m_uses; }
    // The last release drops the map.
    void ReleaseUse();
    bool IsBuilt() const { return m_built; }

private:
    WordSources m_sources;
    bool m_built = false;
    int m_uses = 0;
};

} // namespace penroost
