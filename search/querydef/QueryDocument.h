// QueryDocument: the DOM work on one definition's document, made for a single call
// and dropped after it. Every operation guards its DOM calls: an XML, DOM or any
// other exception ends that operation quietly and outputs keep what they held.
//
// Contract: borrows the document (never owns it); texts in and out are
// Windows-1252. Not thread-safe.
#pragma once

#include <string>
#include <vector>
#include <xercesc/dom/DOM.hpp>

namespace kelvane {

class QueryDocument {
public:
    explicit QueryDocument(XERCES_CPP_NAMESPACE::DOMDocument *doc) : doc_(doc) {}

    // The first element of that tag name anywhere in the document, or null.
    XERCES_CPP_NAMESPACE::DOMElement *first_element(const char16_t *name) const;
    // The text of a setting; true and out assigned only when the element has text.
    bool read_text(const char16_t *name, std::string &out) const;
    // The text of an element: its first child when that is text.
    static bool text_of(const XERCES_CPP_NAMESPACE::DOMNode *element, std::string &out);
    // An attribute's value; true and out assigned only when the attribute is present.
    static bool attribute(const XERCES_CPP_NAMESPACE::DOMElement *element, const char16_t *name,
                          std::string &out);
    // The element name as Windows-1252 text.
    static std::string name_of(const XERCES_CPP_NAMESPACE::DOMNode *node);

    // Every element of the namespace, in document order (the list element first).
    std::vector<XERCES_CPP_NAMESPACE::DOMElement *> namespace_elements(const char16_t *ns) const;
    // The members of a namespaced list: its elements from the second on.
    std::vector<XERCES_CPP_NAMESPACE::DOMElement *> members(const char16_t *ns) const;

    // Sets the node value of the first child of the first element of that name; does
    // nothing when the element is missing or has no child. True when written.
    bool write_text(const char16_t *name, const std::string &value) const;
    // As write_text, but an element left empty (a value cleared before) takes a text again.
    bool write_text_or_fill(const char16_t *name, const std::string &value) const;

    // Removes the first element of the namespace with everything in it.
    void remove_list(const char16_t *ns) const;
    // Replaces a list by a new one at the end of the root: the list element in its own
    // namespace and one "database" member per entry.
    void append_database_list(const std::vector<std::pair<std::string, std::string>> &entries) const;

    XERCES_CPP_NAMESPACE::DOMDocument *doc() const { return doc_; }

private:
    XERCES_CPP_NAMESPACE::DOMDocument *doc_;
};

} // namespace kelvane
