// WireXml.h: the XML reader of the Web Publisher's messages and query-definition files.
//
// Documents are read with the one XML reader into a small element tree. A document type declaration
// (and so every entity declaration) is refused, external entities are never loaded, and a
// text above the size cap or nested deeper than the depth cap is refused: requests come
// from the network. Names and attributes are kept as written (prefix included); there is
// no namespace processing. Texts are UTF-8.
//
// Select evaluates the path subset the query-definition files need: steps joined by "/"
// (child) or "//" (descendant), each a name or "*", from the document ("/a", "//a//b").
#pragma once

#include "XmlEscape.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::wpwire {

struct XmlNode {
    bool isText = false;
    std::string name; // element: the qualified name; text: unused
    std::string text; // text node: the character data (entities resolved)
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<XmlNode>> children;
    XmlNode *parent = nullptr;

    // The name without its prefix.
    std::string_view LocalName() const;
    // The attribute named exactly so, or null.
    const std::string *Attribute(std::string_view qualifiedName) const;
    // The character data of the element and all its descendants, in document order.
    std::string TextContent() const;
    // The element children, in document order.
    std::vector<const XmlNode *> Elements() const;
    // The first element child with this exact (qualified) name, or null.
    const XmlNode *Child(std::string_view qualifiedName) const;
};

struct XmlLimits {
    size_t maxBytes = 16u << 20;
    int maxDepth = 200;
};

struct XmlDocument {
    std::unique_ptr<XmlNode> root; // null when the text was refused
    std::string error;             // why, when refused
};

XmlDocument ParseXml(std::string_view text, const XmlLimits &limits = {});
// A file read whole; a missing or unreadable file is refused like a bad text.
XmlDocument ParseXmlFile(const std::string &path, const XmlLimits &limits = {});

// The elements a path selects, in document order (see above); none for a path outside the
// subset.
std::vector<const XmlNode *> Select(const XmlNode &root, std::string_view path);
const XmlNode *SelectFirst(const XmlNode &root, std::string_view path);

// Character data for an element or attribute value: "&", "<", ">" and '"' as entities (the
// common escaping with its default options).
using vl::xml::AppendEscapedXml;
using vl::xml::EscapeXml;
// The five predefined entities and numeric character references resolved (for fragments
// that travel as escaped text).
std::string UnescapeXml(std::string_view text);

} // namespace vl::wpwire
