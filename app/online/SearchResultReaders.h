// Readers of the search results web services answer in XML: the PubMed search result
// (hit count and record ids) and the citation service's search result (hit count).
//
// A response that is not well-formed or is cut off fails the read with the parser's
// message, so a partial id list is never taken for a whole one; the text of one Id is
// joined whatever pieces the parser delivers it in.
#pragma once

#include <string>
#include <vector>

namespace online {

struct PubMedSearchResult {
    int count = 0;
    std::vector<std::string> ids;
    // The ids joined by "," as a fetch request takes them.
    std::string IdListText() const;
};

// Reads eSearchResult/Count (name compared without case) and eSearchResult/IdList/Id.
// False with `error` set when the text is not a complete XML document.
bool ReadPubMedSearchResult(const std::string &xml, PubMedSearchResult &out, std::string &error);

struct CitationSearchResult {
    int count = 0;
    int shown = 0;
};

// Reads COUNT and SHOWN from the document level or below RESPONSE and RESULTS elements.
bool ReadCitationSearchResult(const std::string &xml, CitationSearchResult &out, std::string &error);

} // namespace online
