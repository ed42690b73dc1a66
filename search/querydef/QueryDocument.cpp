// DOM lookups and edits on a query definition (see QueryDocument.h).

#include "QueryDocument.h"

#include "AnsiText.h"

#include <xercesc/util/XMLException.hpp>

XERCES_CPP_NAMESPACE_USE

namespace kelvane {

DOMElement *QueryDocument::first_element(const char16_t *name) const {
    if (!doc_)
        return nullptr;
    try {
        DOMNodeList *list = doc_->getElementsByTagName(name);
        if (list && list->getLength() > 0)
            return static_cast<DOMElement *>(list->item(0));
    } catch (...) {
    }
    return nullptr;
}

bool QueryDocument::text_of(const DOMNode *element, std::string &out) {
    if (!element)
        return false;
    try {
        DOMNode *child = element->getFirstChild();
        if (!child)
            return false;
        auto type = child->getNodeType();
        if (type != DOMNode::TEXT_NODE && type != DOMNode::CDATA_SECTION_NODE)
            return false;
        out = to_ansi(child->getNodeValue());
        return true;
    } catch (...) {
        return false;
    }
}

bool QueryDocument::read_text(const char16_t *name, std::string &out) const {
    std::string text;
    if (!text_of(first_element(name), text) || text.empty())
        return false;
    out = text;
    return true;
}

bool QueryDocument::attribute(const DOMElement *element, const char16_t *name, std::string &out) {
    if (!element)
        return false;
    try {
        const DOMAttr *attr = element->getAttributeNode(name);
        if (!attr)
            return false;
        out = to_ansi(attr->getValue());
        return true;
    } catch (...) {
        return false;
    }
}

std::string QueryDocument::name_of(const DOMNode *node) {
    if (!node)
        return {};
    try {
        return to_ansi(node->getNodeName());
    } catch (...) {
        return {};
    }
}

std::vector<DOMElement *> QueryDocument::namespace_elements(const char16_t *ns) const {
    std::vector<DOMElement *> out;
    if (!doc_)
        return out;
    try {
        DOMNodeList *list = doc_->getElementsByTagNameNS(ns, u"*");
        XMLSize_t n = list ? list->getLength() : 0;
        out.reserve(n);
        for (XMLSize_t i = 0; i < n; ++i)
            out.push_back(static_cast<DOMElement *>(list->item(i)));
    } catch (...) {
        out.clear();
    }
    return out;
}

std::vector<DOMElement *> QueryDocument::members(const char16_t *ns) const {
    auto all = namespace_elements(ns);
    if (!all.empty())
        all.erase(all.begin());
    return all;
}

bool QueryDocument::write_text(const char16_t *name, const std::string &value) const {
    try {
        DOMElement *element = first_element(name);
        if (!element)
            return false;
        DOMNode *child = element->getFirstChild();
        if (!child)
            return false;
        std::u16string wide = from_ansi(value);
        child->setNodeValue(wide.c_str());
        return true;
    } catch (...) {
        return false;
    }
}

bool QueryDocument::write_text_or_fill(const char16_t *name, const std::string &value) const {
    try {
        DOMElement *element = first_element(name);
        if (!element)
            return false;
        if (!element->getFirstChild()) {
            if (value.empty())
                return true;
            std::u16string wide = from_ansi(value);
            element->appendChild(element->getOwnerDocument()->createTextNode(wide.c_str()));
            return true;
        }
        return write_text(name, value);
    } catch (...) {
        return false;
    }
}

void QueryDocument::remove_list(const char16_t *ns) const {
    try {
        auto all = namespace_elements(ns);
        if (all.empty())
            return;
        DOMNode *list = all.front();
        DOMNode *parent = list->getParentNode();
        if (parent)
            parent->removeChild(list)->release();
    } catch (...) {
    }
}

void QueryDocument::append_database_list(
    const std::vector<std::pair<std::string, std::string>> &entries) const {
    if (!doc_)
        return;
    try {
        DOMElement *root = doc_->getDocumentElement();
        if (!root)
            return;
        DOMElement *list = doc_->createElementNS(u"databases", u"databases");
        list->setAttributeNS(u"http://www.w3.org/2000/xmlns/", u"xmlns", u"databases");
        for (const auto &[name, description] : entries) {
            DOMElement *member = doc_->createElementNS(u"databases", u"database");
            std::u16string text = from_ansi(description);
            member->appendChild(doc_->createTextNode(text.c_str()));
            std::u16string wide_name = from_ansi(name);
            member->setAttribute(u"name", wide_name.c_str());
            list->appendChild(member);
        }
        root->appendChild(list);
    } catch (...) {
    }
}

} // namespace kelvane
