// The citation service's full records: its XML answer read into records (each a list
// of two-letter tags with their values, in the order read) and written as tagged import
// text. Which element becomes which tag comes from the service definition's tag map.
//
// A response that is not well-formed fails the read; the records completed before the
// fault are not used.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace online {

// Source name (an element name, or "parent:child" / "element:attribute") -> tag.
using CitationTagTable = std::map<std::string, std::string>;
// Tag -> value ("  - " and the field's text); values of one tag keep their order.
using CitationRecord = std::multimap<std::string, std::string>;

// The table from the definition's tag map entries "source;tag": the tag is the entry's
// last two characters, the source the text before its last ";"; the first entry of a
// source counts.
CitationTagTable MakeCitationTagTable(const std::vector<std::string> &tagMap);

bool ReadCitationRecords(const std::string &xml, const CitationTagTable &table,
                         std::deque<CitationRecord> &out, std::string &error);

// Each record as "\r\nTY  - JOUR", its lines in the order of `tags` (from the second
// entry up to "ER"), and "\r\nER  -". Link values ("RR") get a label before each
// address line.
std::string WriteCitationText(const std::deque<CitationRecord> &records,
                              const std::vector<std::string> &tags);

// The label of a link line: the value of its destapp or pid parameter, else "Url".
std::string LinkLabel(const std::string &line);

} // namespace online
