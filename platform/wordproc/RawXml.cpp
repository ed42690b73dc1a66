// Parsing with the XML reader, keeping the byte offsets of every tag, and writing back from them.
#include "RawXml.h"

#include "XmlReader.h"

#include <algorithm>
#include <climits>

namespace wordproc {

const std::string *XmlNode::Attr(std::string_view n) const {
    for (const auto &a : attrs)
        if (a.first == n)
            return &a.second;
    return nullptr;
}

const XmlNode *XmlNode::Child(std::string_view n) const {
    for (const auto &c : children)
        if (c->name == n)
            return c.get();
    return nullptr;
}

XmlNode::~XmlNode() {
    // Children are moved onto one list and freed from there, each after its own children
    // were moved on: no destructor runs inside another.
    std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> n = std::move(pending.back());
        pending.pop_back();
        for (auto &c : n->children)
            pending.push_back(std::move(c));
        n->children.clear();
    }
}

namespace {

struct ParseState : vl::xml::XmlHandler {
    vl::xml::XmlReader *reader = nullptr;
    std::unique_ptr<XmlNode> root;
    XmlNode *current = nullptr;
    XmlLimits limits;
    XmlFault fault = XmlFault::None;

    void StartElement(const char *name, const char **atts) override;
    void EndElement(const char *name) override;
    void Text(std::string_view text) override;
};

void Stop(ParseState *st, XmlFault fault) {
    if (st->fault == XmlFault::None)
        st->fault = fault;
    st->reader->Stop("stopped");
}

// Charges what a piece of the tree holds (with the allocator's own share); false when the
// budget is spent.
bool Charge(ParseState *st, uint64_t bytes) {
    if (!st->limits.budget)
        return true;
    bytes += 16;
    if (*st->limits.budget < bytes) {
        Stop(st, XmlFault::TooLarge);
        return false;
    }
    *st->limits.budget -= bytes;
    return true;
}

// The reader refuses elements nested deeper than the limit.
void ParseState::StartElement(const char *name, const char **atts) {
    ParseState *st = this;
    if (st->fault != XmlFault::None)
        return;
    // The node, and its place in its parent's list (which grows by doubling).
    uint64_t cost = sizeof(XmlNode) + 3 * sizeof(void *) + std::char_traits<char>::length(name);
    for (int i = 0; atts[i]; i += 2)
        cost += sizeof(std::pair<std::string, std::string>) + std::char_traits<char>::length(atts[i]) +
                std::char_traits<char>::length(atts[i + 1]);
    if (!Charge(st, cost))
        return;
    auto node = std::make_unique<XmlNode>();
    node->name = name;
    for (int i = 0; atts[i]; i += 2)
        node->attrs.emplace_back(atts[i], atts[i + 1]);
    node->startBeg = static_cast<size_t>(st->reader->ByteIndex());
    node->startEnd = node->startBeg + static_cast<size_t>(st->reader->ByteCount());
    node->parent = st->current;
    XmlNode *raw = node.get();
    if (st->current)
        st->current->children.push_back(std::move(node));
    else
        st->root = std::move(node);
    st->current = raw;
}

void ParseState::EndElement(const char *) {
    ParseState *st = this;
    if (st->fault != XmlFault::None)
        return;
    XmlNode *n = st->current;
    const int count = st->reader->ByteCount();
    if (count == 0) { // an empty element: its start tag was the whole of it
        n->endBeg = n->endEnd = n->startEnd;
    } else {
        n->endBeg = static_cast<size_t>(st->reader->ByteIndex());
        n->endEnd = n->endBeg + static_cast<size_t>(count);
    }
    st->current = n->parent;
}

void ParseState::Text(std::string_view text) {
    if (fault == XmlFault::None && current && Charge(this, text.size()))
        current->text.append(text);
}

} // namespace

bool XmlTree::Parse(std::string bytes, std::string &error, const XmlLimits &limits) {
    m_bytes = std::move(bytes);
    m_root.reset();
    m_fault = XmlFault::None;
    ParseState st;
    st.limits = limits;
    vl::xml::XmlReaderOptions options;
    options.encoding = "UTF-8";
    options.maxDepth = static_cast<int>(std::min<size_t>(limits.maxDepth, INT_MAX));
    // A package's parts may not carry a document type declaration.
    options.refuseDoctype = true;
    vl::xml::XmlReader reader(st, options);
    st.reader = &reader;
    // The parser copies what it is given into a buffer of its own, so the bytes go in
    // pieces: the copy stays small however large the part (the offsets stay the whole's).
    constexpr size_t kPiece = size_t(1) << 20;
    bool ok = true;
    for (size_t at = 0; ok;) {
        const size_t n = std::min(kPiece, m_bytes.size() - at);
        const bool last = at + n == m_bytes.size();
        ok = reader.Parse(std::string_view(m_bytes.data() + at, n), last) && st.fault == XmlFault::None;
        at += n;
        if (last)
            break;
    }
    if (st.fault == XmlFault::None && reader.Refusal() == vl::xml::XmlRefusal::kTooDeep)
        st.fault = XmlFault::TooDeep;
    else if (st.fault == XmlFault::None && reader.Refused())
        st.fault = XmlFault::Doctype;
    if (!ok) {
        m_fault = st.fault == XmlFault::None ? XmlFault::Malformed : st.fault;
        const std::string line = " at line " + std::to_string(reader.Line());
        switch (m_fault) {
        case XmlFault::TooDeep:
            error = "elements nested more than " + std::to_string(limits.maxDepth) + " deep" + line;
            break;
        case XmlFault::TooLarge:
            error = "too large to read" + line;
            break;
        case XmlFault::Doctype:
            error = "a document type declaration, which is not read" + line;
            break;
        default:
            error = reader.Error() + line;
        }
    }
    if (ok && !st.root) {
        error = "no root element";
        m_fault = XmlFault::Malformed;
        return false;
    }
    m_root = std::move(st.root);
    return ok;
}

void XmlTree::WriteChildren(const XmlNode &n, std::string &out, const Hook &hook) const {
    size_t cur = n.startEnd;
    for (const auto &c : n.children) {
        out.append(Slice(cur, c->startBeg));
        WriteNode(*c, out, hook);
        cur = c->endEnd;
    }
    if (n.endBeg > cur)
        out.append(Slice(cur, n.endBeg));
}

void XmlTree::WriteNode(const XmlNode &n, std::string &out, const Hook &hook) const {
    if (hook && hook(n, out))
        return;
    out.append(StartTag(n));
    WriteChildren(n, out, hook);
    out.append(EndTag(n));
}

void XmlTree::Write(std::string &out, const Hook &hook) const {
    out.append(Slice(0, m_root->startBeg));
    WriteNode(*m_root, out, hook);
    out.append(Slice(m_root->endEnd, m_bytes.size()));
}

// Not the common escaping (common/xml/XmlEscape.h): its options write either no control
// character or all of them as references, and this one writes the bytes the `.docx` parts
// have always held. A carriage return is a reference in text too (a reader turns a raw one
// into a line feed, and a field code or text would come back changed); in an attribute TAB
// and LF are references as well (a reader turns them into blanks); the other controls, which
// XML 1.0 cannot carry at all, are copied as they come, as before.
void AppendEscaped(std::string &out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            if (attribute) {
                out += "&quot;";
                break;
            }
            out += c;
            break;
        case '\n':
            if (attribute) {
                out += "&#xA;";
                break;
            }
            out += c;
            break;
        case '\t':
            if (attribute) {
                out += "&#x9;";
                break;
            }
            out += c;
            break;
        case '\r':
            out += "&#xD;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace wordproc
