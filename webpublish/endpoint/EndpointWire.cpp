// Reading public requests with strict validation; writing replies and faults.
#include "EndpointWire.h"

#include "BusContract.h"

#include "WireXml.h"

#include <algorithm>
#include <cctype>

namespace vl::wpendpoint {

using wpwire::XmlNode;

namespace {

// ---- type table --------------------------------------------------------------------------

struct TypeDef;
// A child not marked repeated must occur exactly once, in any position; a repeated one may occur
// any number of times or not at all.
struct ChildDef {
    const char *name;
    const TypeDef *type; // null: a string
    bool repeated = false;
};
// One level of the expected request, which Reader::Read checks and copies. Listed attributes are
// optional and others are ignored, whereas a child element outside the list is a fault.
struct TypeDef {
    std::vector<const char *> attributes;
    std::vector<ChildDef> children;
    bool nilForbidden = false; // the element's value is held in its list itself
};

// With an empty child list, any element inside a record entry is a fault; the two attributes carry
// the whole value.
const TypeDef kRecordType{{"Database", "RecordID"}, {}};
const TypeDef kItemList{{}, {{"Item", &kRecordType, true}}};
const TypeDef kStringList{{}, {{"Item", nullptr, true}}};
// The last field forbids nil: a nil sort key stops the request, while a nil list entry of another
// type is kept as a nil value.
const TypeDef kSortKeyKey{{"ID", "Ascending"}, {}, true};
const TypeDef kSortKey{{}, {{"Key", &kSortKeyKey, true}}};
const TypeDef kNumbering{{"Enabled", "Start"}, {}};
const TypeDef kFormatList{{}, {{"Destination", nullptr}, {"Style", nullptr}, {"Numbering", &kNumbering}}};
const TypeDef kFormat{{}, {{"FormatOptions", &kFormatList}}};

const TypeDef kVersionLower{{}, {{"version", nullptr}}};
const TypeDef kVersionOnly{{}, {{"Version", nullptr}}};
const TypeDef kReferenceTypes{{}, {{"Version", nullptr}, {"Database", nullptr}}};
const TypeDef kFieldInfo{{}, {{"Version", nullptr}, {"Database", nullptr}, {"ReferenceType", nullptr}}};
const TypeDef kExport{{}, {{"Version", nullptr}, {"List", &kItemList}, {"ExportFormat", nullptr}}};
const TypeDef kFormatting{
    {}, {{"Version", nullptr}, {"List", &kItemList}, {"OutputStyle", nullptr}, {"OutputFormat", &kFormat}}};
const TypeDef kCreate{{}, {{"Version", nullptr}, {"Database", nullptr}, {"RecordXML", nullptr}}};
const TypeDef kDeleteRead{{}, {{"Version", nullptr}, {"RecordID", nullptr}, {"Database", nullptr}}};
const TypeDef kWrite{
    {}, {{"Version", nullptr}, {"Database", nullptr}, {"RecordID", nullptr}, {"RecordXML", nullptr}}};
const TypeDef kSearch{{},
                      {{"Version", nullptr},
                       {"SearchExpression", nullptr},
                       {"DatabaseArray", &kStringList},
                       {"SortKey", &kSortKey},
                       {"MaxRecords", nullptr}}};

struct OperationDef {
    Operation op;
    const char *name;
    const TypeDef *request;
};
// A row: the operation, its element name (the bus's name of the web operation) and the type
// of its request.
#define VL_OPERATION(Name, request)                                                                          \
    { Operation::Name, vlbus::WebOperations::NameOf(vlbus::WebOperations::k##Name), request }
// The rows must stand in the order of the Operation values, because OperationName uses the value
// as an index. Reading searches by name and would not notice a row out of place, but the reply
// element would then carry another operation's name.
const OperationDef kOperations[kOperationCount] = {
    VL_OPERATION(GetPublishedDatabases, &kVersionLower),
    VL_OPERATION(GetSearchableFields, &kVersionLower),
    VL_OPERATION(GetURLs, &kVersionOnly),
    VL_OPERATION(GetReferenceTypes, &kReferenceTypes),
    VL_OPERATION(GetFieldInfo, &kFieldInfo),
    VL_OPERATION(Export, &kExport),
    VL_OPERATION(FormatBibliography, &kFormatting),
    VL_OPERATION(FormatRecords, &kFormatting),
    VL_OPERATION(CreateRecord, &kCreate),
    VL_OPERATION(DeleteRecord, &kDeleteRead),
    VL_OPERATION(WriteRecord, &kWrite),
    VL_OPERATION(ReadRecord, &kDeleteRead),
    VL_OPERATION(SearchAndReturnIDs, &kSearch),
    VL_OPERATION(SearchAndReturnRecords, &kSearch),
    VL_OPERATION(GetOutputStyles, &kVersionLower),
};
#undef VL_OPERATION

// ---- namespaces --------------------------------------------------------------------------

std::string_view PrefixOf(std::string_view qualified) {
    // A name without a colon has an empty prefix, which Resolve takes as the default namespace.
    size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qualified.substr(0, colon);
}

std::string_view LocalOf(std::string_view qualified) {
    size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// The URI bound to prefix at node (empty prefix: the default namespace); null when unbound.
const std::string *Resolve(const XmlNode *node, std::string_view prefix) {
    // The walk goes from the node outwards, so the nearest declaration wins over one further out.
    // An empty declaration is found too and gives an empty URI, not null.
    std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    for (; node; node = node->parent)
        if (const std::string *uri = node->Attribute(attr))
            return uri;
    return nullptr;
}

// An unbound prefix and no namespace at all both give empty text, so neither can equal a known
// URI.
std::string NamespaceOf(const XmlNode &node) {
    const std::string *uri = Resolve(&node, PrefixOf(node.name));
    return uri ? *uri : std::string();
}

bool IEndsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - end.size(), [](char a, char b) {
        return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
    });
}

// The input pattern of the table: the W3C's root, anything, then the ending (any case).
bool W3cPattern(std::string_view uri, std::string_view ending) {
    constexpr std::string_view root = "http://www.w3.org/";
    if (uri.size() < root.size() + ending.size())
        return false;
    for (size_t i = 0; i < root.size(); ++i)
        if (std::tolower((unsigned char)uri[i]) != root[i])
            return false;
    return IEndsWith(uri, ending);
}

// The SOAP 1.1 URI must match exactly; the W3C form is accepted with any text, such as a year, in
// the middle.
bool IsEnvelopeUri(std::string_view uri) {
    return uri == kSoap11Envelope || W3cPattern(uri, "/soap-envelope");
}
bool IsInstanceUri(std::string_view uri) {
    return uri == kSchemaInstance || W3cPattern(uri, "/XMLSchema-instance");
}

// These are the two spellings of true that XML Schema allows for a boolean; another case, such as
// True, counts as false.
bool IsTrue(std::string_view v) {
    return v == "true" || v == "1";
}

// An attribute with this local name whose prefix is bound to a URI the test accepts.
const std::string *QualifiedAttribute(const XmlNode &node, std::string_view local,
                                      bool (*accepts)(std::string_view)) {
    for (const auto &[name, value] : node.attributes) {
        // An attribute without a prefix is in no namespace, even where a default one is declared,
        // so it cannot be the qualified attribute looked for.
        if (LocalOf(name) != local || PrefixOf(name).empty())
            continue;
        const std::string *uri = Resolve(&node, PrefixOf(name));
        if (uri && accepts(*uri))
            return &value;
    }
    return nullptr;
}

// ---- reading -----------------------------------------------------------------------------

struct Reader {
    // The root of the search for ids. The node belongs to the parsed document, which must outlive
    // the reader.
    const XmlNode *body = nullptr;
    std::string envelopeUri;

    // The search is depth first from the given node itself, so if an id is used twice the first
    // element in document order wins.
    const XmlNode *FindId(const XmlNode &at, std::string_view id) const {
        if (const std::string *v = at.Attribute("id"); v && *v == id)
            return &at;
        for (const XmlNode *child : at.Elements())
            if (const XmlNode *found = FindId(*child, id))
                return found;
        return nullptr;
    }

    // Follows href="#id" to the element that holds the value (a bounded chain).
    const XmlNode &Target(const XmlNode &node) const {
        const XmlNode *at = &node;
        // The limit ends a ring of references. A chain of seven is followed to its value; after an
        // eighth step the loop is over and the fault is raised without a look at what was reached.
        for (int hops = 0; hops < 8; ++hops) {
            const std::string *href = at->Attribute("href");
            if (!href || href->size() < 2 || (*href)[0] != '#')
                return *at;
            const XmlNode *target = FindId(*body, std::string_view(*href).substr(1));
            // An id that is not found, or a reference to itself, leaves the element reached so far
            // as the value; the type check then judges it as it stands.
            if (!target || target == at)
                return *at;
            at = target;
        }
        throw ValidationFault(faulttext::kTagMismatch, node.name);
    }

    // Checks one element against its type and copies it into out, calling itself for the children.
    // Each call goes one step down the type table, which has no loops, so the recursion ends even
    // when a reference points back to an enclosing element. Some faults name the element as sent,
    // not the one its reference leads to.
    void Read(const XmlNode &sent, const TypeDef *type, WireValue &out) const {
        const XmlNode &node = Target(sent);
        // Nil is looked for on the element the reference leads to, and settles the matter before
        // attributes and children: a nil element needs none of its required children.
        if (const std::string *nil = QualifiedAttribute(node, "nil", IsInstanceUri); nil && IsTrue(*nil)) {
            if (type && type->nilForbidden)
                throw ValidationFault(faulttext::kNilNotAllowed, sent.name);
            out.nil = true;
            return;
        }
        // A null type stands for plain text, in which even one nested element is a fault, named
        // after the first one found.
        if (!type) {
            std::vector<const XmlNode *> elements = node.Elements();
            if (!elements.empty())
                throw ValidationFault(faulttext::kTagMismatch, elements.front()->name);
            out.text = node.TextContent();
            return;
        }
        for (const char *a : type->attributes)
            if (const std::string *v = node.Attribute(a))
                out.attributes.emplace(a, *v);
        // A repeated child gets its entry even if none is sent. Its list may therefore be empty,
        // which WireValue::Child has to test before taking the first item.
        for (const ChildDef &c : type->children)
            if (c.repeated)
                out.children[c.name];
        for (const XmlNode *child : node.Elements()) {
            // Just the local name is matched, so clients may use any prefix or none. The namespace
            // is consulted below solely to refuse elements of the envelope's own namespace.
            std::string_view local = LocalOf(child->name);
            const ChildDef *def = nullptr;
            for (const ChildDef &c : type->children)
                if (local == c.name)
                    def = &c;
            // A second occurrence of a single child is refused here: with two Version elements,
            // the fault names the second.
            bool taken = def && !def->repeated && out.children.count(local);
            if (!def || taken || NamespaceOf(*child) == envelopeUri)
                throw ValidationFault(faulttext::kTagMismatch, child->name);
            WireValue value;
            Read(*child, def->type, value);
            out.children[def->name].push_back(std::move(value));
        }
        // Runs after all children are stored, since they may come in any order. A child sent as
        // nil has an entry and passes; a missing one raises a fault that names the parent.
        for (const ChildDef &c : type->children)
            if (!c.repeated && !out.children.count(c.name))
                throw ValidationFault(faulttext::kOccurrence, sent.name);
    }
};

WireFault NoMethodFault(std::string_view name) {
    WireFault f{kClient, "Method '" + std::string(name) +
                             "' not implemented: method name or namespace not recognized"};
    // The flag makes WriteFault put the encoding style on a SOAP 1.1 fault, the form used for
    // requests turned away before their operation is known.
    f.beforeOperation = true;
    return f;
}

// Fills the request step by step and throws at the first violation. The version and namespaces are
// stored before the header, the body and the operation are checked, so a later fault is still
// written in the client's own SOAP version.
void ReadEnvelope(const XmlNode &root, WireRequest &r) {
    std::string envelopeUri = NamespaceOf(root);
    if (LocalOf(root.name) != "Envelope" || !IsEnvelopeUri(envelopeUri)) {
        WireFault f{kVersionMismatch, faulttext::kVersionMismatch};
        f.beforeOperation = true;
        throw f;
    }
    r.context.envelopeUri = envelopeUri;
    // Any accepted URI other than the SOAP 1.1 one is handled as SOAP 1.2, and the reply repeats
    // the URI as sent.
    r.context.version = envelopeUri == kSoap11Envelope ? SoapVersion::V11 : SoapVersion::V12;

    // The reply declares the schema namespaces the request used.
    std::vector<const XmlNode *> pending{&root};
    // The walk covers the whole tree, since clients may declare these namespaces on inner
    // elements. Its own stack replaces recursion. The first URI found of each kind is kept: an
    // outer element comes before its descendants, and of two siblings the later comes first.
    while (!pending.empty()) {
        const XmlNode *node = pending.back();
        pending.pop_back();
        for (const auto &[name, uri] : node->attributes) {
            if (name.rfind("xmlns", 0) != 0)
                continue;
            // The endings keep the two schema URIs apart: a URI ending in /XMLSchema-instance does
            // not end in /XMLSchema, so it cannot be stored as the plain schema.
            if (r.context.encodingUri.empty() &&
                (uri == kSoap11Encoding || W3cPattern(uri, "/soap-encoding")))
                r.context.encodingUri = uri;
            else if (r.context.instanceUri.empty() && IsInstanceUri(uri))
                r.context.instanceUri = uri;
            else if (r.context.schemaUri.empty() && W3cPattern(uri, "/XMLSchema"))
                r.context.schemaUri = uri;
        }
        for (const XmlNode *child : node->Elements())
            pending.push_back(child);
    }

    std::vector<const XmlNode *> parts = root.Elements();
    size_t i = 0;
    auto isPart = [&](const XmlNode *n, std::string_view local) {
        return LocalOf(n->name) == local && NamespaceOf(*n) == envelopeUri;
    };
    // A header is optional, but when present it must be the first part; anywhere else it fails the
    // checks on the body below.
    if (i < parts.size() && isPart(parts[i], "Header")) {
        r.context.hadHeader = true;
        for (const XmlNode *entry : parts[i]->Elements()) {
            const std::string *must = QualifiedAttribute(
                *entry, "mustUnderstand", [](std::string_view uri) { return IsEnvelopeUri(uri); });
            // No header entry is acted on, so one marked as mandatory ends the request, as SOAP
            // requires. Entries without the mark are passed over.
            if (must && IsTrue(*must)) {
                WireFault f{kMustUnderstand, "The data in element '" + entry->name +
                                                 "' must be understood but cannot be handled"};
                f.beforeOperation = true;
                throw f;
            }
        }
        ++i;
    }
    if (i >= parts.size() || !isPart(parts[i], "Body"))
        throw ValidationFault(faulttext::kTagMismatch, i < parts.size() ? parts[i]->name : root.name);
    const XmlNode &body = *parts[i];
    // Nothing may follow the body, so the envelope holds an optional header and one body.
    if (i + 1 < parts.size())
        throw ValidationFault(faulttext::kTagMismatch, parts[i + 1]->name);

    std::vector<const XmlNode *> entries = body.Elements();
    if (entries.empty())
        throw NoMethodFault("");
    // The first entry is the operation. Further entries are not checked here, but they stay within
    // reach of the reader, which is where clients put values referred to by id.
    const XmlNode &entry = *entries.front();
    const OperationDef *def = nullptr;
    // A wrong namespace and an unknown name end in the same fault. Operation names are compared in
    // exact case.
    if (NamespaceOf(entry) == kServiceSchema)
        for (const OperationDef &d : kOperations)
            if (LocalOf(entry.name) == d.name) {
                def = &d;
                break;
            }
    if (!def)
        throw NoMethodFault(entry.name);
    r.operation = def->op;
    Reader reader{&body, envelopeUri};
    // A fault thrown in here leaves the value partly filled, so callers must look at the request's
    // fault before they use it, as ServeBody does.
    reader.Read(entry, def->request, r.value);
}

// Callers put the result between double quotes, so the escaping has to cover that character as
// well as the markup ones.
void AppendAttributeValue(std::string &out, std::string_view text) {
    wpwire::AppendEscapedXml(out, text);
}

} // namespace

std::string_view OperationName(Operation op) {
    // The value is used as an index without a range check; it must be one of the operations in the
    // table.
    return kOperations[static_cast<int>(op)].name;
}

WireFault ValidationFault(std::string_view reason, std::string_view element) {
    std::string text = "Validation constraint violation: " + std::string(reason);
    // The angle brackets are plain text at this stage; WriteFault escapes them when it writes the
    // fault text.
    if (!element.empty())
        text += " in element <" + std::string(element) + ">";
    return {kClient, text};
}

// The third value is finished XML that WriteFault inserts as it is, so anything added to it must
// be escaped and well formed beforehand. The second is plain text and is escaped on writing.
WireFault OperationFault() {
    return {kClient, faulttext::kOperationFailed,
            std::string("<error xmlns=\"") + kErrorNamespace + "\">" + faulttext::kRequestFailed +
                "</error>"};
}

WireFault MissingParameterFault() {
    return {kClient, faulttext::kMissingParameter};
}

const std::string *WireValue::Attribute(std::string_view name) const {
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

const WireValue &WireValue::Child(std::string_view name) const {
    // One shared nil value stands for whatever is absent, so the returned reference stays valid
    // and lookups can be chained: a child of an absent child is the same nil value again.
    static const WireValue kAbsent = [] {
        WireValue v;
        v.nil = true;
        return v;
    }();
    auto it = children.find(name);
    return it == children.end() || it->second.empty() ? kAbsent : it->second.front();
}

const std::vector<WireValue> &WireValue::List(std::string_view name) const {
    // The empty list is static because a reference to it is returned; callers can loop over the
    // result without asking whether the child was there.
    static const std::vector<WireValue> kNone;
    auto it = children.find(name);
    return it == children.end() ? kNone : it->second;
}

// Reports failure in the request's fault member and lets no WireFault out. The parsed document is
// kept until the envelope has been read, because the reader works on pointers to its nodes.
WireRequest ReadRequest(std::string_view text) {
    WireRequest r;
    wpwire::XmlDocument doc = wpwire::ParseXml(text);
    if (!doc.root) {
        // A broken end tag or any other syntax error; a refused DTD says so.
        bool refused = doc.error.find("DTD") != std::string::npos ||
                       doc.error.find("entit") != std::string::npos ||
                       doc.error.find("too large") != std::string::npos;
        // The choice rests on words in the parser's error text, so rewording those errors changes
        // which message a client gets. Other syntax errors share one general text.
        r.fault = WireFault{kClient, refused ? doc.error : std::string(faulttext::kWellFormedness)};
        return r;
    }
    try {
        ReadEnvelope(*doc.root, r);
    } catch (const WireFault &f) {
        // What was stored before the throw remains, so the fault reply can use the version and
        // namespaces already found.
        r.fault = f;
    }
    return r;
}

// ---- writing -----------------------------------------------------------------------------

namespace {

std::string EnvelopeStart(const WireContext &c) {
    bool v12 = c.version == SoapVersion::V12;
    // The request's own encoding URI goes first; without one, the default follows the SOAP
    // version.
    std::string encoding = !c.encodingUri.empty() ? c.encodingUri : v12 ? kSoap12Encoding : kSoap11Encoding;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope";
    auto declare = [&](const char *prefix, std::string_view uri) {
        out += " xmlns:";
        out += prefix;
        out += "=\"";
        // Several of these URIs were copied from the request, so they are escaped like any other
        // attribute value.
        AppendAttributeValue(out, uri);
        out += '"';
    };
    // This URI has no fallback here, unlike those below it, so the context must hold one even when
    // the request could not be parsed.
    declare("SOAP-ENV", c.envelopeUri);
    declare("SOAP-ENC", encoding);
    declare("xsi", c.instanceUri.empty() ? std::string_view(kSchemaInstance) : c.instanceUri);
    declare("xsd", c.schemaUri.empty() ? std::string_view(kSchema) : c.schemaUri);
    declare("ns1", kServiceDescription);
    declare("ns2", kServiceSchema);
    out += '>';
    // A request with a header gets an empty one back, whatever its header held.
    if (c.hadHeader)
        out += "<SOAP-ENV:Header></SOAP-ENV:Header>";
    out += "<SOAP-ENV:Body>";
    return out;
}

// Closes exactly the two elements EnvelopeStart leaves open; a change to one needs the same change
// in the other.
constexpr char kEnvelopeEnd[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

} // namespace

std::string WriteResponse(const WireContext &context, Operation op, std::string_view body) {
    std::string name = "ns2:" + std::string(OperationName(op)) + "Response";
    std::string out = EnvelopeStart(context);
    out += '<' + name + '>';
    // The body goes in unescaped, so it must already be finished XML of the kind AppendElement and
    // AppendEmptyElement produce.
    out += body;
    out += "</" + name + '>';
    out += kEnvelopeEnd;
    return out;
}

std::string WriteFault(const WireContext &context, const WireFault &fault) {
    bool v12 = context.version == SoapVersion::V12;
    std::string code = fault.code;
    // SOAP 1.2 renamed these two codes; other codes are written unchanged in both versions.
    if (v12 && code == kClient)
        code = "Sender";
    else if (v12 && code == kServer)
        code = "Receiver";
    std::string out = EnvelopeStart(context);
    if (v12) {
        out += "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:" + code +
               "</SOAP-ENV:Value></SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">";
        AppendText(out, fault.text);
        out += "</SOAP-ENV:Text></SOAP-ENV:Reason>";
        // The detail is inserted as markup, while the fault text above is escaped.
        if (!fault.detail.empty())
            out += "<SOAP-ENV:Detail>" + fault.detail + "</SOAP-ENV:Detail>";
    } else {
        out += "<SOAP-ENV:Fault";
        if (fault.beforeOperation)
            out += std::string(" SOAP-ENV:encodingStyle=\"") + kSoap11Encoding + '"';
        out += "><faultcode>SOAP-ENV:" + code + "</faultcode><faultstring>";
        AppendText(out, fault.text);
        out += "</faultstring>";
        if (!fault.detail.empty())
            out += "<detail>" + fault.detail + "</detail>";
    }
    out += "</SOAP-ENV:Fault>";
    out += kEnvelopeEnd;
    return out;
}

void AppendText(std::string &out, std::string_view text) {
    wpwire::AppendEscapedXml(out, text);
}

void AppendElement(std::string &out, std::string_view name, const std::optional<std::string> &text) {
    // No value means no element at all, while an empty text still gives an opening and a closing
    // tag, so readers can tell the two apart.
    if (!text)
        return;
    out += '<';
    out += name;
    out += '>';
    AppendText(out, *text);
    out += "</";
    out += name;
    out += '>';
}

// Attributes without a value are left out and empty ones are written with empty quotes. The
// element itself is written even if no attribute remains. Names are not escaped, so they must be
// valid XML names.
void AppendEmptyElement(std::string &out, std::string_view name,
                        const std::vector<std::pair<std::string_view, std::optional<std::string>>> &attrs) {
    out += '<';
    out += name;
    for (const auto &[attr, value] : attrs) {
        if (!value)
            continue;
        out += ' ';
        out += attr;
        out += "=\"";
        AppendAttributeValue(out, *value);
        out += '"';
    }
    out += "/>";
}

} // namespace vl::wpendpoint
