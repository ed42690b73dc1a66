// Request builders and the APDU send/receive loops.
#include "ApduExchange.h"

#include "LockedValue.h"
#include "QueryTree.h"
#include "StringTable.h"

#include <algorithm>
#include <yaz/oid_db.h>
#include <yaz/oid_std.h>
#include <yaz/oid_util.h>

namespace {

LockedValue<std::string> g_unionAddress; // none by default: every host gets "F"

constexpr uint32_t kChunk = 32768;

Z_ElementSetNames *GenericNames(ODR o, const char *name) {
    auto *e = static_cast<Z_ElementSetNames *>(odr_malloc(o, sizeof(Z_ElementSetNames)));
    e->which = Z_ElementSetNames_generic;
    e->u.generic = odr_strdup(o, name);
    return e;
}

} // namespace

void SetUnionCatalogueAddress(const std::string &address) {
    g_unionAddress.Set(address);
}

std::string GetUnionCatalogueAddress() {
    return g_unionAddress.Get();
}

const Odr_oid *RequestedSyntax(int32_t code) {
    switch (code) {
    case 0:
        return yaz_oid_recsyn_usmarc;
    case 1:
        return yaz_oid_recsyn_grs_1;
    case 2:
        return yaz_oid_recsyn_sutrs;
    case 4:
        return yaz_oid_recsyn_unimarc;
    case 5:
        return yaz_oid_recsyn_explain;
    case 6:
        return yaz_oid_recsyn_ukmarc;
    default:
        return nullptr; // 3 not specified, 7 CANMARC and unknown codes
    }
}

int32_t ReceivedSyntax(const Odr_oid *oid) {
    if (!oid)
        return -3;
    struct {
        const Odr_oid *oid;
        int32_t code;
    } const table[] = {
        {yaz_oid_recsyn_usmarc, 0},  {yaz_oid_recsyn_unimarc, 4}, {yaz_oid_recsyn_ukmarc, 6},
        {yaz_oid_recsyn_canmarc, 7}, {yaz_oid_recsyn_sutrs, 2},   {yaz_oid_recsyn_grs_0, 1},
        {yaz_oid_recsyn_grs_1, 1},   {yaz_oid_recsyn_mab, -1},    {yaz_oid_recsyn_explain, -2},
    };
    for (const auto &e : table)
        if (oid_oidcmp(oid, e.oid) == 0)
            return e.code;
    return -3;
}

std::unique_ptr<CApduRequest> MakeInitRequest(int version, const char *user, const char *password) {
    auto r = std::make_unique<CApduRequest>();
    ODR o = r->m_odr;
    r->m_apdu = zget_APDU(o, Z_APDU_initRequest);
    Z_InitRequest *req = r->m_apdu->u.initRequest;
    ODR_MASK_ZERO(req->protocolVersion);
    ODR_MASK_SET(req->protocolVersion, Z_ProtocolVersion_1);
    if (version >= 2)
        ODR_MASK_SET(req->protocolVersion, Z_ProtocolVersion_2);
    if (version >= 3)
        ODR_MASK_SET(req->protocolVersion, Z_ProtocolVersion_3);
    ODR_MASK_ZERO(req->options);
    ODR_MASK_SET(req->options, Z_Options_search);
    ODR_MASK_SET(req->options, Z_Options_present);
    ODR_MASK_SET(req->options, Z_Options_scan);
    *req->preferredMessageSize = 0x10000;
    *req->maximumRecordSize = 0x80000;
    req->implementationId = odr_strdup(o, "53");
    req->implementationName = odr_strdup(o, "Orvid Kestrelwood");
    req->implementationVersion = odr_strdup(o, "1.0");
    bool hasUser = user && *user, hasPassword = password && *password;
    if (hasUser || hasPassword) {
        std::string open;
        if (hasUser && hasPassword)
            open = std::string(user) + "/" + password;
        else
            open = hasUser ? user : password;
        open.resize(std::min<size_t>(open.size(), 255));
        auto *auth = static_cast<Z_IdAuthentication *>(odr_malloc(o, sizeof(Z_IdAuthentication)));
        auth->which = Z_IdAuthentication_open;
        auth->u.open = odr_strdup(o, open.c_str());
        req->idAuthentication = auth;
    } else {
        req->idAuthentication = nullptr;
    }
    return r;
}

std::unique_ptr<CApduRequest> MakeSearchRequest(const QTree &tree, const std::vector<std::string> &databases,
                                                int32_t syntax, int smallSetUpperBound,
                                                int largeSetLowerBound, int mediumSetPresentNumber) {
    auto r = std::make_unique<CApduRequest>();
    ODR o = r->m_odr;
    r->m_apdu = zget_APDU(o, Z_APDU_searchRequest);
    Z_SearchRequest *req = r->m_apdu->u.searchRequest;
    req->query = ToQuery(tree, o);
    req->resultSetName = odr_strdup(o, "default");
    *req->replaceIndicator = 1;
    req->num_databaseNames = static_cast<int>(databases.size());
    req->databaseNames =
        static_cast<char **>(odr_malloc(o, sizeof(char *) * std::max<size_t>(1, databases.size())));
    for (size_t i = 0; i < databases.size(); ++i)
        req->databaseNames[i] = odr_strdup(o, databases[i].c_str());
    const Odr_oid *oid = RequestedSyntax(syntax);
    req->preferredRecordSyntax = oid ? odr_oiddup(o, oid) : nullptr;
    req->smallSetElementSetNames = GenericNames(o, "F");
    req->mediumSetElementSetNames = GenericNames(o, "F");
    *req->smallSetUpperBound = smallSetUpperBound;
    *req->largeSetLowerBound = largeSetLowerBound;
    *req->mediumSetPresentNumber = mediumSetPresentNumber;
    return r;
}

std::unique_ptr<CApduRequest> MakePresentRequest(int number, int start, int32_t syntax,
                                                 const char *elementSet) {
    auto r = std::make_unique<CApduRequest>();
    ODR o = r->m_odr;
    r->m_apdu = zget_APDU(o, Z_APDU_presentRequest);
    Z_PresentRequest *req = r->m_apdu->u.presentRequest;
    req->resultSetId = odr_strdup(o, "default");
    *req->resultSetStartPoint = start;
    *req->numberOfRecordsRequested = number;
    const Odr_oid *oid = RequestedSyntax(syntax);
    req->preferredRecordSyntax = oid ? odr_oiddup(o, oid) : nullptr;
    auto *comp = static_cast<Z_RecordComposition *>(odr_malloc(o, sizeof(Z_RecordComposition)));
    comp->which = Z_RecordComp_simple;
    comp->u.simple = GenericNames(o, elementSet);
    req->recordComposition = comp;
    return r;
}

std::unique_ptr<CApduRequest> MakeCloseRequest() {
    auto r = std::make_unique<CApduRequest>();
    r->m_apdu = zget_APDU(r->m_odr, Z_APDU_close);
    *r->m_apdu->u.close->closeReason = Z_Close_finished;
    return r;
}

bool CApduExchange::SendApdu(CApduRequest &request) {
    if (!z_APDU(request.m_odr, &request.m_apdu, 0, nullptr)) {
        status(FormatResource(20004, odr_errmsg(odr_geterror(request.m_odr))));
        return false;
    }
    int len = 0;
    char *buf = odr_getbuf(request.m_odr, &len, nullptr);
    if (link.Send(buf, static_cast<size_t>(len)) < 0) {
        status(FormatResource(20065, CSocketLink::GetSocketErrorText(link.LastError()).c_str()));
        quit = 1;
        return false;
    }
    return true;
}

bool CApduExchange::ReceiveApdu(CApduResponse &response, int timeoutSeconds) {
    CSmartBuf buf(kChunk);
    if (buf.Capacity() < kChunk) {
        status(LoadResourceString(20006));
        return false;
    }
    int complete = 0;
    while (complete == 0) {
        CountdownTimer countdown(timeoutSeconds);
        for (;;) {
            if (cancel || quit)
                return false;
            // Waits of up to 5 seconds, in short slices so that cancel and quit are seen.
            int waited = 0, w = -1;
            while (waited < 5000 && !cancel && !quit) {
                w = link.WaitReadableMs(100);
                if (w != -1)
                    break;
                waited += 100;
            }
            if (cancel || quit)
                return false;
            if (w == 0)
                break;
            if (w > 0) {
                status(FormatResource(20065, CSocketLink::GetSocketErrorText(w).c_str()));
                quit = 1;
                return false;
            }
            if (countdown.IsExpired()) {
                status(LoadResourceString(20068));
                return false;
            }
            status(FormatResource(20072, static_cast<int>(countdown.Remaining())));
        }
        // Keep at least one chunk free, doubling as needed, up to the APDU limit.
        while (buf.Capacity() - buf.Length() < kChunk) {
            uint32_t next = buf.Capacity() * 2;
            if (next > kMaxApduBytes + kChunk) {
                status(FormatResource(20003, "the host sent a message larger than the limit of 16 MB"));
                quit = 1;
                return false;
            }
            if (!buf.Resize(next)) {
                status(LoadResourceString(20006));
                return false;
            }
        }
        int n = link.Receive(buf.Data() + buf.Length(), kChunk);
        if (n == 0) {
            status(LoadResourceString(20061));
            quit = 1;
            return false;
        }
        if (n < 0) {
            status(FormatResource(20065, CSocketLink::GetSocketErrorText(link.LastError()).c_str()));
            quit = 1;
            return false;
        }
        buf.SetLength(buf.Length() + static_cast<uint32_t>(n));
        complete = completeBER(reinterpret_cast<const char *>(buf.Data()), static_cast<int>(buf.Length()));
        if (complete < 0) {
            // Not BER at all: nothing that follows can be trusted.
            status(FormatResource(20003, "malformed BER data"));
            quit = 1;
            return false;
        }
    }
    response.m_bytes.assign(reinterpret_cast<const char *>(buf.Data()), static_cast<size_t>(complete));
    odr_reset(response.m_odr);
    odr_setbuf(response.m_odr, response.m_bytes.data(), complete, 0);
    if (!z_APDU(response.m_odr, &response.m_apdu, 0, nullptr)) {
        status(FormatResource(20003, odr_errmsg(odr_geterror(response.m_odr))));
        response.m_apdu = nullptr;
        return false;
    }
    return true;
}
