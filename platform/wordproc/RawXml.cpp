// Parsing with expat, keeping the byte offsets of every tag, and writing back from them.
#include "RawXml.h"

#include <expat.h>

#include <algorithm>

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

struct ParseState {
    XML_Parser parser;
    std::unique_ptr<XmlNode> root;
    XmlNode *current = nullptr;
    XmlLimits limits;
    size_t depth = 0;
    XmlFault fault = XmlFault::None;
};

void Stop(ParseState *st, XmlFault fault) {
    if (st->fault == XmlFault::None)
        st->fault = fault;
    XML_StopParser(st->parser, XML_FALSE);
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

void OnStart(void *data, const XML_Char *name, const XML_Char **atts) {
    auto *st = static_cast<ParseState *>(data);
    if (st->fault != XmlFault::None)
        return;
    if (++st->depth > st->limits.maxDepth) {
        Stop(st, XmlFault::TooDeep);
        return;
    }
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
    node->startBeg = static_cast<size_t>(XML_GetCurrentByteIndex(st->parser));
    node->startEnd = node->startBeg + static_cast<size_t>(XML_GetCurrentByteCount(st->parser));
    node->parent = st->current;
    XmlNode *raw = node.get();
    if (st->current)
        st->current->children.push_back(std::move(node));
    else
        st->root = std::move(node);
    st->current = raw;
}

void OnEnd(void *data, const XML_Char *) {
    auto *st = static_cast<ParseState *>(data);
    if (st->fault != XmlFault::None)
        return;
    --st->depth;
    XmlNode *n = st->current;
    const int count = XML_GetCurrentByteCount(st->parser);
    if (count == 0) { // an empty element: its start tag was the whole of it
        n->endBeg = n->endEnd = n->startEnd;
    } else {
        n->endBeg = static_cast<size_t>(XML_GetCurrentByteIndex(st->parser));
        n->endEnd = n->endBeg + static_cast<size_t>(count);
    }
    st->current = n->parent;
}

void OnText(void *data, const XML_Char *s, int len) {
    auto *st = static_cast<ParseState *>(data);
    if (st->fault == XmlFault::None && st->current && Charge(st, static_cast<uint64_t>(len)))
        st->current->text.append(s, static_cast<size_t>(len));
}

void OnDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int) {
    Stop(static_cast<ParseState *>(data), XmlFault::Doctype);
}

} // namespace

bool XmlTree::Parse(std::string bytes, std::string &error, const XmlLimits &limits) {
    m_bytes = std::move(bytes);
    m_root.reset();
    m_fault = XmlFault::None;
    ParseState st;
    st.limits = limits;
    st.parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(st.parser, &st);
    XML_SetElementHandler(st.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(st.parser, OnText);
    XML_SetStartDoctypeDeclHandler(st.parser, OnDoctype);
    // The parser copies what it is given into a buffer of its own, so the bytes go in
    // pieces: the copy stays small however large the part (the offsets stay the whole's).
    constexpr size_t kPiece = size_t(1) << 20;
    bool ok = true;
    for (size_t at = 0; ok;) {
        const size_t n = std::min(kPiece, m_bytes.size() - at);
        const bool last = at + n == m_bytes.size();
        ok = XML_Parse(st.parser, m_bytes.data() + at, static_cast<int>(n), last) == XML_STATUS_OK &&
             st.fault == XmlFault::None;
        at += n;
        if (last)
            break;
    }
    if (!ok) {
        m_fault = st.fault == XmlFault::None ? XmlFault::Malformed : st.fault;
        const std::string line = " at line " + std::to_string(XML_GetCurrentLineNumber(st.parser));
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
            error = std::string(XML_ErrorString(XML_GetErrorCode(st.parser))) + line;
        }
    }
    XML_ParserFree(st.parser);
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
