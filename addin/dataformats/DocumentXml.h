// The XML documents the add-in keeps in a word-processor document: the citations of one
// citation field, the bibliography layout, the instant-formatting switches, the libraries
// used, the layout defaults, and (read only) a figure. UTF-8 text without an XML
// declaration.
//
// The citation root is "Vellicor" while this product is active, "Quiverly" otherwise, and
// a reader takes only the active product's root. The layout holds its last eight values
// only while this product is active. Each Parse returns non-zero on success; on a
// malformed text the record keeps what was read before the fault.
#pragma once

#include "AddinRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace penroost {

class CXmlTextWriter;

// A citation element's attributes, and its prefix, suffix, pages and MDL elements, as the
// document's citations and the web service's format requests both write them.
void WriteCitationAttributes(CXmlTextWriter &w, const WT::Citation &c);
void WriteCitationAffixes(CXmlTextWriter &w, const WT::Citation &c);

// The citation root of the active product.
std::u16string CitationXmlRoot();

std::string WriteCitationXml(const std::vector<WT::Citation> &citations);
// Appends the document's citations to `out`.
int ParseCitationXml(std::string_view text, std::vector<WT::Citation> &out);

std::string WriteLayoutXml(const WT::LayoutSpec &layout);
int ParseLayoutXml(std::string_view text, WT::LayoutSpec &layout);

std::string WriteInstantFormatXml(const WT::InstantFormatSpec &spec);
int ParseInstantFormatXml(std::string_view text, WT::InstantFormatSpec &spec);

std::string WriteLibrariesXml(const WT::LibrariesUsedSpec &spec);
int ParseLibrariesXml(std::string_view text, WT::LibrariesUsedSpec &spec);

std::string WriteLayoutDefaultsXml(const WT::LayoutDefaultsSpec &spec);
int ParseLayoutDefaultsXml(std::string_view text, WT::LayoutDefaultsSpec &spec);

int ParseFigureXml(std::string_view text, WT::Figure &figure);

// False only when the text holds the citation root in capitals but not as written (the
// word processor handed back a field in all caps).
bool IsCitationXmlCasePreserved(const std::u16string *text);

} // namespace penroost
