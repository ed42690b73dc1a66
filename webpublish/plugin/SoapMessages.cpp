// Reading internal requests and writing their replies.
#include "SoapMessages.h"

#include "Base64Lines.h"
#include "HostText.h"

#include <cctype>

namespace vl::wpplugin {

using wpwire::XmlNode;

// Parses a request once and answers parameter reads from the parsed tree, then builds reply and
// fault envelopes as text. The constructor finds the envelope and the entries of its body, and the
// typed readers go through one lookup that throws a fault when the parameter is absent. A reply
// starts with its opening tags, grows by chained calls in the order they are made, and is complete
// after the closing call. Element names and attributes go in as given, while text values are
// escaped.
CSoapRequest::CSoapRequest(std::string_view text) : m_doc(wpwire::ParseXml(text)) {
    // The prefix is ignored here. On failure the envelope stays null and the entries stay empty,
    // so later lookups find nothing instead of touching a missing tree.
    if (!m_doc.root || m_doc.root->LocalName() != "Envelope")
        return;
    m_envelope = m_doc.root.get();
    for (const XmlNode *child : m_envelope->Elements()) {
        if (child->LocalName() == "Body") {
            // These pointers lead into the tree that m_doc owns, so they are good just as long as
            // m_doc is. A second Body is not looked at.
            m_entries = child->Elements();
            break;
        }
    }
}

bool CSoapRequest::EnvelopeIsSoap11() const {
    if (!m_envelope)
        return false;
    const std::string *ns = m_envelope->Attribute("xmlns:SOAP-ENV");
    // A missing declaration passes, which lets an envelope with another prefix through; a
    // declaration with a different namespace does not.
    return !ns || *ns == kEnvelopeNamespace;
}

const XmlNode *CSoapRequest::Find(std::string_view name) const {
    if (m_entries.empty())
        return nullptr;
    return m_entries.front()->Child(name);
}

bool CSoapRequest::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

const XmlNode &CSoapRequest::Parameter(std::string_view name) const {
    const XmlNode *node = Find(name);
    if (!node)
        throw CSoapFault(fault::kMissingParameter);
    return *node;
}

std::string CSoapRequest::String(std::string_view name) const {
    return Parameter(name).TextContent();
}

int AtoiText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace((unsigned char)text[i]))
        ++i;
    bool negative = false;
    // The sign is stepped over in both cases, and a second sign ends the number: "-12abc" gives
    // -12 and "--5" gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Once the value is past 100000000000 further digits are dropped, so a long run of digits
    // can't overflow. It stays below about ten times that bound, still far outside int, and the
    // clamp below then applies.
    for (; i < text.size() && std::isdigit((unsigned char)text[i]); ++i)
        value = value > 100000000000LL ? value : value * 10 + (text[i] - '0');
    if (negative)
        value = -value;
    // Out of range: clamp rather than wrap.
    if (value > 2147483647LL)
        return 2147483647;
    // The lowest int is written as a subtraction because 2147483648 doesn't fit an int literal.
    if (value < -2147483647LL - 1)
        return -2147483647 - 1;
    return int(value);
}

int CSoapRequest::Integer(std::string_view name) const {
    return AtoiText(String(name));
}

std::vector<std::string> CSoapRequest::StringArray(std::string_view name) const {
    std::vector<std::string> out;
    for (const XmlNode *child : Parameter(name).Elements())
        if (child->LocalName() == "item")
            out.push_back(child->TextContent());
    return out;
}

std::vector<RecordListItem> CSoapRequest::RecordList(std::string_view name,
                                                     std::string_view databaseAttribute,
                                                     std::string_view indexAttribute) const {
    std::vector<RecordListItem> out;
    for (const XmlNode *child : Parameter(name).Elements()) {
        if (child->LocalName() != "item")
            continue;
        RecordListItem item;
        item.text = child->TextContent();
        // Without the attribute the item keeps an empty database, and likewise index 0.
        if (const std::string *d = child->Attribute(databaseAttribute))
            item.database = *d;
        if (const std::string *i = child->Attribute(indexAttribute))
            item.index = AtoiText(*i);
        out.push_back(std::move(item));
    }
    return out;
}

std::string CSoapRequest::TypedRecordData(std::string_view name) const {
    const XmlNode &node = Parameter(name);
    const std::string *type = node.Attribute("xsi:type");
    if (!type)
        throw CSoapFault(fault::kNoType);
    size_t base64 = type->find("base64");
    // The word must have something before it, as in "xsd:base64Binary", where it is found at
    // position 4. A bare "base64" is found at 0 and falls through to the unsupported type.
    if (base64 != std::string::npos && base64 > 0) {
        std::string bytes;
        if (!wpwire::DecodeBase64(node.TextContent(), bytes))
            throw CSoapFault(fault::kUndecodable);
        // The record ends at the first zero byte; what follows it is dropped before the encoding
        // is judged.
        size_t nul = bytes.find('\0');
        if (nul != std::string::npos)
            bytes.resize(nul);
        // UTF-8 as the endpoint sends it; older clients send host text.
        return wpwire::IsUtf8(bytes) ? bytes : wpwire::HostToUtf8(bytes);
    }
    size_t string = type->find("string");
    if (string != std::string::npos && string > 0)
        return node.TextContent();
    throw CSoapFault(fault::kUnsupportedType);
}

namespace {

constexpr char kEnvelopeStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAPSDK1=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:SOAPSDK2=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:SOAPSDK3=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>";
constexpr char kEnvelopeEnd[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// Attributes must bring their own leading space, since none is put after the name.
void Open(std::string &out, std::string_view name, std::string_view attributes = {}) {
    out += "<SOAPSDK4:";
    out += name;
    out += attributes;
    out += '>';
}

void Close(std::string &out, std::string_view name) {
    out += "</SOAPSDK4:";
    out += name;
    out += '>';
}

} // namespace

CSoapReply::CSoapReply(std::string_view operation) : m_text(kEnvelopeStart), m_operation(operation) {
    // The suffix is stored with the name so that Finish closes the same element that is opened
    // here.
    m_operation += "Results";
    m_text += "<SOAPSDK4:" + m_operation + " xmlns:SOAPSDK4=\"" + kOperationNamespace + "\">";
}

CSoapReply &CSoapReply::Value(std::string_view name, std::string_view value) {
    Open(m_text, name);
    wpwire::AppendEscapedXml(m_text, value);
    Close(m_text, name);
    return *this;
}

CSoapReply &CSoapReply::Base64(std::string_view name, std::string_view bytes) {
    Open(m_text, name, " SOAPSDK2:type=\"SOAPSDK3:base64\"");
    // Needs no escaping: the base64 alphabet and line breaks hold no markup characters.
    m_text += wpwire::EncodeBase64Lines(bytes);
    Close(m_text, name);
    return *this;
}

CSoapReply &CSoapReply::List(const std::vector<std::string> &items,
                             const std::vector<std::string> &itemAttributes, std::string_view countName,
                             std::string_view listName, int count) {
    std::string n = std::to_string(items.size());
    Open(m_text, countName);
    // A negative count stands for the number of items. A search with 12 hits that returns 5 passes
    // 12, which gives a count of 12 beside an array type of string[5].
    m_text += count < 0 ? n : std::to_string(count);
    Close(m_text, countName);
    Open(m_text, listName,
         " SOAPSDK2:type=\"SOAPSDK3:Array\" SOAPSDK3:arrayType=\"SOAPSDK1:string[" + n + "]\"");
    for (size_t i = 0; i < items.size(); ++i) {
        // Items past the end of the attribute list get no attributes, so an empty list serves for
        // plain items.
        Open(m_text, "Item", i < itemAttributes.size() ? std::string_view(itemAttributes[i]) : "");
        wpwire::AppendEscapedXml(m_text, items[i]);
        Close(m_text, "Item");
    }
    Close(m_text, listName);
    return *this;
}

std::string CSoapReply::Finish() {
    Close(m_text, m_operation);
    m_text += kEnvelopeEnd;
    // Moves the text out, so this has to be the last call on the reply.
    return std::move(m_text);
}

std::string FaultEnvelope(std::string_view code, std::string_view text) {
    std::string out = kEnvelopeStart;
    out += "<SOAP-ENV:Fault><faultcode>SOAP-ENV:";
    // The code goes in unescaped, unlike the text, so it must be a plain name such as "Client".
    out += code;
    out += "</faultcode><faultstring>";
    wpwire::AppendEscapedXml(out, text);
    out += "</faultstring></SOAP-ENV:Fault>";
    out += kEnvelopeEnd;
    return out;
}

} // namespace vl::wpplugin
