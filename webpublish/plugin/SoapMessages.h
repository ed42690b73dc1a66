// SoapMessages.h: the internal request and reply messages of the Web Publisher
// ("urn:KWSoap1.0", SOAP 1.1, RPC style): the request as the handlers read it, the reply
// and fault envelopes as they are written, and the failures that end a request.
#pragma once

#include "WireXml.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vl::wpplugin {

inline constexpr char kEnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kOperationNamespace[] = "urn:KWSoap1.0";

// Fault texts.
namespace fault {
inline constexpr char kVersionMismatch[] = "Soap Envelope not version 1.1";
inline constexpr char kMissingVersion[] = "Missing Version Parameter";
inline constexpr char kMissingParameter[] = "Missing parameter";
inline constexpr char kNoType[] = "Can't determine parameter type";
inline constexpr char kUnsupportedType[] = "Unsupported parameter type";
inline constexpr char kUndecodable[] = "Can't decode binary record data";
inline constexpr char kUnencodable[] = "Can't encode exported data";
inline constexpr char kUnknown[] = "Unknown error";
inline constexpr char kCouldNotOpen[] = "Couldn't Open Database";
inline constexpr char kSearchTooLong[] = "Search Took Too Long";
} // namespace fault

// A failure that ends the request with a "Client" fault of this text.
class CSoapFault : public std::runtime_error {
public:
    explicit CSoapFault(const std::string &text) : std::runtime_error(text) {}
};

// A bare service status raised by an operation (creating a record in a database that is
// not published): answered as "Unknown error".
struct CBareStatus {
    int status;
};

// One item of a record-list parameter.
struct RecordListItem {
    std::string text;
    std::string database;
    int index = 0;
};

// The request as the handlers read it. Parameters are the element children of the first
// Body entry, by local name without a prefix; every parameter an operation reads is
// required, and an absent one raises CSoapFault(kMissingParameter).
class CSoapRequest {
public:
    explicit CSoapRequest(std::string_view text);

    // Whether an Envelope was read and its "xmlns:SOAP-ENV", when present, is SOAP 1.1.
    bool EnvelopeIsSoap11() const;
    bool HasParameter(std::string_view name) const;
    const std::vector<const wpwire::XmlNode *> &BodyEntries() const { return m_entries; }
    // Why the text was refused, when it was.
    const std::string &ParseError() const { return m_doc.error; }

    std::string String(std::string_view name) const;
    // Read like atoi: leading white space and sign, then digits up to the first other
    // character; no digits give 0.
    int Integer(std::string_view name) const;
    std::vector<std::string> StringArray(std::string_view name) const;
    std::vector<RecordListItem> RecordList(std::string_view name, std::string_view databaseAttribute,
                                           std::string_view indexAttribute) const;
    // Typed record data ("xsi:type" base64 or string) as UTF-8 record text.
    std::string TypedRecordData(std::string_view name) const;

private:
    const wpwire::XmlNode &Parameter(std::string_view name) const;
    const wpwire::XmlNode *Find(std::string_view name) const;

    wpwire::XmlDocument m_doc;
    const wpwire::XmlNode *m_envelope = nullptr;
    std::vector<const wpwire::XmlNode *> m_entries;
};

int AtoiText(std::string_view text);

// Reply envelopes. Every value is written as escaped character data.
class CSoapReply {
public:
    explicit CSoapReply(std::string_view operation);
    // <SOAPSDK4:name>value</SOAPSDK4:name>
    CSoapReply &Value(std::string_view name, std::string_view value);
    // A base64 value in lines, typed "SOAPSDK3:base64".
    CSoapReply &Base64(std::string_view name, std::string_view bytes);
    // "Count" (or countName) holding count, then the array element holding one "Item" per
    // text; attributes[i] are written into item i as they stand (already escaped).
    CSoapReply &List(const std::vector<std::string> &items,
                     const std::vector<std::string> &itemAttributes = {},
                     std::string_view countName = "Count", std::string_view listName = "List",
                     int count = -1);
    std::string Finish();

private:
    std::string m_text;
    std::string m_operation;
};

std::string FaultEnvelope(std::string_view code, std::string_view text);

} // namespace vl::wpplugin
