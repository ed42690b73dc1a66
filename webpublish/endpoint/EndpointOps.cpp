// The operations of the public web service: envelopes out, replies in.
#include "EndpointOps.h"

#include "Base64Lines.h"
#include "HostText.h"
#include "WireXml.h"

#include <optional>

namespace vl::wpendpoint {

using wpwire::XmlNode;

namespace {

// Ends just inside the open Body element. BuildEnvelope puts one operation element after it and
// closes with kEnvelopeEnd, so the two constants must open and close the same elements.
constexpr char kEnvelopeStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:xsi=\"http://www.w3.org/1999/XMLSchema-instance\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsd=\"http://www.w3.org/1999/XMLSchema\""
    " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>";
constexpr char kEnvelopeEnd[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// A quoted attribute value of a fragment: "&", "<" and the quote character as entities.
std::string Quoted(std::string_view text, char quote) {
    std::string out;
    for (char c : text) {
        // A quote of NUL means that no character is treated as a quote. The guard keeps a NUL byte
        // in the text from matching it and turning into an entity. With a double quote, a&"b
        // becomes a&amp;&quot;b.
        if (quote != '\0' && c == quote)
            out += quote == '"' ? "&quot;" : "&apos;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

// Element content: "&" and "<" as entities.
std::string Content(std::string_view text) {
    return Quoted(text, '\0');
}

// Reads a required value. Nil raises the fault, while empty text that is not nil passes as an
// empty string. The reference points into the request, which must stay alive while it is used.
const std::string &Text(const WireValue &v) {
    if (v.nil)
        throw MissingParameterFault();
    return v.text;
}

// Reads a required attribute; a nil element and an absent attribute raise the same fault, while an
// empty attribute value is accepted.
const std::string &Attr(const WireValue &v, std::string_view name) {
    const std::string *a = v.nil ? nullptr : v.Attribute(name);
    if (!a)
        throw MissingParameterFault();
    return *a;
}

// Passes a value through unless it is nil, so callers can go on to its children or items knowing
// that the parent was sent.
const WireValue &Object(const WireValue &v) {
    if (v.nil)
        throw MissingParameterFault();
    return v;
}

// Inserts the content unchanged, so the caller must escape it first. Names and types are not
// escaped either; they are constants at each call here.
std::string Param(std::string_view name, std::string_view type, std::string_view escaped) {
    std::string out = "<" + std::string(name) + " xsi:type=\"" + std::string(type) + "\">";
    out += escaped;
    out += "</" + std::string(name) + ">";
    return out;
}
// Does the escaping itself. Give it raw text, or a finished fragment that is meant to travel as
// text, but never content already escaped for Param.
std::string StringParam(std::string_view name, std::string_view value) {
    return Param(name, "xsd:string", Content(value));
}
std::string IntParam(std::string_view name, std::string_view value) {
    return Param(name, "xsd:int", Content(value));
}

// Returns markup that callers escape once more as element text. A database named A&B is written as
// A&amp;B in the attribute and travels as A&amp;amp;B, so the receiver gets the fragment back
// after one decoding.
std::string RecordIdFragment(const std::string &database, const std::string &record) {
    return "<RecordID database=\"" + Quoted(database, '"') + "\" recNum=\"" + Quoted(record, '"') + "\"/>";
}

// Items must arrive escaped. The declared length comes from the vector itself: two items give
// xsd:string[2], and an empty vector gives xsd:string[0] with no item elements.
std::string Array(std::string_view name, const std::vector<std::string> &escapedItems) {
    std::string out = "<" + std::string(name) +
                      " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[" +
                      std::to_string(escapedItems.size()) + "]\">";
    for (const std::string &item : escapedItems)
        out += "<item xsi:type=\"xsd:string\">" + item + "</item>";
    out += "</" + std::string(name) + ">";
    return out;
}

// Turns each requested record into an escaped RecordID fragment. A nil List or an item lacking
// either attribute fails the whole request, while a List without items gives an array of length
// zero.
std::string RecordList(const WireValue &request) {
    std::vector<std::string> items;
    for (const WireValue &item : Object(request.Child("List")).List("Item"))
        items.push_back(Content(RecordIdFragment(Attr(item, "Database"), Attr(item, "RecordID"))));
    return Array("recordList", items);
}

// The database name goes out twice, once inside the record id fragment and once as a parameter of
// its own, both from the same request value.
std::string RecordIdParams(const WireValue &request) {
    const std::string &database = Text(request.Child("Database"));
    return StringParam("recordID", RecordIdFragment(database, Text(request.Child("RecordID")))) +
           StringParam("database", database);
}

// The encoded text needs no escaping, because Base64 and its line breaks contain neither "&" nor
// "<".
std::string RecordData(const WireValue &request) {
    return "<record xsi:type=\"SOAP-ENC:base64\">" +
           wpwire::EncodeBase64Lines(Text(request.Child("RecordXML"))) + "</record>";
}

// Builds the format description as a fragment and sends it as escaped text. With numbering off,
// the attributes are fixed at enabled='false' and start='1'.
std::string FormatList(const WireValue &request, bool numbering) {
    const WireValue &options = Object(Object(request.Child("OutputFormat")).Child("FormatOptions"));
    const WireValue &number = options.Child("Numbering");
    // Numbering is examined only when asked for, so a request without that element still passes
    // when numbering is off.
    std::string enabled = numbering ? Attr(number, "Enabled") : "false";
    std::string start = numbering ? Attr(number, "Start") : "1";
    std::string fragment = "<format_reflist><destination>" + Content(Text(options.Child("Destination"))) +
                           "</destination><style>" + Content(Text(options.Child("Style"))) +
                           "</style><numbering enabled='" + Quoted(enabled, '\'') + "' start='" +
                           Quoted(start, '\'') + "'/></format_reflist>";
    // The values were escaped for their place in the fragment; this second pass makes the whole
    // fragment plain text of the parameter.
    return Param("outputFormat", "xsd:string", Content(fragment));
}

// Sends the expression, the database names, their count, one sort key and the record limit. The
// count is taken from the same vector as the array, so the two cannot disagree.
std::string SearchParams(const WireValue &request) {
    std::vector<std::string> names;
    for (const WireValue &item : Object(request.Child("DatabaseArray")).List("Item"))
        names.push_back(Content(Text(item)));
    // The first key alone is sent and later ones are ignored. The empty check must come before
    // front(), which is undefined on an empty vector.
    const std::vector<WireValue> &keys = Object(request.Child("SortKey")).List("Key");
    if (keys.empty())
        throw MissingParameterFault();
    std::string sort = "<recordlist_sort><key id='" + Quoted(Attr(keys.front(), "ID"), '\'') +
                       "' ascending='" + Quoted(Attr(keys.front(), "Ascending"), '\'') +
                       "'/></recordlist_sort>";
    return StringParam("searchExpression", Text(request.Child("SearchExpression"))) +
           Array("databaseArray", names) + IntParam("databaseCount", std::to_string(names.size())) +
           Param("sortKey", "xsd:string", Content(sort)) +
           IntParam("maxRecords", Text(request.Child("MaxRecords")));
}

// What varies between the operations' envelopes: the namespace prefix, and whether the request
// spells its version element in lower case.
struct EnvelopeDef {
    const char *prefix;
    bool lowerVersion;
};

// The default covers ReadRecord and the two searches. GetSearchableFields and GetOutputStyles
// share a prefix, which does no harm because each envelope declares its prefix on its own
// operation element.
EnvelopeDef EnvelopeOf(Operation op) {
    switch (op) {
    case Operation::GetPublishedDatabases:
        return {"namesp2", true};
    case Operation::GetSearchableFields:
        return {"namesp1", true};
    case Operation::GetURLs:
        return {"namesp13", false};
    case Operation::GetReferenceTypes:
        return {"namesp38", false};
    case Operation::GetFieldInfo:
        return {"namesp11", false};
    case Operation::Export:
        return {"namesp19", false};
    case Operation::FormatBibliography:
        return {"namesp21", false};
    case Operation::FormatRecords:
        return {"namesp7", false};
    case Operation::CreateRecord:
        return {"namesp66", false};
    case Operation::DeleteRecord:
        return {"namesp72", false};
    case Operation::WriteRecord:
        return {"namesp53", false};
    case Operation::GetOutputStyles:
        return {"namesp1", true};
    default:
        return {"ns", false};
    }
}

// Writes what follows the version, in the order shown for each operation. Operations without a
// case, such as GetURLs and GetOutputStyles, send the version alone.
std::string Parameters(Operation op, const WireValue &r) {
    switch (op) {
    case Operation::GetReferenceTypes:
        return StringParam("database", Text(r.Child("Database")));
    case Operation::GetFieldInfo:
        return StringParam("database", Text(r.Child("Database"))) +
               IntParam("refType", Text(r.Child("ReferenceType")));
    case Operation::Export:
        return RecordList(r) + StringParam("outputFormat", Text(r.Child("ExportFormat")));
    case Operation::FormatBibliography:
    case Operation::FormatRecords:
        // The outputStyle element goes out empty; the style name travels inside the fragment from
        // FormatList. FormatBibliography is the one that passes its numbering on.
        return RecordList(r) + "<outputStyle xsi:type=\"xsd:string\"></outputStyle>" +
               FormatList(r, op == Operation::FormatBibliography);
    case Operation::CreateRecord:
        return StringParam("database", Text(r.Child("Database"))) + RecordData(r);
    case Operation::DeleteRecord:
    case Operation::ReadRecord:
        return RecordIdParams(r);
    case Operation::WriteRecord:
        return RecordIdParams(r) + RecordData(r);
    case Operation::SearchAndReturnIDs:
    case Operation::SearchAndReturnRecords:
        return SearchParams(r);
    default:
        return {};
    }
}

// ---- replies -----------------------------------------------------------------------------

std::optional<std::string> AttrOf(const XmlNode &node, std::string_view name) {
    const std::string *v = node.Attribute(name);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

// A fragment that travelled as the text of a reply element; null when it is not XML.
struct Fragment {
    // Owns the parsed tree, so nodes taken from it are valid only while the Fragment lives.
    wpwire::XmlDocument doc;
    // Gives null both when there is no root and when the root has another name, so callers need a
    // single test.
    const XmlNode *Root(std::string_view name) const {
        return doc.root && doc.root->name == name ? doc.root.get() : nullptr;
    }
};
// Has three outcomes: no holder gives an empty Fragment, text that does not parse gives nullopt,
// and anything else gives the parsed document. Callers can thus treat a missing element as an
// empty answer and broken text as a failure.
std::optional<Fragment> ParseFragment(const XmlNode *holder) {
    if (!holder)
        return Fragment{};
    Fragment f{wpwire::ParseXml(holder->TextContent())};
    if (!f.doc.root)
        return std::nullopt;
    return f;
}

// Base64 of a reply value: the bytes up to the first NUL, as UTF-8.
std::string DecodeValue(const XmlNode &node) {
    std::string bytes;
    wpwire::DecodeBase64(node.TextContent(), bytes);
    // Cuts at the terminator: the bytes A, B, NUL, C become AB.
    if (size_t nul = bytes.find('\0'); nul != std::string::npos)
        bytes.resize(nul);
    // The encoding is decided from the bytes: valid UTF-8 is kept as it is, and anything else is
    // converted from the host's encoding.
    return wpwire::IsUtf8(bytes) ? bytes : wpwire::HostToUtf8(bytes);
}

// Removes the line breaks that EncodeBase64Lines puts in, giving one unbroken run of text.
std::string Base64NoBreaks(std::string_view bytes) {
    std::string lines = wpwire::EncodeBase64Lines(bytes), out;
    for (char c : lines)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// Matches list items at any depth of the reply, whatever result element surrounds the list.
constexpr char kItems[] = "//SOAPSDK4:List/SOAPSDK4:Item";

// The Count element, then the list element `listName` holding each of the items as
// write(item) appends it.
template <class Write>
void AppendCountedList(std::string &body, const std::string &count, std::string_view listName,
                       const std::vector<const XmlNode *> &items, Write write) {
    // The count is the caller's text, not the size of items, since a search may report a count of
    // its own. The write callback must append to this same body, or its items land outside the
    // list element.
    AppendElement(body, "Count", count);
    body += "<" + std::string(listName) + ">";
    for (const XmlNode *item : items)
        write(*item);
    body += "</" + std::string(listName) + ">";
}

// The host's list items as the service's Item elements of their text.
void StringList(const XmlNode &root, std::string_view listName, std::string &body) {
    std::vector<const XmlNode *> items = wpwire::Select(root, kItems);
    AppendCountedList(body, std::to_string(items.size()), listName, items,
                      [&](const XmlNode &item) { AppendElement(body, "Item", item.TextContent()); });
}

// A host's FIELD as the service's empty Field element (ID, Name, Tag).
void AppendField(std::string &out, const XmlNode &field) {
    AppendEmptyElement(
        out, "Field",
        {{"ID", AttrOf(field, "id")}, {"Name", AttrOf(field, "name")}, {"Tag", AttrOf(field, "tag")}});
}

// Appends the operation's response elements to body and returns false when the reply lacks
// something the operation requires. An empty list still counts as success, with a count of 0.
bool FillResponse(Operation op, const WireValue &request, const XmlNode &root, std::string &body) {
    auto single = [&](const char *path) { return wpwire::SelectFirst(root, path); };
    // The reply's one value at `path` as the element `name` (decoded when the host encodes
    // it); false when the reply has none.
    auto oneValue = [&](const char *path, const char *name, bool decode) {
        const XmlNode *node = single(path);
        if (!node)
            return false;
        AppendElement(body, name, decode ? DecodeValue(*node) : node->TextContent());
        return true;
    };
    switch (op) {
    case Operation::GetPublishedDatabases: {
        std::vector<const XmlNode *> items = wpwire::Select(root, kItems);
        AppendCountedList(body, std::to_string(items.size()), "List", items, [&](const XmlNode &item) {
            AppendEmptyElement(body, "Item",
                               {{"Database", item.TextContent()},
                                {"Read", AttrOf(item, "read")},
                                {"Write", AttrOf(item, "write")}});
        });
        return true;
    }
    case Operation::GetSearchableFields:
    case Operation::GetOutputStyles:
        StringList(root, "List", body);
        return true;
    case Operation::FormatRecords:
        StringList(root, "RecordList", body);
        return true;
    case Operation::GetURLs: {
        std::vector<const XmlNode *> items = wpwire::Select(root, kItems);
        AppendCountedList(body, std::to_string(items.size()), "List", items, [&](const XmlNode &item) {
            AppendEmptyElement(body, "Item", {{"App", AttrOf(item, "App")}, {"Url", item.TextContent()}});
        });
        return true;
    }
    case Operation::SearchAndReturnRecords: {
        // The two searches read differently spelled elements, Count here and count for the id
        // search; XML names are case-sensitive, so the paths cannot be shared.
        const XmlNode *count = single("//SOAPSDK4:Count");
        if (!count)
            return false;
        // Passes on the host's own count, which may differ from the number of items in this reply.
        AppendCountedList(body, count->TextContent(), "List", wpwire::Select(root, kItems),
                          [&](const XmlNode &item) { AppendElement(body, "Item", item.TextContent()); });
        return true;
    }
    case Operation::SearchAndReturnIDs: {
        const XmlNode *count = single("//SOAPSDK4:count");
        if (!count)
            return false;
        // The items are collected apart from body because a later hit can still fail to parse;
        // nothing is appended until all have been read.
        std::string list;
        for (const XmlNode *item : wpwire::Select(root, "//SOAPSDK4:results_list/SOAPSDK4:Item")) {
            std::optional<Fragment> id = ParseFragment(item);
            // One unreadable record id fails the whole search, so the client never gets a list
            // with a hit silently left out.
            if (!id)
                return false;
            const XmlNode *hit = id->doc.root.get();
            // A hit names its database as the published list named it to the client (the
            // file name, "Sample.vld"); the record id's own name is the fallback.
            std::optional<std::string> database = AttrOf(*item, "Database");
            // An empty Database attribute is treated like a missing one, so both take the name
            // from the record id.
            if (!database || database->empty())
                database = hit ? AttrOf(*hit, "database") : std::nullopt;
            AppendEmptyElement(list, "Item",
                               {{"Index", AttrOf(*item, "Index")},
                                {"Database", database},
                                {"RecordID", hit ? AttrOf(*hit, "recNum") : std::nullopt}});
        }
        AppendElement(body, "Count", count->TextContent());
        body += "<List>" + list + "</List>";
        return true;
    }
    case Operation::GetFieldInfo: {
        // A reply without a fields element gives an empty Fields list and succeeds, while a fields
        // text that is not XML fails.
        std::optional<Fragment> fields = ParseFragment(single("//SOAPSDK4:fields"));
        if (!fields)
            return false;
        body += "<Fields>";
        if (const XmlNode *list = fields->Root("FIELDS"))
            for (const XmlNode *field : list->Elements())
                if (field->name == "FIELD")
                    AppendField(body, *field);
        body += "</Fields>";
        return true;
    }
    case Operation::GetReferenceTypes: {
        std::optional<Fragment> types =
            ParseFragment(single("//SOAPSDK4:GetReferenceTypesResults/SOAPSDK4:RefTypes"));
        if (!types)
            return false;
        body += "<ReferenceTypes>";
        if (const XmlNode *list = types->Root("REFERENCE_TYPES"))
            for (const XmlNode *type : list->Elements()) {
                // Other children of the root are skipped. Within a type, by contrast, every child
                // becomes a Field whatever its name.
                if (type->name != "REFERENCE_FIELDS")
                    continue;
                std::string fields;
                for (const XmlNode *field : type->Elements())
                    AppendField(fields, *field);
                // Written first as an empty element, which is already the final form for a type
                // without fields.
                std::string open;
                AppendEmptyElement(open, "ReferenceType",
                                   {{"ID", AttrOf(*type, "id")}, {"Name", AttrOf(*type, "name")}});
                if (fields.empty()) {
                    body += open;
                } else {
                    // Cuts the closing "/>" so that the element can be reopened with ">" and hold
                    // its fields. This relies on AppendEmptyElement ending its output with exactly
                    // those two characters.
                    open.erase(open.size() - 2);
                    body += open + ">" + fields + "</ReferenceType>";
                }
            }
        body += "</ReferenceTypes>";
        return true;
    }
    case Operation::CreateRecord: {
        // A created record must have an id, so a missing element, unreadable text and a root of
        // another name all fail here, unlike in the field lists above.
        std::optional<Fragment> id = ParseFragment(single("//SOAPSDK4:recID"));
        const XmlNode *hit = id ? id->Root("RecordID") : nullptr;
        if (!hit)
            return false;
        AppendElement(body, "RecordID", AttrOf(*hit, "recNum"));
        AppendElement(body, "Database", AttrOf(*hit, "database"));
        return true;
    }
    case Operation::DeleteRecord:
    case Operation::WriteRecord:
        // The text of recID is handed to the client unchanged as the Status.
        return oneValue("//SOAPSDK4:recID", "Status", false);
    case Operation::FormatBibliography:
        return oneValue("//SOAPSDK4:Bibliography", "Bibliography", false);
    case Operation::ReadRecord:
        // The record arrives in Base64 and is returned as decoded XML text, the one use of
        // oneValue that decodes.
        return oneValue("//SOAPSDK4:record", "RecordXML", true);
    case Operation::Export: {
        const XmlNode *data = single("//SOAPSDK4:Export");
        if (!data)
            return false;
        // The text is read without a nil check because BuildEnvelope has already required
        // ExportFormat when the call comes through RunOperation.
        const std::string &format = request.Child("ExportFormat").text;
        // The format "Comma" gives ExportFile.csv; every other format gives ExportFile with no
        // extension.
        AppendElement(body, "FileName", std::string(format == "Comma" ? "ExportFile.csv" : "ExportFile"));
        // Decoding and encoding again is not a round trip: the data is cut at the first NUL,
        // brought to UTF-8 and freed of line breaks.
        AppendElement(body, "ExportData", Base64NoBreaks(DecodeValue(*data)));
        return true;
    }
    }
    // Every case above returns, so this is reached only by a value without a case, which counts as
    // a failed reply.
    return false;
}

} // namespace

// Throws MissingParameterFault for a nil request or required value, and so before anything has
// been sent.
std::string BuildEnvelope(Operation op, const WireValue &request) {
    const WireValue &r = Object(request);
    EnvelopeDef def = EnvelopeOf(op);
    std::string name = std::string(def.prefix) + ":" + std::string(OperationName(op));
    std::string out = kEnvelopeStart;
    // The prefix is declared on the element that uses it, so the name and the declaration must
    // come from the same EnvelopeDef.
    out += "<" + name + " xmlns:" + def.prefix + "=\"urn:KWSoap1.0\">";
    // The spelling choice concerns the request being read; the element sent out is called version
    // in either case.
    out += Param("version", "xsd:float", Content(Text(r.Child(def.lowerVersion ? "version" : "Version"))));
    out += Parameters(op, r);
    out += "</" + name + ">";
    out += kEnvelopeEnd;
    return out;
}

// Returns false for an empty reply, text that is not XML, a SOAP fault at any depth, or a reply
// lacking required parts. body is assigned on success alone.
bool ReadReply(Operation op, const WireValue &request, std::string_view reply, std::string &body) {
    if (reply.empty())
        return false;
    wpwire::XmlDocument doc = wpwire::ParseXml(reply);
    if (!doc.root || wpwire::SelectFirst(*doc.root, "//SOAP-ENV:Fault"))
        return false;
    // Collects the response in a local string, so a failure cannot leave the caller with a partly
    // filled body.
    std::string filled;
    if (!FillResponse(op, request, *doc.root, filled))
        return false;
    body = std::move(filled);
    return true;
}

// Builds, calls and reads in that order, with two kinds of fault: a missing parameter throws
// before the call, and any unusable reply becomes an OperationFault. An empty reply, which is how
// CallRunningHandler reports its failures, takes the second way.
std::string RunOperation(Operation op, const WireValue &request, const std::string &port,
                         const SoapCall &call) {
    std::string envelope = BuildEnvelope(op, request);
    std::string reply = call(envelope, port);
    std::string body;
    if (!ReadReply(op, request, reply, body))
        throw OperationFault();
    return body;
}

} // namespace vl::wpendpoint
