// An XML tree that remembers where each element's tags lie in the bytes it was read from,
// so that any element nothing changed is written back exactly as it was read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wordproc {

struct XmlNode {
    std::string name;                                       // prefixed name as written ("w:p")
    std::vector<std::pair<std::string, std::string>> attrs; // as written, values decoded
    std::string text;                                       // character data directly inside, decoded (UTF-8)
    size_t startBeg = 0, startEnd = 0;                      // the start tag (the whole element when empty)
    size_t endBeg = 0, endEnd = 0;                          // the end tag (empty for an empty element)
    XmlNode *parent = nullptr;
    std::vector<std::unique_ptr<XmlNode>> children;

    XmlNode() = default;
    XmlNode(const XmlNode &) = delete;
    XmlNode &operator=(const XmlNode &) = delete;
    // Frees the subtree without recursion, however deeply it nests.
    ~XmlNode();

    const std::string *Attr(std::string_view name) const;
    const XmlNode *Child(std::string_view name) const;
    bool Is(std::string_view n) const { return name == n; }
};

// What a parse may cost. Document type declarations are always refused: no document
// format read here has one, and their entities would make the text differ from the bytes.
struct XmlLimits {
    size_t maxDepth = 1000;     // elements open inside one another
    uint64_t *budget = nullptr; // bytes left for the tree (decremented), none: unbounded
};

enum class XmlFault { None, Malformed, TooDeep, TooLarge, Doctype };

class XmlTree {
public:
    // Parses `bytes`; false (with `error`, and `fault` saying why) when they are not
    // well-formed XML or pass the limits.
    bool Parse(std::string bytes, std::string &error, const XmlLimits &limits = {});
    XmlFault Fault() const { return m_fault; }
    const XmlNode *Root() const { return m_root.get(); }
    const std::string &Bytes() const { return m_bytes; }
    std::string_view Slice(size_t from, size_t to) const {
        return std::string_view(m_bytes).substr(from, to - from);
    }
    std::string_view StartTag(const XmlNode &n) const { return Slice(n.startBeg, n.startEnd); }
    std::string_view EndTag(const XmlNode &n) const { return Slice(n.endBeg, n.endEnd); }
    std::string_view Whole(const XmlNode &n) const { return Slice(n.startBeg, n.endEnd); }

    // Writes the tree. `hook` may write a node its own way and answer true; otherwise the
    // node is written from its bytes, its children through the hook again.
    using Hook = std::function<bool(const XmlNode &, std::string &)>;
    void Write(std::string &out, const Hook &hook) const;
    void WriteNode(const XmlNode &n, std::string &out, const Hook &hook) const;
    // A node's children with what lies between them, without its own tags.
    void WriteChildren(const XmlNode &n, std::string &out, const Hook &hook) const;

private:
    std::string m_bytes;
    std::unique_ptr<XmlNode> m_root;
    XmlFault m_fault = XmlFault::None;
};

// XML escapes of text and attribute values.
void AppendEscaped(std::string &out, std::string_view text, bool attribute);

} // namespace wordproc
