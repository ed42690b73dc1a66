// Reading web answers by their kind of data.
#include "WebConversion.h"

#include "OnlineCitationRecords.h"
#include "Query.h"
#include "SearchResultReaders.h"

namespace online {

namespace {

constexpr const char *kPubMed = "pubmed";
constexpr const char *kCitation = "cvnxml";
constexpr const char *kDirect = "DirectRetrieval";

} // namespace

// Without a query the type is empty and matches none of the kinds above, so the counting methods
// give 0.
std::string CDataStreamHandler::DataStreamType() const {
    std::string type;
    if (m_query)
        m_query->retrieve_type_data_stream(type);
    return type;
}

// Only a PubMed answer changes `m_ids`, and only once it was read completely. The number returned
// is the Count the service reports, not the number of ids in this answer.
int CDataStreamHandler::ParseSearchResult(const std::string &text) {
    const std::string type = DataStreamType();
    std::string error;
    if (type == kPubMed) {
        PubMedSearchResult result;
        if (!ReadPubMedSearchResult(text, result, error))
            return 0;
        m_ids = std::move(result.ids);
        return result.count;
    }
    return GetResultCount(text);
}

// Reads the count without storing ids, which lets it stay const; an answer that cannot be read
// counts as 0.
int CDataStreamHandler::GetResultCount(const std::string &text) const {
    const std::string type = DataStreamType();
    std::string error;
    if (type == kPubMed) {
        PubMedSearchResult result;
        return ReadPubMedSearchResult(text, result, error) ? result.count : 0;
    }
    if (type == kCitation) {
        CitationSearchResult result;
        return ReadCitationSearchResult(text, result, error) ? result.count : 0;
    }
    return 0;
}

bool CDataStreamHandler::ConvertRecords(const std::string &response, std::string &out) const {
    if (response.empty())
        return false;
    const std::string type = DataStreamType();
    // These two kinds are passed on unchanged.
    if (type == kPubMed || type == kDirect) {
        out = response;
        return true;
    }
    if (type == kCitation) {
        // Without a tag map the records cannot be read.
        std::vector<std::string> map;
        // `m_query` needs no test here: this type can only have come from an existing query, since
        // DataStreamType returns an empty string without one.
        m_query->retrieve_tag_map(map);
        const CitationTagTable table = MakeCitationTagTable(map);
        if (table.empty())
            return false;
        std::deque<CitationRecord> records;
        std::string error;
        if (!ReadCitationRecords(response, table, records, error))
            return false;
        std::vector<std::string> tags;
        m_query->retrieve_tag_list(tags);
        // The tag list decides what WriteCitationText is given to write. If the query has none
        // yet, it is asked to generate the global list, and the list must then be fetched again
        // because `tags` is still empty.
        if (tags.empty()) {
            if (!m_query->generate_global_tag_list())
                return false;
            m_query->retrieve_tag_list(tags);
        }
        out = WriteCitationText(records, tags);
        return true;
    }
    // Any other type reports success and leaves `out` as the caller passed it.
    return true;
}

} // namespace online
