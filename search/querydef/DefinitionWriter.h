// Writing a query definition back to its file after the host editor changed it.
// The file holds the declaration, REC with its name, and the elements of the three
// levels below REC with their attributes and texts, in UTF-8 with XML escapes;
// text between elements, comments and deeper levels are left out.
//
// Contract: the file is replaced atomically (written beside it under a temporary
// name, then renamed), so a failed write never leaves a damaged definition.
#pragma once

#include <string>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

namespace kelvane {

// The file's text for the document (UTF-8).
std::string serialize_definition(XERCES_CPP_NAMESPACE::DOMDocument *doc);

// Writes text to path, replacing the file atomically; false when it cannot.
bool replace_file(const std::string &path, const std::string &text);

} // namespace kelvane
