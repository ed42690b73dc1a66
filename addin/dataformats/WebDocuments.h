// The XML documents of the web edition's formatting and search calls: the format request
// written from a format spec, the format result (formatted citations with their records,
// bibliography entries with indents and style tables) and the search response (one raw
// record text per hit). UTF-8 without an XML declaration; records are kept as raw XML.
//
// The readers return non-zero on success; on a malformed text the target keeps what was
// read before the fault. Unknown elements and attributes are skipped everywhere.
#pragma once

#include "AddinRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace penroost {

// "REQUEST" > "Style", "StartingRefnum", "Citations" > "Cite" per citation without a note.
std::string BuildFormatRequestXml(const WT::FormatSpec &spec);
// "manuscript" > "citations" > "citation" and "reference-list" > "reference"; entries are
// appended to the record.
int ParseFormatResultXml(std::string_view utf8, WT::FormatResult &result);
// "records" > "record", or the same inside "xml"; each record is appended as one text.
int ParseSearchResponseXml(std::string_view utf8, std::vector<std::u16string> &records);

// Turns the start offsets a style table leaves in the runs' length fields into lengths
// (a default run in front when the first starts later); runs that do not partition the
// text become one default run.
void ConvertStyleStartsToLengths(CStyledString &s);
// The face (and for the symbol faces the character set 2) of a style table's font number;
// an unknown number leaves the run as it is.
void FontNumberToFace(std::u16string_view number, CWideStyleRun &run);

// ">&#xA;" followed only by blanks up to the next "<" becomes ">".
std::string CompactXmlLineBreaks(std::string_view text);
std::u16string CompactXmlLineBreaks(std::u16string_view text);

} // namespace penroost
