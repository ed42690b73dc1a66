// EndpointWire.h: the public web service's messages at "/vlwp": document/literal SOAP 1.1
// and 1.2, read with strict validation and written with the service's namespace table.
//
// A request is read whole with the guarded XML reader (no DTDs, no external entities, a
// size cap), then checked against the type table of its operation: once-only children in
// any order, repeated children as lists, children matched by local name, nothing else. An
// element sent with xsi:nil="true" is present with an absent value. A refusal is a
// WireFault that Serve answers as the fault reply.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::wpendpoint {

// Namespace URIs of the service.
inline constexpr char kSoap11Envelope[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kSoap12Envelope[] = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr char kSoap11Encoding[] = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr char kSoap12Encoding[] = "http://www.w3.org/2003/05/soap-encoding";
inline constexpr char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char kSchema[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char kServiceDescription[] = "http://www.orvid.com/VLWPService/VLWPService.wsdl";
inline constexpr char kServiceSchema[] = "http://www.orvid.com/VLWPService/vl1.xsd";
inline constexpr char kErrorNamespace[] = "http://www.orvid.com/VLWPService/";

// Fault codes as the SOAP 1.1 names them; 1.2 replies say Sender and Receiver.
inline constexpr char kClient[] = "Client";
inline constexpr char kServer[] = "Server";
inline constexpr char kVersionMismatch[] = "VersionMismatch";
inline constexpr char kMustUnderstand[] = "MustUnderstand";

namespace faulttext {
inline constexpr char kOccurrence[] = "occurrence violation";
inline constexpr char kTagMismatch[] = "tag name or namespace mismatch";
inline constexpr char kNilNotAllowed[] = "nil not allowed";
inline constexpr char kWellFormedness[] = "Well-formedness violation";
inline constexpr char kVersionMismatch[] = "Invalid SOAP message or SOAP version mismatch";
inline constexpr char kOperationFailed[] = "Error in processing envelope";
inline constexpr char kRequestFailed[] = "Request could not be completed.";
inline constexpr char kMissingParameter[] = "Missing parameter";
} // namespace faulttext

struct WireFault {
    WireFault() = default;
    WireFault(std::string c, std::string t, std::string d = {})
        : code(std::move(c)), text(std::move(t)), detail(std::move(d)) {}
    std::string code; // kClient, kServer, kVersionMismatch, kMustUnderstand
    std::string text;
    std::string detail;           // XML, inserted as it stands
    bool beforeOperation = false; // raised before an operation's serve step began
};

// "Validation constraint violation: <reason> in element <name>" (no name: without the tail).
WireFault ValidationFault(std::string_view reason, std::string_view element);
// The fault of a failed operation, with the service's error detail.
WireFault OperationFault();
WireFault MissingParameterFault();

// One element of a request as read: a string, or attributes and children by local name.
struct WireValue {
    bool nil = false; // sent as xsi:nil: present, but no value
    std::string text;
    std::map<std::string, std::string, std::less<>> attributes;
    std::map<std::string, std::vector<WireValue>, std::less<>> children;

    // A present attribute, or null.
    const std::string *Attribute(std::string_view name) const;
    // The once-only child (validation guarantees it), or the repeated child's list.
    const WireValue &Child(std::string_view name) const;
    const std::vector<WireValue> &List(std::string_view name) const;
};

enum class SoapVersion { V11, V12 };

// What the reply must declare: the envelope version and the URIs the request bound.
struct WireContext {
    SoapVersion version = SoapVersion::V11;
    std::string envelopeUri = kSoap11Envelope;
    std::string encodingUri; // empty: follows the version
    std::string instanceUri; // empty: the 2001 one
    std::string schemaUri;   // empty: the 2001 one
    bool hadHeader = false;
};

// The fifteen operations, in the order of the service's operation table.
enum class Operation {
    GetPublishedDatabases,
    GetSearchableFields,
    GetURLs,
    GetReferenceTypes,
    GetFieldInfo,
    Export,
    FormatBibliography,
    FormatRecords,
    CreateRecord,
    DeleteRecord,
    WriteRecord,
    ReadRecord,
    SearchAndReturnIDs,
    SearchAndReturnRecords,
    GetOutputStyles,
};
inline constexpr int kOperationCount = 15;
std::string_view OperationName(Operation op);

struct WireRequest {
    WireContext context;
    std::optional<WireFault> fault; // set when the request was refused
    Operation operation = Operation::GetPublishedDatabases;
    WireValue value; // the operation element; value.nil for a nil operation element
};

WireRequest ReadRequest(std::string_view text);

// The reply: the XML declaration, a line feed and the envelope with the response element
// "ns2:<operation>Response" around body (its content, already written).
std::string WriteResponse(const WireContext &context, Operation op, std::string_view body);
std::string WriteFault(const WireContext &context, const WireFault &fault);

// Writers for response content: absent values are left out.
void AppendText(std::string &out, std::string_view text);
void AppendElement(std::string &out, std::string_view name, const std::optional<std::string> &text);
// <name a="v" .../> with the present attributes in the given order.
void AppendEmptyElement(std::string &out, std::string_view name,
                        const std::vector<std::pair<std::string_view, std::optional<std::string>>> &attrs);

} // namespace vl::wpendpoint
