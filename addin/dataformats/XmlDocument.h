// A small XML document reader for documents that are queried, not mapped onto records:
// the reference-type table and the web edition's service description. The whole text is
// parsed into a tree; path queries such as "RefTypes.RefType/id" (elements joined by ".",
// an attribute after "/") answer with element records that the caller can walk further.
//
// Load options: 0x01 keep text, 0x02 keep attributes, 0x04 link "id"/"idref", 0x08 read
// external entities from files (only for the add-in's own documents, never for what a
// server sends), 0x10 keep a lone special character as its entity text, 0x20 accept paths
// written with "/" between elements and "/@" before an attribute.
//
// Names with a namespace prefix keep it ("wsdl:port"). A parse error leaves no document.
// Diagnostics go to the standard error stream. Single thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace penroost {

enum XmlLoadOptions : unsigned {
    kXmlKeepText = 0x01,
    kXmlKeepAttributes = 0x02,
    kXmlLinkIds = 0x04,
    kXmlExternalEntities = 0x08,
    kXmlKeepEntityText = 0x10,
    kXmlSlashPaths = 0x20,
};

struct XmlDomNode {
    enum Kind { kElement = 0, kText = 1 } kind = kElement;
    std::u16string name;
    int nameId = 0;
    struct Attr {
        std::u16string name;
        int nameId = 0;
        std::u16string value;
    };
    std::vector<Attr> attributes;
    std::u16string id, idref;
    XmlDomNode *idrefTarget = nullptr;
    std::u16string text;
    long line = 0;
    long position = 0; // consecutive text pieces share the first one's position
    XmlDomNode *parent = nullptr, *firstChild = nullptr, *lastChild = nullptr, *next = nullptr;

    const Attr *FindAttribute(std::u16string_view n) const;
};

// Walks nodes from a start node: mode 0 the start node and its subtree in document order,
// 1 its following siblings, 2 its children.
class XmlNodeIterator {
public:
    XmlNodeIterator() = default;
    XmlNodeIterator(const XmlDomNode *start, int mode) { Restart(start, mode); }
    void Restart(const XmlDomNode *start, int mode);
    // The current node, then moves on; null at the end.
    const XmlDomNode *Step();
    const XmlDomNode *Start() const { return m_start; }
    bool operator==(const XmlNodeIterator &) const = default;

private:
    const XmlDomNode *m_start = nullptr, *m_current = nullptr;
    int m_mode = 0;
};

struct CXMLElement {
    XmlNodeIterator children; // stands on the element
    std::u16string name, text;
    std::map<std::u16string, std::u16string> attributes;

    bool GetAttribute(const std::u16string &n, std::u16string &value) const;
};

class CXmlCursor {
public:
    CXmlCursor() = default;
    explicit CXmlCursor(const CXMLElement &from) : m_it(from.children) {}
    void Restart(int mode) { m_it.Restart(m_it.Start(), mode); }
    // Passes n nodes that are not text nodes; holds the last one's record, or becomes the
    // empty cursor when the walk ends first.
    void MoveNext(int n);
    const CXMLElement &Element() const { return m_element; }
    bool IsEmpty() const { return m_it == XmlNodeIterator(); }

private:
    XmlNodeIterator m_it;
    CXMLElement m_element;
};

class CXmlDocument {
public:
    bool Load(std::string_view bytes, unsigned options);
    bool Select(const std::u16string &path);
    bool GetResults(std::vector<CXMLElement> &out, bool clearFirst = true) const;
    bool GetText(std::u16string &out, char16_t separator) const;
    void Release();
    const XmlDomNode *Root() const { return m_root; }

private:
    friend struct XmlDomBuilder;
    struct Match {
        std::u16string text;
        long position;
        const XmlDomNode *node;
    };
    void MatchPath(const XmlDomNode *chain, std::u16string_view path, std::vector<Match> &out) const;
    bool HasElementName(std::u16string_view name) const;

    std::deque<XmlDomNode> m_nodes; // stable addresses
    XmlDomNode *m_root = nullptr;
    unsigned m_options = 0;
    std::unordered_map<std::u16string, int> m_elementIds, m_attributeIds;
    std::unordered_map<std::u16string, XmlDomNode *> m_ids;
    std::u16string m_path;
    bool m_hasQuery = false;
};

// An element record made from a node (name, joined text of its text children, attributes).
CXMLElement ElementOf(const XmlDomNode *node);

} // namespace penroost
