// Parsing with expat, keeping the byte offsets of every tag, and writing back from them.
#include "RawXml.h"

#include <expat.h>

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

namespace {

struct ParseState {
    XML_Parser parser;
    std::unique_ptr<XmlNode> root;
    XmlNode *current = nullptr;
};

void OnStart(void *data, const XML_Char *name, const XML_Char **atts) {
    auto *st = static_cast<ParseState *>(data);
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
    if (st->current)
        st->current->text.append(s, static_cast<size_t>(len));
}

} // namespace

bool XmlTree::Parse(std::string bytes, std::string &error) {
    m_bytes = std::move(bytes);
    ParseState st;
    st.parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(st.parser, &st);
    XML_SetElementHandler(st.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(st.parser, OnText);
    const bool ok =
        XML_Parse(st.parser, m_bytes.data(), static_cast<int>(m_bytes.size()), 1) == XML_STATUS_OK;
    if (!ok)
        error = std::string(XML_ErrorString(XML_GetErrorCode(st.parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(st.parser));
    XML_ParserFree(st.parser);
    if (ok && !st.root) {
        error = "no root element";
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
