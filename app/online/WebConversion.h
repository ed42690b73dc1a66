// CDataStreamHandler: reads a web service's answers by the kind of data its definition
// names ("type_data_stream"): the hit count and the record ids of a search answer, and
// the text of a record answer as the service's import filter reads it.
//
// "pubmed" answers list record ids in XML and give records already as tagged text;
// "DirectRetrieval" gives records in the filter's form; "cvnxml" (the citation service)
// answers searches in XML. One handler per answer, on the calling (worker) thread; the
// definition is not owned and must not be used by another thread meanwhile.
#pragma once

#include <string>
#include <vector>

class CQuery;

namespace online {

class CDataStreamHandler {
public:
    explicit CDataStreamHandler(CQuery *definition) : m_query(definition) {}
    virtual ~CDataStreamHandler() = default;

    // The hit count of a search answer; "pubmed" also keeps its record ids. 0 when the
    // answer cannot be read or the kind is neither "pubmed" nor "cvnxml".
    int ParseSearchResult(const std::string &text);
    // The same count, without keeping the ids.
    int GetResultCount(const std::string &text) const;
    // The record answer as import text. False for an empty answer or one that cannot
    // be converted (out unchanged); an unknown kind leaves out unchanged and succeeds.
    bool ConvertRecords(const std::string &response, std::string &out) const;

    const std::vector<std::string> &GetIds() const { return m_ids; }

private:
    std::string DataStreamType() const;

    CQuery *m_query;
    std::vector<std::string> m_ids;
};

} // namespace online
