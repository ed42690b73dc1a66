/*
 * Ribbon XML is turned into a flat list of controls, checked against the add-in's call-backs and
 * commands, and then either used or replaced by the built-in text. ChooseRibbonXml drives this:
 * ReadCustomRibbonFile supplies UTF-8, ParseRibbon fills a RibbonDefinition through Parser, and
 * CheckRibbon lists what rules the file out. Nesting survives only as the group and inside ids on
 * the controls, from which DescribeRibbon works out its indentation. RibbonControlVisible stands
 * apart from parsing and needs just an id, the product and two switches.
 */
#include "RibbonDefinition.h"

#include "ComTypes.h"
#include "CommandTable.h"

#include "XmlReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <strings.h>

namespace penroost {

// A const object at namespace scope has internal linkage by default; extern makes this name refer
// to the text defined in another translation unit.
extern const std::string_view kBuiltinRibbonXml;

namespace {

// Elements that hold other controls; a control's `inside` names the nearest of them.
bool IsContainer(const std::string &kind) {
    return kind == "splitButton" || kind == "menu" || kind == "dialogBoxLauncher" || kind == "buttonGroup";
}

// Attributes whose value names a call-back of the connection object.
bool IsCallbackAttribute(const char *name) {
    if (std::strcmp(name, "onAction") == 0 || std::strcmp(name, "onChange") == 0 ||
        std::strcmp(name, "onLoad") == 0 || std::strcmp(name, "loadImage") == 0)
        return true;
    // A capital must follow "get", so "getVisible" passes and "getter" does not. Once three
    // characters match, name[3] is at worst the terminating null, so the read stays in bounds.
    return std::strncmp(name, "get", 3) == 0 && name[3] >= 'A' && name[3] <= 'Z';
}

// Gathers controls from the start and end events. stack, pushedGroup and pushedHolder grow and
// shrink together, one entry per open element, while groups and holders grow only for elements of
// those kinds.
struct Parser {
    RibbonDefinition *out = nullptr;
    std::vector<std::string> stack;   // element names
    std::vector<std::string> groups;  // ids of open groups and tabs
    std::vector<std::string> holders; // ids of open containers
    std::vector<int> pushedGroup, pushedHolder;
    bool sawRoot = false;
    std::string error;

    static std::string Local(const char *name) {
        const char *sep = std::strrchr(name, '|'); // namespace separator of the parser
        // A name in a namespace arrives as "uri|button" and becomes "button"; a name without a
        // separator is kept whole.
        return sep ? sep + 1 : name;
    }

    void Start(const char *rawName, const char **attrs) {
        const std::string kind = Local(rawName);
        // An empty stack at a start event means this is the root. A wrong root only records the
        // error here; ParseRibbon turns it into a failure afterwards.
        if (stack.empty()) {
            sawRoot = kind == "customUI";
            if (!sawRoot)
                error = "the root element is <" + kind + ">, not <customUI>";
        }
        stack.push_back(kind);
        RibbonControl c;
        c.kind = kind;
        for (int i = 0; attrs[i]; i += 2) {
            const std::string name = Local(attrs[i]);
            const char *value = attrs[i + 1];
            if (name == "id" || name == "idQ") {
                c.id = value;
            } else if (name == "idMso") {
                c.id = value;
                c.builtIn = true;
            } else if (name == "tag") {
                c.tag = value;
            } else if (name == "label") {
                c.label = value;
            } else if (name == "image") {
                c.image = value;
            } else if (name == "screentip") {
                c.screentip = value;
            } else if (name == "supertip") {
                c.supertip = value;
            }
            if (IsCallbackAttribute(name.c_str())) {
                // The element is already on the stack, so size 1 means the root. Its call-backs
                // are kept apart because the root never enters the control list.
                if (stack.size() == 1)
                    out->rootCallbacks.push_back(value);
                c.callbacks.emplace_back(name, value);
            }
        }
        const bool isGroup = kind == "group" || kind == "tab";
        // An element with neither an id nor a call-back is left out of the list, but the pushes
        // below still count it for nesting.
        if (stack.size() > 1 && (!c.id.empty() || !c.callbacks.empty())) {
            // Both are read before this element pushes itself, so a group records the tab around
            // it and a menu records its holder, not its own id.
            c.group = groups.empty() ? std::string() : groups.back();
            c.inside = holders.empty() ? std::string() : holders.back();
            out->controls.push_back(c);
        }
        pushedGroup.push_back(isGroup ? 1 : 0);
        if (isGroup)
            groups.push_back(c.id);
        const bool holder = IsContainer(kind);
        pushedHolder.push_back(holder ? 1 : 0);
        // A launcher goes by its element name, so the button in it has inside "dialogBoxLauncher"
        // whether or not the launcher has an id.
        if (holder)
            holders.push_back(kind == "dialogBoxLauncher" ? "dialogBoxLauncher" : c.id);
    }

    void End() {
        // The flag tells whether the matching Start pushed an id. Popping without it would drop
        // the id of an outer group when a mere button ends.
        if (pushedGroup.back())
            groups.pop_back();
        if (pushedHolder.back())
            holders.pop_back();
        pushedGroup.pop_back();
        pushedHolder.pop_back();
        stack.pop_back();
    }
};

// Passes the reader's events on to a Parser. It holds a reference, so the Parser must outlive it;
// ParseRibbon declares the two in that order.
struct ParserEvents : vl::xml::XmlHandler {
    Parser &parser;
    explicit ParserEvents(Parser &p) : parser(p) {}
    void StartElement(const char *name, const char **attrs) override { parser.Start(name, attrs); }
    void EndElement(const char *) override { parser.End(); }
};

} // namespace

bool RibbonControl::HasAction() const {
    // An onAction that names another call-back, such as OnSelectStyle, gives false, so CheckRibbon
    // does not look for a command behind it.
    for (const auto &[attr, name] : callbacks)
        if (attr == "onAction" && strcasecmp(name.c_str(), "OnButtonPressed") == 0)
            return true;
    return false;
}

int RibbonCallbackId(std::string_view name) {
    // Ids follow from positions in kRibbonCallbacks, so reordering that array changes them:
    // "onbuttonpressed" is third and gives 3.
    int id = 1;
    for (const char *known : kRibbonCallbacks) {
        // The lengths must agree first, since strncasecmp stops after name.size() characters and
        // "GetStyle" would otherwise match "GetStyleEnabled".
        if (name.size() == std::strlen(known) && strncasecmp(known, name.data(), name.size()) == 0)
            return id;
        ++id;
    }
    return 0;
}

bool ParseRibbon(std::string_view xml, RibbonDefinition &out, std::string &error) {
    // Earlier content goes at once, and a failed parse may leave the controls read so far, so the
    // result counts only when true is returned.
    out = {};
    Parser state;
    state.out = &out;
    ParserEvents events(state);
    // A document type declaration is refused, so that no entity of a custom file expands.
    vl::xml::XmlReaderOptions options;
    options.namespaceSeparator = '|';
    vl::xml::XmlReader reader(events, options);
    const bool ok = reader.Parse(xml);
    if (reader.Refusal() == vl::xml::XmlRefusal::kDoctype && state.error.empty())
        state.error = "a document type declaration is not allowed";
    // The reader's general message is used only when no specific reason was recorded, so a wrong
    // root is reported as such even if the text is also malformed.
    if (!ok && state.error.empty()) {
        error = std::string("not well-formed XML at line ") + std::to_string(reader.Line()) + ": " +
                reader.Error();
        return false;
    }
    if (!state.error.empty() || !state.sawRoot) {
        error = state.error.empty() ? "the text holds no element" : state.error;
        return false;
    }
    return true;
}

const RibbonControl *FindRibbonControl(const RibbonDefinition &ribbon, const std::string &id) {
    for (const RibbonControl &c : ribbon.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::vector<std::string> CheckRibbon(const RibbonDefinition &ribbon) {
    std::vector<std::string> problems;
    auto unknown = [&](const std::string &where, const std::string &name) {
        if (RibbonCallbackId(name) == 0)
            problems.push_back(where + ": '" + name + "' is not a call-back of the add-in");
    };
    for (const std::string &name : ribbon.rootCallbacks)
        unknown("customUI", name);
    for (const RibbonControl &c : ribbon.controls) {
        const std::string where = c.kind + (c.id.empty() ? std::string() : " " + c.id);
        for (const auto &[attr, name] : c.callbacks)
            unknown(where, name);
        // Command() falls back to the id, so a button without a tag must have an exported
        // command's name as its id.
        if (c.HasAction() && !FindCommandExport(c.Command()))
            problems.push_back(where + ": '" + c.Command() + "' is not a command of the add-in");
    }
    return problems;
}

std::string_view BuiltinRibbonXml() {
    return kBuiltinRibbonXml;
}

bool ReadCustomRibbonFile(const std::string &path, std::string &xml, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string wide;
        // Pairs come low byte first: AC 20 gives 0xAC | 0x20 << 8 = 0x20AC, the euro sign. The
        // bound i + 1 leaves out a lone last byte.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        xml = vlcom::Utf16ToUtf8(wide);
        // The declaration still says utf-16; the parser reads the converted bytes as UTF-8.
        const size_t decl = xml.find("encoding=\"utf-16\"");
        // The match must lie before the first '>', so the same words further on in the text are
        // left alone. 17 is the length of the replaced text with its quotes.
        if (decl != std::string::npos && decl < xml.find('>'))
            xml.replace(decl, 17, "encoding=\"utf-8\"");
        return true;
    }
    // A file shorter than three bytes simply compares unequal, so it needs no size check.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    xml = std::move(bytes);
    return true;
}

std::string ChooseRibbonXml(const std::string &customPath, std::vector<std::string> &problems) {
    problems.clear();
    std::ifstream probe(customPath);
    if (customPath.empty() || !probe)
        return std::string(BuiltinRibbonXml());
    std::string xml, error;
    RibbonDefinition parsed;
    // Parsing waits until xml has been read, and whichever of the two steps fails has filled error
    // for the report.
    if (!ReadCustomRibbonFile(customPath, xml, error) || !ParseRibbon(xml, parsed, error)) {
        problems.push_back(customPath + ": " + error);
        return std::string(BuiltinRibbonXml());
    }
    for (std::string &p : CheckRibbon(parsed))
        problems.push_back(customPath + ": " + p);
    // One problem is enough to turn down the whole file. On success the file's own text is
    // returned, not one rebuilt from the parsed controls.
    return problems.empty() ? xml : std::string(BuiltinRibbonXml());
}

bool RibbonControlVisible(const std::string &id, int product, bool showCitations, bool showPromo) {
    if (id == "GroupCitationsAndBibliography")
        return showCitations;
    // Decided before the prefix rule, so product 2 can show this group although its own prefix is
    // "VL.".
    if (id == "QV.PromoGroup")
        return product != 1 && showCitations && showPromo;
    // The dot keeps the families apart: "QVW.Insert" does not begin with "QV.".
    const char *prefix = product == 1 ? "QVW." : product == 2 ? "VL." : "QV.";
    return id.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string DescribeRibbon(const RibbonDefinition &ribbon, int product) {
    std::ostringstream out;
    // Nesting: tabs at 0, groups at 1, then one more step per container.
    std::vector<std::string> open;
    for (const RibbonControl &c : ribbon.controls) {
        size_t depth = 0;
        if (c.kind != "tab")
            depth = c.kind == "group" ? 1 : 2;
        if (!c.inside.empty()) {
            // With a splitButton and a menu inside it open, a button in the menu matches at i = 1
            // and gets depth 4, which is 8 spaces.
            for (size_t i = 0; i < open.size(); ++i)
                if (open[i] == c.inside)
                    depth = 3 + i;
        }
        if (c.kind == "group" || c.kind == "tab")
            open.clear();
        else if (IsContainer(c.kind)) {
            // Drops containers that ended before this one by going back to its holder; without a
            // holder the list empties.
            while (!open.empty() && open.back() != c.inside)
                open.pop_back();
            open.push_back(c.id);
        }
        out << std::string(depth * 2, ' ') << c.kind << ' ' << c.id;
        if (!c.label.empty())
            out << " label=\"" << c.label << '"';
        if (!c.image.empty())
            out << " image=" << c.image;
        if (c.HasAction())
            out << " runs=" << c.Command();
        bool hasGetVisible = false;
        for (const auto &[attr, name] : c.callbacks)
            hasGetVisible |= attr == "getVisible";
        // Both switches are passed as on, so "hidden" reflects the product alone, and only for
        // controls that have getVisible.
        if (hasGetVisible && !RibbonControlVisible(c.id, product, true, true))
            out << " hidden";
        out << '\n';
    }
    return out.str();
}

} // namespace penroost
