// ServiceXml.h: the XML texts of the plug-in services: record ids (written and read), record-id
// lists, sort keys, queries, and format and export requests. Reading follows one rule: a text
// that is not well-formed reads as an empty document, so requests take their defaults, a
// record id fails (it has no root) and a query adds no lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KWServices {

// The id of a member database by display name (compared without case), or -1: how a record
// id's "database" attribute selects the member of an open-database list.
using DatabaseIdLookup = std::function<int(const std::string &displayName)>;

// Whether the database name of a record id names the database shown as `displayName`: the
// same name in any letter case, or its file name ("Sample.vld" for "Sample"), which is the
// name the web publisher lists.
bool RecordIdNamesDatabase(const std::string &idName, const std::string &displayName);

// "<RecordID database="name" recNum="n"/>" with the low 28 bits of the number. Characters
// that would end the attribute ('"', '&', '<') are written as entities so that every name
// reads back; other names give exactly that text.
std::string MakeRecordIdXml(const std::string &displayName, uint32_t recNum);

// The record number of a "RecordID" root ("recNum", 0 when absent); with a lookup that knows
// the "database" name, the member id goes into the top 4 bits. 23000 when the text has no
// "RecordID" root, else 0.
int ParseRecordIdXml(const std::string &text, uint32_t &recNum, const DatabaseIdLookup &lookup = {});
// Appends one number per "RecordIDs/RecordID", in document order.
int ParseRecordIdsXml(const std::string &text, std::vector<uint32_t> &recNums,
                      const DatabaseIdLookup &lookup = {});

struct SortKey {
    int id = 0;
    bool ascending = true;
};
// At most three "recordlist_sort/key" elements: "id" (unchanged when absent) and "ascending",
// descending exactly when it is "false".
void ParseSortXml(const std::string &text, SortKey (&keys)[3]);

// One search line of a query: the text is one term of the engine's line syntax ("*" its
// wildcard; braces and backslashes escaped).
struct QueryLine {
    int lineNumber;
    int connective; // 1 AND, 2 OR, 3 NOT
    std::string field;
    std::string text;
};
// Known field names of the searchable field list (lookup decides; false refuses the name).
using FieldCheck = std::function<bool(const std::string &field)>;
// The lines of a "query": groups "AND", "OR", "NOT" join their children; a top-level sequence
// is joined by OR. 23000 for a term without "field", with an unknown field or without text.
int ParseQueryXml(const std::string &text, const FieldCheck &knownField, std::vector<QueryLine> &lines);

struct FormatRequest {
    int destination = 0; // 1 RTF, 2 plain text, other HTML
    std::string style;   // output style name, without folder and ".os"
    std::string fontName;
    int fontSize = 0; // 0: the style's own size
    std::string title;
    bool numbering = true;
    int firstNumber = 1;
    bool recordNumber = false, notes = false, abstract = false, reprintStatus = false, keywords = false;
    int truncateAbstract = 0;
};
// Fills the request; absent values keep the defaults above ("false" is the only off/on rule:
// numbering is on unless "false", optional fields are on unless "false").
void ParseFormatRequestXml(const std::string &text, FormatRequest &request);

struct ExportRequest {
    int outputFormat = 0; // 0 VUZ, 1 MEDLARS, 2 comma-delimited, 3 tab-delimited, 4 XML
    int outputType = 0;   // 0 return as text, 1 write to the path
    std::string pathname;
};
void ParseExportRequestXml(const std::string &text, ExportRequest &request);

} // namespace KWServices
