#include "XmlDocument.h"

#include "VlCodePage.h"

#include "XmlReader.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>

namespace penroost {

namespace {

std::u16string Wide(std::string_view utf8) {
    return vl::os::Utf8ToWide(utf8);
}

std::string Narrow(std::u16string_view wide) {
    return vl::os::WideToUtf8(wide);
}

// Expat reports namespaced names as "uri^local^prefix": keep "prefix:local".
std::u16string FormatName(const char *raw) {
    const std::string_view s(raw);
    const size_t first = s.find('^');
    if (first == std::string_view::npos)
        return Wide(s);
    const size_t second = s.find('^', first + 1);
    const std::string_view local =
        s.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (second == std::string_view::npos)
        return Wide(local);
    return Wide(s.substr(second + 1)) + u":" + Wide(local);
}

const char16_t *EntityText(char16_t c) {
    switch (c) {
    case u'"':
        return u"&quot;";
    case u'&':
        return u"&amp;";
    case u'\'':
        return u"&apos;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    default:
        return nullptr;
    }
}

int IdOf(std::unordered_map<std::u16string, int> &table, const std::u16string &name) {
    auto [it, added] = table.try_emplace(name, static_cast<int>(table.size()) + 1);
    return it->second;
}

} // namespace

const XmlDomNode::Attr *XmlDomNode::FindAttribute(std::u16string_view n) const {
    for (const Attr &a : attributes) {
        if (a.name == n)
            return &a;
    }
    return nullptr;
}

struct XmlDomBuilder : vl::xml::XmlHandler {
    CXmlDocument *doc = nullptr;
    vl::xml::XmlReader *reader = nullptr;
    XmlDomNode *current = nullptr;
    bool keepText = false;
    bool failed = false;

    XmlDomNode *NewNode() {
        doc->m_nodes.emplace_back();
        return &doc->m_nodes.back();
    }

    static void Append(XmlDomNode *parent, XmlDomNode *child) {
        child->parent = parent;
        if (parent->lastChild)
            parent->lastChild->next = child;
        else
            parent->firstChild = child;
        parent->lastChild = child;
    }

    void StartElement(const char *name, const char **attrs) override {
        XmlDomBuilder *b = this;
        XmlDomNode *node = b->NewNode();
        node->kind = XmlDomNode::kElement;
        node->name = FormatName(name);
        node->nameId = IdOf(doc->m_elementIds, node->name);
        node->line = b->reader->Line();
        node->position = static_cast<long>(b->reader->ByteIndex());
        for (const char **a = attrs; a && a[0]; a += 2) {
            XmlDomNode::Attr attr{FormatName(a[0]), 0, Wide(a[1])};
            if (doc->m_options & kXmlLinkIds) {
                if (attr.name == u"id") {
                    node->id = attr.value;
                    auto [it, added] = doc->m_ids.try_emplace(attr.value, node);
                    if (!added)
                        std::fprintf(stderr, "ID '%s' multiply defined\n", Narrow(attr.value).c_str());
                } else if (attr.name == u"idref") {
                    node->idref = attr.value;
                    auto it = doc->m_ids.find(attr.value);
                    if (it != doc->m_ids.end())
                        node->idrefTarget = it->second;
                }
            }
            if (doc->m_options & kXmlKeepAttributes) {
                attr.nameId = IdOf(doc->m_attributeIds, attr.name);
                node->attributes.push_back(std::move(attr));
            }
        }
        XmlDomNode *parent = b->current;
        if (parent && parent->kind == XmlDomNode::kText)
            parent = parent->parent;
        if (parent)
            Append(parent, node);
        else if (!doc->m_root)
            doc->m_root = node;
        b->current = node;
    }

    void EndElement(const char *) override {
        XmlDomNode *element = current;
        if (element && element->kind == XmlDomNode::kText)
            element = element->parent;
        current = element ? element->parent : nullptr;
    }

    void Text(std::string_view s) override {
        XmlDomBuilder *b = this;
        if (!keepText || !b->current || s.empty())
            return;
        XmlDomNode *node = b->NewNode();
        node->kind = XmlDomNode::kText;
        node->text = Wide(s);
        if ((b->doc->m_options & kXmlKeepEntityText) && node->text.size() == 1) {
            if (const char16_t *entity = EntityText(node->text[0]))
                node->text = entity;
        }
        node->line = b->reader->Line();
        if (b->current->kind == XmlDomNode::kText) {
            node->position = b->current->position;
            node->parent = b->current->parent;
            b->current->next = node;
            node->parent->lastChild = node;
        } else {
            node->position = static_cast<long>(b->reader->ByteIndex());
            Append(b->current, node);
        }
        b->current = node;
    }

    // The add-in's own documents may pull in a file named by an external entity.
    static bool LoadExternal(const char *systemId, const std::function<bool(std::string_view, bool)> &feed) {
        std::ifstream in(systemId, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "_extrefs: Can't open external file %s\n", systemId);
            return false;
        }
        char buf[512];
        for (;;) {
            in.read(buf, sizeof buf);
            const std::streamsize n = in.gcount();
            const bool last = n < static_cast<std::streamsize>(sizeof buf);
            if (!feed(std::string_view(buf, static_cast<size_t>(n)), last))
                return false;
            if (last)
                return true;
        }
    }
};

void CXmlDocument::Release() {
    m_nodes.clear();
    m_root = nullptr;
    m_elementIds.clear();
    m_attributeIds.clear();
    m_ids.clear();
    m_path.clear();
    m_hasQuery = false;
}

bool CXmlDocument::Load(std::string_view bytes, unsigned options) {
    Release();
    m_options = options;
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return false;
    vl::xml::XmlReaderOptions readerOptions;
    readerOptions.namespaceSeparator = '^';
    readerOptions.nsTriplets = true;
    if (options & kXmlExternalEntities) {
        readerOptions.trustedDoctype = true;
        readerOptions.externalLoader = &XmlDomBuilder::LoadExternal;
    }
    XmlDomBuilder b;
    b.doc = this;
    b.keepText = (options & kXmlKeepText) != 0;
    vl::xml::XmlReader reader(b, readerOptions);
    b.reader = &reader;
    const bool ok = reader.Parse(bytes);
    if (!ok || !m_root) {
        Release();
        return false;
    }
    if (options & kXmlLinkIds) {
        XmlNodeIterator it(m_root, 0);
        while (const XmlDomNode *n = it.Step()) {
            if (n->idref.empty() || n->idrefTarget)
                continue;
            auto found = m_ids.find(n->idref);
            if (found != m_ids.end())
                const_cast<XmlDomNode *>(n)->idrefTarget = found->second;
            else
                std::fprintf(stderr, "ID Mismatch found: %s => %s line %ld\n", Narrow(n->name).c_str(),
                             Narrow(n->id).c_str(), n->line);
        }
    }
    return true;
}

bool CXmlDocument::Select(const std::u16string &path) {
    if (!m_root)
        return false;
    m_path = path;
    if (m_options & kXmlSlashPaths) {
        for (char16_t &c : m_path) {
            if (c == u'/')
                c = u'.';
        }
        for (size_t at = m_path.find(u".@"); at != std::u16string::npos; at = m_path.find(u".@", at + 1))
            m_path.replace(at, 2, u"/");
    }
    m_hasQuery = true;
    return true;
}

bool CXmlDocument::HasElementName(std::u16string_view name) const {
    return m_elementIds.count(std::u16string(name)) != 0;
}

void CXmlDocument::MatchPath(const XmlDomNode *chain, std::u16string_view path,
                             std::vector<Match> &out) const {
    const size_t cut = path.find_first_of(u"./");
    const std::u16string_view component = path.substr(0, cut);
    if (!HasElementName(component))
        return;
    for (const XmlDomNode *n = chain; n; n = n->next) {
        if (n->kind != XmlDomNode::kElement || n->name != component)
            continue;
        if (cut == std::u16string_view::npos) {
            bool anyText = false;
            for (const XmlDomNode *c = n->firstChild; c; c = c->next) {
                if (c->kind == XmlDomNode::kText) {
                    out.push_back({c->text, c->position, n});
                    anyText = true;
                }
            }
            if (!anyText)
                out.push_back({u"", n->position, n});
        } else if (path[cut] == u'.') {
            MatchPath(n->firstChild, path.substr(cut + 1), out);
        } else if (const XmlDomNode::Attr *a = n->FindAttribute(path.substr(cut + 1))) {
            out.push_back({a->value, n->position, n});
        }
    }
}

CXMLElement ElementOf(const XmlDomNode *node) {
    CXMLElement e;
    e.children = XmlNodeIterator(node, 0);
    e.name = node->name;
    for (const XmlDomNode::Attr &a : node->attributes)
        e.attributes[a.name] = a.value;
    for (const XmlDomNode *c = node->firstChild; c; c = c->next) {
        if (c->kind == XmlDomNode::kText)
            e.text += c->text;
    }
    return e;
}

bool CXmlDocument::GetResults(std::vector<CXMLElement> &out, bool clearFirst) const {
    if (clearFirst)
        out.clear();
    if (!m_root || !m_hasQuery)
        return false;
    std::vector<Match> matches;
    MatchPath(m_root, m_path, matches);
    for (size_t i = 0; i < matches.size();) {
        CXMLElement e = ElementOf(matches[i].node);
        e.text = matches[i].text;
        size_t j = i + 1;
        for (; j < matches.size() && matches[j].position == matches[i].position &&
               matches[j].node == matches[i].node;
             ++j)
            e.text += matches[j].text;
        out.push_back(std::move(e));
        i = j;
    }
    return !out.empty();
}

bool CXmlDocument::GetText(std::u16string &out, char16_t separator) const {
    out.clear();
    std::vector<CXMLElement> results;
    GetResults(results);
    for (size_t i = 0; i < results.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        out += results[i].text;
    }
    return !out.empty();
}

bool CXMLElement::GetAttribute(const std::u16string &n, std::u16string &value) const {
    auto it = attributes.find(n);
    value = it == attributes.end() ? std::u16string() : it->second;
    return !value.empty();
}

void XmlNodeIterator::Restart(const XmlDomNode *start, int mode) {
    m_start = start;
    m_mode = mode;
    if (!start)
        m_current = nullptr;
    else if (mode == 1)
        m_current = start->next;
    else if (mode == 2)
        m_current = start->firstChild;
    else
        m_current = start;
}

const XmlDomNode *XmlNodeIterator::Step() {
    const XmlDomNode *n = m_current;
    if (!n)
        return nullptr;
    if (m_mode == 1 || m_mode == 2) {
        m_current = n->next;
        return n;
    }
    if (n->firstChild) {
        m_current = n->firstChild;
        return n;
    }
    const XmlDomNode *up = n;
    while (up && up != m_start && !up->next)
        up = up->parent;
    m_current = up && up != m_start ? up->next : nullptr;
    return n;
}

void CXmlCursor::MoveNext(int n) {
    const XmlDomNode *last = nullptr;
    for (int passed = 0; passed < n;) {
        const XmlDomNode *node = m_it.Step();
        if (!node) {
            *this = CXmlCursor();
            return;
        }
        if (node->kind != XmlDomNode::kText) {
            last = node;
            ++passed;
        }
    }
    if (last)
        m_element = ElementOf(last);
}

} // namespace penroost
