// EndpointOps.h: what each public operation sends to the Web Publisher's request handler
// in the program, and how its reply fills the public response.
//
// Envelopes are the internal messages ("urn:KWSoap1.0", SOAP 1.1, RPC style) with every
// request value escaped for the place it goes to, so the handler receives each value and
// each fragment (record id, format list, sort document) exactly. Replies are parsed once;
// the fragments that travel as escaped text (record ids, field and type lists) are then
// parsed on their own, so a "<" or a quote inside a name stays text. Texts are UTF-8.
#pragma once

#include "EndpointWire.h"

#include <functional>
#include <string>

namespace vl::wpendpoint {

// The request envelope for an operation's request value; throws WireFault (Missing
// parameter) when a value the envelope needs was sent as nil or is absent.
std::string BuildEnvelope(Operation op, const WireValue &request);

// Fills the response content from the reply; false for a failed request (empty reply,
// broken XML, a fault, a missing node).
bool ReadReply(Operation op, const WireValue &request, std::string_view reply, std::string &body);

// Sends an envelope with the port text and answers the reply text (empty when the
// program's request object cannot be reached).
using SoapCall = std::function<std::string(const std::string &envelope, const std::string &port)>;

// The operation pattern: build, call, read. Throws WireFault for the fault reply.
std::string RunOperation(Operation op, const WireValue &request, const std::string &port,
                         const SoapCall &call);

} // namespace vl::wpendpoint
