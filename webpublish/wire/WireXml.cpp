// The element tree of the Web Publisher's XML reader, built by the one XML reader.
#include "WireXml.h"

#include "XmlReader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vl::wpwire {

std::string_view XmlNode::LocalName() const {
    std::string_view n(name);
    size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The prefix is part of the comparison, so "a" does not find "x:a". The pointer refers into this
// node and lasts only as long as its attributes stay unchanged.
const std::string *XmlNode::Attribute(std::string_view qualifiedName) const {
    for (const auto &[key, value] : attributes)
        if (key == qualifiedName)
            return &value;
    return nullptr;
}

namespace {

// Depth-first, so text before, inside and after a child element comes out in reading order.
void AppendText(const XmlNode &node, std::string &out) {
    if (node.isText) {
        out += node.text;
        return;
    }
    for (const auto &child : node.children)
        AppendText(*child, out);
}

} // namespace

std::string XmlNode::TextContent() const {
    std::string out;
    AppendText(*this, out);
    return out;
}

std::vector<const XmlNode *> XmlNode::Elements() const {
    std::vector<const XmlNode *> out;
    for (const auto &child : children)
        if (!child->isText)
            out.push_back(child.get());
    return out;
}

const XmlNode *XmlNode::Child(std::string_view qualifiedName) const {
    for (const auto &child : children)
        if (!child->isText && child->name == qualifiedName)
            return child.get();
    return nullptr;
}

namespace {

// Turns the reader's events into a tree. root owns everything; current is a plain pointer to the
// innermost open element and is null outside the root element.
struct Builder : vl::xml::XmlHandler {
    std::unique_ptr<XmlNode> root;
    XmlNode *current = nullptr;

    void StartElement(const char *name, const char **atts) override {
        auto node = std::make_unique<XmlNode>();
        node->name = name;
        // atts alternates names and values and ends with a null name.
        for (int i = 0; atts[i]; i += 2)
            node->attributes.emplace_back(atts[i], atts[i + 1]);
        // Taken before the move below empties node. The element itself does not move, so the
        // pointer stays good as current and as the children's parent.
        XmlNode *raw = node.get();
        if (current) {
            node->parent = current;
            current->children.push_back(std::move(node));
        } else {
            root = std::move(node);
        }
        current = raw;
    }

    void EndElement(const char *) override {
        if (current)
            current = current->parent;
    }

    void Text(std::string_view text) override {
        if (!current)
            return;
        // Adjacent text is gathered in one node, however many pieces the reader delivers. A child
        // element in between starts a new text node.
        auto &children = current->children;
        if (children.empty() || !children.back()->isText) {
            auto node = std::make_unique<XmlNode>();
            node->isText = true;
            node->parent = current;
            children.push_back(std::move(node));
        }
        children.back()->text.append(text);
    }
};

} // namespace

XmlDocument ParseXml(std::string_view text, const XmlLimits &limits) {
    XmlDocument doc;
    // Checked before any parsing; a text of exactly maxBytes is still accepted.
    if (text.size() > limits.maxBytes) {
        doc.error = "document too large";
        return doc;
    }
    Builder b;
    vl::xml::XmlReaderOptions options;
    options.maxDepth = limits.maxDepth;
    // The wire's messages are SOAP envelopes, which may not carry a declaration, and the
    // definition files it reads are the program's own, written without one.
    options.refuseDoctype = true;
    vl::xml::XmlReader reader(b, options);
    if (!reader.Parse(text)) {
        doc.error = reader.Error();
        return doc;
    }
    // The tree is handed over only after a complete parse. On failure the partial tree dies with
    // the builder and doc.root stays null.
    doc.root = std::move(b.root);
    if (!doc.root)
        doc.error = "no root element";
    return doc;
}

XmlDocument ParseXmlFile(const std::string &path, const XmlLimits &limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        XmlDocument doc;
        doc.error = "cannot read " + path;
        return doc;
    }
    std::ostringstream all;
    // An empty file yields an empty text, which ParseXml then refuses.
    all << in.rdbuf();
    return ParseXml(all.str(), limits);
}

namespace {

bool Matches(const XmlNode &node, std::string_view test) {
    return !node.isText && (test == "*" || node.name == test);
}

// Preorder walk below node. The node itself is not tested, so a first "//" step has to test the
// root separately.
void CollectDescendants(const XmlNode &node, std::string_view test, std::vector<const XmlNode *> &out) {
    for (const auto &child : node.children) {
        if (Matches(*child, test))
            out.push_back(child.get());
        CollectDescendants(*child, test, out);
    }
}

} // namespace

// Works step by step: current holds the nodes matched so far, and next gathers what the following
// step finds from them. The pointers belong to the tree under root and must not outlive it.
std::vector<const XmlNode *> Select(const XmlNode &root, std::string_view path) {
    // The document node above the root element.
    XmlNode document;
    std::vector<const XmlNode *> current;
    std::vector<const XmlNode *> result;
    if (path.empty() || path[0] != '/')
        return result;
    bool first = true;
    size_t pos = 0;
    while (pos < path.size()) {
        // pos stands on a slash at the start of each pass. For "/X//a" the first pass takes "X"
        // and leaves pos at 2, where "//" is recognised.
        bool descendant = path.compare(pos, 2, "//") == 0;
        pos += descendant ? 2 : 1;
        size_t end = path.find('/', pos);
        std::string_view test = path.substr(pos, end == std::string_view::npos ? path.npos : end - pos);
        // An empty step, as in "//" or a trailing slash in "/a/", voids the whole path, even when
        // earlier steps matched.
        if (test.empty())
            return {};
        pos = end == std::string_view::npos ? path.size() : end;
        std::vector<const XmlNode *> next;
        // The first step starts above the root, so "/X" tests the root element itself and not its
        // children. Later steps look only below the nodes in current.
        if (first) {
            if (descendant) {
                if (Matches(root, test))
                    next.push_back(&root);
                CollectDescendants(root, test, next);
            } else if (Matches(root, test)) {
                next.push_back(&root);
            }
            first = false;
        } else {
            for (const XmlNode *node : current) {
                if (descendant)
                    CollectDescendants(*node, test, next);
                else
                    for (const auto &child : node->children)
                        if (Matches(*child, test))
                            next.push_back(child.get());
            }
            // Keep document order and each node once: nested matches can repeat.
            std::vector<const XmlNode *> unique;
            // With "//a//b" on <a><a><b/></a></a>, b is reached from both a elements; the first
            // sighting is kept. Each node is compared with all those kept, so the cost grows with
            // the square of the matches.
            for (const XmlNode *n : next) {
                bool seen = false;
                for (const XmlNode *u : unique)
                    seen = seen || u == n;
                if (!seen)
                    unique.push_back(n);
            }
            next.swap(unique);
        }
        current.swap(next);
    }
    return current;
}

const XmlNode *SelectFirst(const XmlNode &root, std::string_view path) {
    std::vector<const XmlNode *> all = Select(root, path);
    return all.empty() ? nullptr : all.front();
}

namespace {

// Expects a value up to 0x10FFFF, which UnescapeXml checks. 233 (0xE9) becomes C3 A9: 0xC0 | 3,
// then 0x80 | 0x29.
void AppendUtf8(std::string &out, unsigned long cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

// A single pass: resolved characters are not looked at again, so "&amp;lt;" becomes "&lt;" and not
// "<".
std::string UnescapeXml(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::string_view rest = text.substr(i + 1);
        bool done = false;
        for (const auto &[name, c] : kNamed) {
            if (rest.substr(0, name.size()) == name) {
                out += c;
                // Moves i to the semicolon; the loop's own increment then steps past it.
                i += name.size();
                done = true;
                break;
            }
        }
        if (!done && !rest.empty() && rest[0] == '#') {
            // Positions count from the "#": for "&#233;" semi is 4 and digits is "233"; for
            // "&#x41;" the digits start at 2 and are "41".
            size_t semi = rest.find(';');
            bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            std::string digits(rest.substr(hex ? 2 : 1, semi == rest.npos ? 0 : semi - (hex ? 2 : 1)));
            char *end = nullptr;
            unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // end stays null for empty digits, so "&#;" is not resolved. Trailing junk leaves *end
            // nonzero, and a number too big for strtoul comes back as its maximum, above the
            // limit.
            if (semi != rest.npos && end && *end == '\0' && cp > 0 && cp <= 0x10FFFF) {
                AppendUtf8(out, cp);
                i += semi + 1;
                done = true;
            }
        }
        // Only the "&" is written here; later passes copy what follows, so "&bogus;" comes through
        // unchanged.
        if (!done)
            out += '&';
    }
    return out;
}

} // namespace vl::wpwire
