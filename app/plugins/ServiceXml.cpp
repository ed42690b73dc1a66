// The XML texts of the plug-in services, read through a small element tree built by the XML reader.
#include "plugins/ServiceXml.h"

#include "plugins/ServiceErrors.h"

#include "VlCodePage.h"
#include "XmlReader.h"

#include <strings.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

namespace KWServices {

namespace {

// One element with its names and texts already in the host code page. Children are held by
// pointer, so a Node keeps its address while the vector around it grows.
struct Node {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<Node>> children;
    std::string firstText; // text before the first child element (the first child's value)
    // Set when the first child element starts; text that follows is dropped, so "a", a child and
    // then "b" leave firstText as "a".
    bool textClosed = false;
};

bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: a byte such as 0xDE would be negative there and pass
    // for ASCII.
    for (char c : text)
        if ((unsigned char)c >= 0x80)
            return false;
    return true;
}

// The service texts are host text (the ANSI code page); the reader reads UTF-8. Each text is
// converted on the way in and every name, attribute and text on the way out, so that a
// name like "Þórs" reaches the engine as the bytes its index holds.
std::string HostToXml(std::string_view host) {
    // ASCII bytes are the same in both encodings, so the usual text skips the two conversions
    // through UTF-16.
    if (IsAscii(host))
        return std::string(host);
    std::u16string wide;
    vl::os::NarrowToWide(vl::os::kCodePageAnsi, host, wide);
    return vl::os::WideToUtf8(wide);
}

std::string XmlToHost(const char *utf8, size_t len) {
    std::string_view text(utf8, len);
    if (IsAscii(text))
        return std::string(text);
    std::string out;
    vl::os::WideToNarrow(vl::os::kCodePageAnsi, vl::os::Utf8ToWide(text), out);
    return out;
}

std::string XmlToHost(const char *utf8) {
    return XmlToHost(utf8, std::char_traits<char>::length(utf8));
}

// The document's root element, or null for a text that is not well-formed. The texts come
// from plug-ins and, through the web publisher, from web clients: a document type
// declaration (and with it every entity definition) is refused.
std::unique_ptr<Node> LoadServiceXml(const std::string &hostText) {
    // Builds the tree from the reader's events. The vector "open" is the path from the root to the
    // current element: StartElement pushes, EndElement pops, and its last entry receives text and
    // children.
    struct Builder : vl::xml::XmlHandler {
        std::unique_ptr<Node> root;
        std::vector<Node *> open;

        void StartElement(const char *name, const char **atts) override {
            auto node = std::make_unique<Node>();
            node->name = XmlToHost(name);
            // The attributes come as name and value pairs in one array that a null name ends,
            // hence the step of two.
            for (int i = 0; atts[i]; i += 2)
                node->attributes[XmlToHost(atts[i])] = XmlToHost(atts[i + 1]);
            // Taken before the node is moved to its owner, because "open" needs the address
            // afterwards.
            Node *raw = node.get();
            if (open.empty())
                root = std::move(node);
            else {
                open.back()->textClosed = true;
                open.back()->children.push_back(std::move(node));
            }
            open.push_back(raw);
        }
        void EndElement(const char *) override { open.pop_back(); }
        void Text(std::string_view chars) override {
            // The reader may deliver one run of text in several pieces, so they are appended. Text
            // outside the root has no element to go to and is skipped.
            if (!open.empty() && !open.back()->textClosed)
                open.back()->firstText += XmlToHost(chars.data(), chars.size());
        }
    } builder;
    vl::xml::XmlReaderOptions options;
    options.encoding = "UTF-8";
    vl::xml::XmlReader reader(builder, options);
    // A failed parse may have built part of the tree; it is thrown away with the builder, so
    // callers see a whole document or null.
    if (!reader.Parse(HostToXml(hostText)))
        return nullptr;
    // The root is a member of the builder and not a local variable, so it would not be moved
    // without std::move.
    return std::move(builder.root);
}

// Gives the first child of that name. Null is accepted as the node, which lets the request parsers
// chain look-ups on a missing root and end at their defaults.
const Node *Child(const Node *node, const char *name) {
    if (!node)
        return nullptr;
    for (const auto &c : node->children)
        if (c->name == name)
            return c.get();
    return nullptr;
}

// The pointer leads into the node's map and is good as long as the tree lives. Null means absent;
// an attribute that is present but empty gives a pointer to an empty string.
const std::string *Attribute(const Node *node, const char *name) {
    if (!node)
        return nullptr;
    auto it = node->attributes.find(name);
    return it == node->attributes.end() ? nullptr : &it->second;
}

// The text of an element (its first child text), or of an attribute when `attribute` is
// given; the default when the node or its value is missing.
std::string TextOf(const Node *node, const std::string &fallback, const char *attribute = nullptr) {
    if (attribute) {
        const std::string *value = Attribute(node, attribute);
        // A present but empty attribute counts as a value, whereas an element without text gives
        // the fallback below.
        return value ? *value : fallback;
    }
    if (!node || node->firstText.empty())
        return fallback;
    return node->firstText;
}

// Leading digits (after an optional sign) as a decimal integer; none give 0.
int ToInt(const std::string &text) {
    return int(std::strtol(text.c_str(), nullptr, 10));
}

// Follows TextOf in what counts as missing. A present value without leading digits gives 0 and not
// the fallback: "12pt" reads as 12, "large" as 0.
int IntOf(const Node *node, int fallback, const char *attribute = nullptr) {
    if (attribute) {
        const std::string *value = Attribute(node, attribute);
        return value ? ToInt(*value) : fallback;
    }
    if (!node || node->firstText.empty())
        return fallback;
    return ToInt(node->firstText);
}

// Puts the member id above the 28 bits of the record number: with "recNum" 5 and a database that
// the lookup knows as 2, the result is 0x20000005. Without a lookup, or when it answers -1, the
// number stays as written.
uint32_t ReadRecordId(const Node &node, const DatabaseIdLookup &lookup) {
    const std::string *recNum = Attribute(&node, "recNum");
    uint32_t number = recNum ? uint32_t(ToInt(*recNum)) : 0;
    if (lookup) {
        const std::string *database = Attribute(&node, "database");
        int id = database ? lookup(*database) : -1;
        if (id >= 0)
            number = (number & 0x0FFFFFFFu) | (uint32_t(id) << 28);
    }
    return number;
}

// Flattens the tree into lines in document order. The first child gets "first" as its connective
// and later ones "following". An AND group of x and y at the top level gives x with 2 and y with
// 1.
void WalkQuery(const Node &parent, int first, int following, const FieldCheck &knownField,
               std::vector<QueryLine> &lines) {
    bool isFirst = true;
    for (const auto &child : parent.children) {
        int connective = isFirst ? first : following;
        isFirst = false;
        const std::string &name = child->name;
        if (name == "AND" || name == "OR" || name == "NOT") {
            int joined = name == "AND" ? 1 : name == "OR" ? 2 : 3;
            // A group's first member takes the connective of the list it sits in.
            WalkQuery(*child, following, joined, knownField, lines);
            continue;
        }
        // Elements that are neither groups nor terms are passed over without an error.
        if (name != "term")
            continue;
        const std::string *field = Attribute(child.get(), "field");
        // An empty FieldCheck refuses every field, and calling it would throw anyway. The
        // exception leaves the whole recursion and ends in ParseQueryXml's RunService.
        if (!field || !knownField || !knownField(*field) || child->firstText.empty())
            throw CServiceError(kServiceGeneric);
        // One term: "*" stays the engine's wildcard, the engine's other syntax is escaped.
        std::string search;
        for (char c : child->firstText) {
            if (c == '\\' || c == '{' || c == '}')
                search += '\\';
            search += c;
        }
        // The line number is the index in "lines", so numbering runs on through nested groups from
        // 0.
        int line = int(lines.size());
        lines.push_back({line, connective, *field, search});
    }
}

} // namespace

bool RecordIdNamesDatabase(const std::string &idName, const std::string &displayName) {
    if (strcasecmp(idName.c_str(), displayName.c_str()) == 0)
        return true;
    const size_t n = idName.size();
    // The length test is needed because strncasecmp compares just the stem: "Samp.vld" agrees with
    // the first 4 letters of "Sample", but 6 is not 4. A bare ".vld" names nothing.
    return n > 4 && strcasecmp(idName.c_str() + n - 4, ".vld") == 0 &&
           strncasecmp(idName.c_str(), displayName.c_str(), n - 4) == 0 && displayName.size() == n - 4;
}

std::string MakeRecordIdXml(const std::string &displayName, uint32_t recNum) {
    std::string name;
    for (char c : displayName) {
        switch (c) {
        case '"':
            name += "&quot;";
            break;
        case '&':
            name += "&amp;";
            break;
        case '<':
            name += "&lt;";
            break;
        default:
            name += c;
        }
    }
    // The top 4 bits, where ReadRecordId puts the member id, are cut off: 0x20000005 is written as
    // 5, and the name carries the database instead.
    return "<RecordID database=\"" + name + "\" recNum=\"" + std::to_string(int(recNum & 0x0FFFFFFFu)) +
           "\"/>";
}

// On a failure recNum keeps its former value, since it is assigned last.
int ParseRecordIdXml(const std::string &text, uint32_t &recNum, const DatabaseIdLookup &lookup) {
    return RunService([&] {
        std::unique_ptr<Node> root = LoadServiceXml(text);
        if (!root || root->name != "RecordID")
            throw CServiceError(kServiceGeneric);
        recNum = ReadRecordId(*root, lookup);
    });
}

int ParseRecordIdsXml(const std::string &text, std::vector<uint32_t> &recNums,
                      const DatabaseIdLookup &lookup) {
    return RunService([&] {
        std::unique_ptr<Node> root = LoadServiceXml(text);
        // Unlike a single id, a wrong or unreadable root is a success that appends nothing.
        if (!root || root->name != "RecordIDs")
            return;
        for (const auto &child : root->children)
            if (child->name == "RecordID")
                recNums.push_back(ReadRecordId(*child, lookup));
    });
}

void ParseSortXml(const std::string &text, SortKey (&keys)[3]) {
    // Cleared first, so that a text without usable keys leaves no sort keys of an earlier call
    // behind.
    for (SortKey &k : keys)
        k = SortKey{};
    std::unique_ptr<Node> root = LoadServiceXml(text);
    if (!root || root->name != "recordlist_sort")
        return;
    int i = 0;
    for (const auto &child : root->children) {
        if (child->name != "key")
            continue;
        // Other elements take no slot, and from the fourth key on the rest is ignored.
        if (i == 3)
            break;
        keys[i].id = IntOf(child.get(), keys[i].id, "id");
        const std::string *ascending = Attribute(child.get(), "ascending");
        keys[i].ascending = !(ascending && *ascending == "false");
        ++i;
    }
}

int ParseQueryXml(const std::string &text, const FieldCheck &knownField, std::vector<QueryLine> &lines) {
    return RunService([&] {
        std::unique_ptr<Node> root = LoadServiceXml(text);
        if (!root || root->name != "query")
            return;
        // Collected apart and appended at the end: when a later term is refused, the caller's
        // lines stay untouched.
        std::vector<QueryLine> parsed;
        WalkQuery(*root, 2, 2, knownField, parsed);
        lines.insert(lines.end(), parsed.begin(), parsed.end());
    });
}

void ParseFormatRequestXml(const std::string &text, FormatRequest &request) {
    std::unique_ptr<Node> root = LoadServiceXml(text);
    // A wrong root is treated like a missing one: with r null each look-up below gives its
    // fallback.
    const Node *r = root && root->name == "format_reflist" ? root.get() : nullptr;
    // Down to the title the fallback is what the request already holds; from the numbering on it
    // is a fixed value, which overwrites the caller's.
    request.destination = IntOf(Child(r, "destination"), request.destination);
    request.style = TextOf(Child(r, "style"), request.style);
    const Node *font = Child(r, "font");
    request.fontName = TextOf(font, request.fontName, "name");
    request.fontSize = IntOf(font, request.fontSize, "size");
    request.title = TextOf(Child(r, "title"), request.title);
    const Node *numbering = Child(r, "numbering");
    request.numbering = TextOf(numbering, "true", "enabled") != "false";
    request.firstNumber = IntOf(numbering, 1, "start");
    // Without the element or attribute an optional field is off. Once the attribute is present,
    // anything but exactly "false" turns it on, even an empty value.
    const Node *optional = Child(r, "optional-fields");
    request.recordNumber = TextOf(optional, "false", "record-number") != "false";
    request.notes = TextOf(optional, "false", "notes") != "false";
    request.abstract = TextOf(optional, "false", "abstract") != "false";
    request.reprintStatus = TextOf(optional, "false", "reprint-status") != "false";
    request.keywords = TextOf(optional, "false", "keywords") != "false";
    request.truncateAbstract = IntOf(Child(r, "truncate-abstract"), 0);
}

void ParseExportRequestXml(const std::string &text, ExportRequest &request) {
    std::unique_ptr<Node> root = LoadServiceXml(text);
    const Node *r = root && root->name == "export_reflist" ? root.get() : nullptr;
    // The fallbacks are fixed, so nothing of an earlier request survives in a reused object.
    request.outputFormat = IntOf(Child(r, "OutputFormat"), 0);
    request.outputType = IntOf(Child(r, "OutputType"), 0);
    request.pathname = TextOf(Child(r, "Pathname"), "");
}

} // namespace KWServices
