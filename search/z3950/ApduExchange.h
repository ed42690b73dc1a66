// What the worker puts on the wire and how it takes APDUs off it: the init, search,
// present and close requests with the values this library sends, and the send and
// receive loops with time-outs and progress reports. The protocol toolkit encodes and
// decodes; a received APDU is bounded (kMaxApduBytes) and must be well-formed BER.
// One exchange per worker thread.
#pragma once

#include "SmartBuf.h"
#include "SocketLink.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <yaz/odr.h>
#include <yaz/proto.h>

class QTree;

// The largest APDU the library accepts from a host (records are asked for at most
// 512 KB each, ten per present).
constexpr uint32_t kMaxApduBytes = 16u * 1024 * 1024;

// One APDU with the ODR stream that holds its memory, encoding or decoding, for its life.
class CApduMessage {
public:
    explicit CApduMessage(int direction) : m_odr(odr_createmem(direction)) {}
    ~CApduMessage() { odr_destroy(m_odr); }
    CApduMessage(const CApduMessage &) = delete;
    CApduMessage &operator=(const CApduMessage &) = delete;
    ODR m_odr;
    Z_APDU *m_apdu = nullptr;
};

class CApduRequest : public CApduMessage {
public:
    CApduRequest() : CApduMessage(ODR_ENCODE) {}
};

class CApduResponse : public CApduMessage {
public:
    CApduResponse() : CApduMessage(ODR_DECODE) {}
    std::string m_bytes; // the received bytes, kept while decoded values live
};

// The object identifier requested for a record-type code, or null for none.
const Odr_oid *RequestedSyntax(int32_t code);
// The library's record-syntax code for a received identifier; -1 for MAB, -2 for
// Explain (counted, not delivered), 1 for GRS-0/GRS-1, -3 for any other.
int32_t ReceivedSyntax(const Odr_oid *oid);

std::unique_ptr<CApduRequest> MakeInitRequest(int version, const char *user, const char *password);
std::unique_ptr<CApduRequest> MakeSearchRequest(const QTree &tree, const std::vector<std::string> &databases,
                                                int32_t syntax, int smallSetUpperBound,
                                                int largeSetLowerBound, int mediumSetPresentNumber);
std::unique_ptr<CApduRequest> MakePresentRequest(int number, int start, int32_t syntax,
                                                 const char *elementSet);
std::unique_ptr<CApduRequest> MakeCloseRequest();

// The host for which present requests ask for the element set "REF" (exact match).
void SetUnionCatalogueAddress(const std::string &address);
std::string GetUnionCatalogueAddress();

struct CApduExchange {
    CSocketLink &link;
    std::atomic<int32_t> &cancel;
    std::atomic<int32_t> &quit;
    std::function<void(const std::string &)> status; // reports one status text

    bool SendApdu(CApduRequest &request);
    bool ReceiveApdu(CApduResponse &response, int timeoutSeconds);
};
