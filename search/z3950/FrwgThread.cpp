// The association worker's state machine: connect, initialise, idle, search, present,
// finish and close, reporting every step as a status text.
#include "FrwgThread.h"

#include "QueryTree.h"
#include "Records.h"
#include "SearchTerms.h"
#include "StringFormat.h"
#include "StringTable.h"
#include "VlHiddenWindow.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <yaz/oid_util.h>
#include <yaz/z-grs.h>

// Runs one association with a Z39.50 host on its own thread. Run steps through m_state: connect
// (0), initialise (2, 3), idle (4), then reading a search (5) or present (6) answer, both of which
// lead back to idle. The caller's thread steers it through m_request (0 none, 1 search asked for,
// 2 paused, 3 fetching), m_cancel and m_quit, and StepIdle turns these into the next protocol
// step. Results and reports leave as window messages, ending with kMsgEnded. The idle limit here
// is shared by all workers and read each time a timer starts.
std::atomic<int32_t> CFrwgThread::s_idleSeconds{300};

namespace {

void CopyText(char (&dst)[256], const char *src) {
    // Clearing all 256 bytes and copying at most 255 guarantees a terminator, and a null source
    // leaves an empty string.
    std::memset(dst, 0, sizeof dst);
    if (src)
        std::strncpy(dst, src, 255);
}

constexpr int kResponseSeconds = 120;

// A count the host sent, kept within 0..INT32_MAX; 0 when it sent none.
int32_t CountOf(const Odr_int *count) {
    // A host may send a value wider than 32 bits: 3000000000 becomes 2147483647, and -5 becomes 0.
    return count ? static_cast<int32_t>(std::clamp<Odr_int>(*count, 0, INT32_MAX)) : 0;
}

} // namespace

CFrwgThread::CFrwgThread(IFarrowgate::IHost *host, uint32_t callerWindow, uint32_t controlWindow,
                         void *association, bool testOnly)
    : m_callerWindow(callerWindow), m_controlWindow(controlWindow), m_association(association),
      m_testOnly(testOnly ? 1 : 0), m_exchange{m_link, m_cancel, m_quit, nullptr} {
    m_host.Share(host);
    // Both ends are non-blocking: a full pipe must not stall the caller's thread in Wake, and
    // DrainWake relies on read failing once the pipe is empty. Without a pipe both ends stay -1
    // and the waits fall back to short sleeps.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_exchange.status = [this](const std::string &text) { Send(kMsgStatus, text); };
}

CFrwgThread::~CFrwgThread() {
    // The thread has to be finished first, because it still uses the link and the pipe that are
    // closed below.
    Join();
    m_link.Disconnect();
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

void CFrwgThread::Wake() {
    if (m_wake[1] >= 0) {
        char b = 1;
        // A write that fails because the pipe is full loses nothing: the unread bytes already make
        // it readable.
        [[maybe_unused]] ssize_t n = ::write(m_wake[1], &b, 1);
    }
}

void CFrwgThread::DrainWake() {
    char buf[64];
    while (m_wake[0] >= 0 && ::read(m_wake[0], buf, sizeof buf) > 0) {
    }
}

void CFrwgThread::Join() {
    // A thread that joins itself gets an exception, so a call from the worker does nothing here.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CFrwgThread::StartThread() {
    try {
        // The thread holds a bare this, so the object must outlive it; the destructor's Join sees
        // to that. std::thread throws when no thread can be made, which becomes a plain false.
        m_thread = std::thread([this] { Run(); });
    } catch (...) {
        return false;
    }
    return true;
}

CBasePtr<IFrwgThread> StartFrwgThread(IFarrowgate::IHost *host, uint32_t callerWindow, uint32_t controlWindow,
                                      void *association, bool testOnly) {
    auto t = MakeBaseObject<CFrwgThread>(host, callerWindow, controlWindow, association, testOnly);
    // Started only after construction is complete, since Run uses the members at once.
    if (!t->StartThread())
        return {};
    return CBasePtr<IFrwgThread>(t.Detach());
}

int32_t CFrwgThread::Search(IFarrowgate::IDatabase *database, IFarrowgate::IQuery *query) {
    // A search is accepted only while the worker is idle (state 4), so 0 also covers a worker that
    // is still connecting or is reading an answer.
    if (m_state != 4 || m_quit)
        return 0;
    m_database.Share(database);
    m_query.Share(query);
    m_hits = 0;
    m_next = 0;
    m_delivered = 0;
    m_unreadable = 0;
    m_cancel = 0;
    m_batch = 10;
    // Set after everything else: the worker acts as soon as it reads 1, and by then the query, the
    // counters and the batch size must belong to the new search.
    m_request = 1;
    Wake();
    return 1;
}

void CFrwgThread::Pause() {
    // The position is copied once because the worker moves it. Pausing needs more than the last
    // record outstanding: with 25 hits it works at position 11 but not at 25, where the search
    // simply runs to its end.
    int32_t next = m_next;
    if (m_request == 3 && next > 0 && next < m_hits)
        m_request = 2;
}

int32_t CFrwgThread::RequestSearch() {
    // The answer, kMsgSearchReady, goes to the control window, so without one the request is
    // turned down.
    if (!m_controlWindow)
        return 0;
    m_searchWanted = 1;
    Wake();
    return 1;
}

// Reports and records are posted with a copy of their data rather than sent: the worker
// goes on with the protocol while the caller's thread takes them, instead of waiting for a
// thread switch on every one. The caller's queue keeps them in order, and before the
// job-done and ended messages that follow them.
namespace {

struct PostedStatus {
    StatusNote note;
    std::string text;
};

struct PostedRecord {
    RecordNote note;
    std::string bytes;
};

} // namespace

void CFrwgThread::Send(uint32_t message, const std::string &text) {
    auto posted = std::make_shared<PostedStatus>();
    posted->text = text;
    // The note points into the text of the same block, so the text must be in place before c_str()
    // is taken and must not change afterwards.
    posted->note = StatusNote{m_host.Get(), m_database.Get(), posted->text.c_str()};
    // This shared_ptr shows the receiver the note but owns the whole block, which keeps the text
    // alive until the queue lets go of it.
    PostWindowMessage(m_callerWindow, message, 0, std::shared_ptr<void>(posted, &posted->note));
}

// The arguments pass unchecked through varargs and must match the placeholders of the resource
// string. That is why callers hand over c_str() and cast the shared counters to int.
void CFrwgThread::Status(int id, ...) {
    va_list ap;
    va_start(ap, id);
    std::string text = StringFormatV(LoadResourceString(id).c_str(), ap);
    va_end(ap);
    Send(kMsgStatus, text);
}

void CFrwgThread::Error(const std::string &text) {
    Send(kMsgError, text);
}

void CFrwgThread::Run() {
    m_state = 0;
    m_hits = 0;
    m_idleTimer = CountdownTimer();
    m_idleTimer.Start(s_idleSeconds.load());
    m_idleTimer.Reset();
    m_keepAlive = CountdownTimer();
    m_keepAlive.Start(30);
    m_keepAlive.Reset();
    m_retry = false;
    try {
        while (!m_quit) {
            switch (m_state) {
            case 0:
                StepConnect();
                break;
            case 2:
                StepInitialise();
                break;
            case 3:
                StepReadInit();
                break;
            case 4:
                StepIdle();
                break;
            case 5:
                StepReadSearch();
                break;
            case 6:
                StepReadPresent();
                break;
            default:
                // State 1 has no step of its own: StepConnect sets it on entry and leaves it for 2
                // or for a quit, so finding it here ends the loop.
                m_quit = 1;
                break;
            }
        }
    } catch (...) {
        // An unexpected failure ends the association like a quit.
    }
    // Must come before FinishSearch, which clears m_cancel; otherwise a cancelled association
    // would still ask for a retry.
    if (m_retry && m_cancel)
        m_retry = false;
    // A search cut off by a quit still gets its closing status and its job-done message, ahead of
    // kMsgEnded.
    if (m_request != 0)
        FinishSearch();
    // A test has no search to finish, so it reports here, with wParam 1. When a retry is due the
    // report is left to a later attempt.
    if (m_testOnly && !m_retry)
        PostWindowMessage(m_controlWindow, kMsgJobDone, 1, reinterpret_cast<intptr_t>(m_association));
    // From state 4 on the host has answered the initialisation; before that there is no session to
    // close.
    if (m_state >= 4)
        Close();
    m_link.Disconnect();
    Status(20016);
    // The manager joins this thread after this message, so it goes out once the link is down and
    // no lengthy work may follow it.
    PostWindowMessage(m_controlWindow, kMsgEnded, m_retry ? 1 : 0, reinterpret_cast<intptr_t>(m_association));
    m_state = 0;
}

void CFrwgThread::StepConnect() {
    m_state = 1;
    std::string address = TakeText(m_host->GetAddress());
    int port = m_host->GetPort();
    Status(20008, address.c_str(), port);
    // Zero means connected. A positive result is a socket error code with a text of its own, while
    // a negative one gets only a general status.
    int rc = m_link.Connect(address, port, &m_quit);
    if (rc == 0) {
        m_state = 2;
        return;
    }
    if (rc < 0) {
        Status(20018);
    } else {
        Status(20065, CSocketLink::GetSocketErrorText(rc).c_str());
        // Only this code asks for another attempt, by way of the wParam of kMsgEnded; after other
        // failures the association ends for good.
        if (rc == 10055) {
            m_retry = true;
            Status(20047);
        }
    }
    m_quit = 1;
}

void CFrwgThread::StepInitialise() {
    if (m_quit)
        return;
    bool needUser = m_host->RequiresUserName() != 0;
    bool needPassword = m_host->RequiresPassword() != 0;
    std::string user = needUser ? TakeText(m_host->GetUserName()) : std::string();
    std::string password = needPassword ? TakeText(m_host->GetPassword()) : std::string();
    // The login prompt appears only when something the host requires is missing. A value already
    // known is filled in, so the person completes the rest.
    if ((needUser && user.empty()) || (needPassword && password.empty())) {
        LoginRequest req;
        req.host = m_host.Get();
        req.userRequired = needUser;
        req.passwordRequired = needPassword;
        CopyText(req.userName, user.c_str());
        CopyText(req.password, password.c_str());
        // Sent, not posted: the handler writes into req on this thread's stack, so the worker has
        // to wait for the answer.
        intptr_t answer = SendWindowMessage(m_callerWindow, kMsgLogin, 0, reinterpret_cast<intptr_t>(&req));
        if (answer != 1) {
            Status(20022);
            m_quit = 1;
            return;
        }
        user = req.userName;
        password = req.password;
        // The request held the password only for the prompt.
        std::memset(req.password, 0, sizeof req.password);
    }
    Status(20023);
    // Empty credentials are passed as null, so a host that requires neither gets no blank name or
    // password.
    auto init = MakeInitRequest(3, user.empty() ? nullptr : user.c_str(),
                                password.empty() ? nullptr : password.c_str());
    std::fill(password.begin(), password.end(), '\0');
    SendRequest(*init, 3, 20022);
}

void CFrwgThread::SendRequest(CApduRequest &request, int32_t nextState, int failure) {
    // The state moves on only when the request went out; otherwise Run would wait for an answer to
    // something never sent.
    if (m_exchange.SendApdu(request)) {
        m_state = nextState;
    } else {
        Status(failure);
        m_quit = 1;
    }
}

void CFrwgThread::StepReadInit() {
    CApduResponse resp;
    if (!m_exchange.ReceiveApdu(resp, kResponseSeconds)) {
        Status(20022);
        m_quit = 1;
        m_initialised = 0;
        return;
    }
    Z_APDU *a = resp.m_apdu;
    if (a->which == Z_APDU_close) {
        Status(20060);
        m_quit = 1;
        m_initialised = 0;
        return;
    }
    // The state stays 3, so Run comes straight back here and reads the next message.
    if (a->which != Z_APDU_initResponse)
        return; // ignored; still waiting for the init response
    Z_InitResponse *r = a->u.initResponse;
    if (!r) {
        m_quit = 1;
        return;
    }
    std::string hostName = TakeText(m_host->GetName());
    if (!r->result || !*r->result)
        Status(20062, hostName.c_str());
    InitInfo info;
    // The host may set several version bits at once, so the highest is tested first: bits 2 and 3
    // together give 3. With neither bit set the version stays 0.
    if (r->protocolVersion && ODR_MASK_GET(r->protocolVersion, Z_ProtocolVersion_3))
        info.version = 3;
    else if (r->protocolVersion && ODR_MASK_GET(r->protocolVersion, Z_ProtocolVersion_2))
        info.version = 2;
    // The order must match InitOption, because Refuses looks up info.options by those names.
    const int bits[14] = {Z_Options_search,
                          Z_Options_present,
                          Z_Options_delSet,
                          Z_Options_resourceReport,
                          Z_Options_scan,
                          Z_Options_sort,
                          Z_Options_extendedServices,
                          Z_Options_triggerResourceCtrl,
                          Z_Options_level_1Segmentation,
                          Z_Options_level_2Segmentation,
                          Z_Options_concurrentOperations,
                          Z_Options_namedResultSets,
                          Z_Options_resourceCtrl,
                          Z_Options_accessCtrl};
    for (int i = 0; i < 14; ++i)
        info.options[i] = r->options && ODR_MASK_GET(r->options, bits[i]) ? 1 : 0;
    CopyText(info.implementationId, r->implementationId);
    CopyText(info.implementationName, r->implementationName);
    CopyText(info.implementationVersion, r->implementationVersion);
    if (r->userInformationField && r->userInformationField->which == Z_External_single &&
        r->userInformationField->u.single_ASN1_type) {
        Odr_any *any = r->userInformationField->u.single_ASN1_type;
        // The host's data has a length but no terminator. A negative length counts as 0, and 300
        // bytes are cut to 255 to leave room for the closing zero.
        size_t n = std::min<size_t>(static_cast<size_t>(std::max(any->len, 0)), 255);
        std::memcpy(info.userInformation, any->buf, n);
        info.userInformation[n] = 0;
    }
    m_initInfo = info;
    // Only a pointer is posted. m_initInfo is therefore filled first and has to stay unchanged
    // until the manager has copied it.
    PostWindowMessage(m_controlWindow, kMsgInitInfo, reinterpret_cast<uintptr_t>(&m_initInfo),
                      reinterpret_cast<intptr_t>(m_association));
    m_initialised = 1;
    m_state = 4;
    Status(20020);
}

// Gives true only when the link has something to read. False covers a flag set by the caller's
// thread, the end of the time and a positive result from the link wait.
bool CFrwgThread::WaitQuietly(int milliseconds) {
    // Ends at once when the caller's thread sets a flag (it writes to the wake pipe).
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (m_quit || m_searchWanted || m_request == 1 || m_cancel)
            return false;
        // Worked out anew on each round, so wake-ups do not stretch the wait: woken after 1200 of
        // 5000 ms, it waits at most 3800 more.
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Without a pipe nothing can interrupt the wait, so it is cut into slices of 50 ms and the
        // flags are looked at between them.
        int w = m_wake[0] >= 0 ? m_link.WaitReadableOr(m_wake[0], static_cast<int>(left.count()))
                               : m_link.WaitReadableMs(static_cast<int>(std::min<int64_t>(left.count(), 50)));
        if (w == 0)
            return true;
        if (w == -2)
            DrainWake();
        else if (w > 0)
            return false;
    }
}

void CFrwgThread::StepIdle() {
    if (!m_idleTimer.IsStarted())
        m_idleTimer.Start(s_idleSeconds.load());
    if (m_searchWanted) {
        // Cleared before the message is posted, so that a request made in reply to it is not wiped
        // out.
        m_searchWanted = 0;
        PostWindowMessage(m_controlWindow, kMsgSearchReady, 0, reinterpret_cast<intptr_t>(m_association));
    }
    // For a test, getting as far as idle is the result; Run reports it after the loop.
    if (m_testOnly) {
        m_quit = 1;
        return;
    }
    // One copy serves the whole pass, because the caller's thread can change m_request at any
    // moment.
    int32_t request = m_request;
    if (request == 1) {
        if (m_cancel) {
            FinishSearch();
        } else {
            m_idleTimer.Reset();
            SendSearch();
        }
        return;
    }
    if (request == 3) {
        int32_t next = m_next;
        // Position 0 means nothing more to fetch. With 25 hits and full batches of 10 the position
        // runs 1, 11, 21, 26, and 26 is past the hits, so the search is finished.
        if (!m_cancel && next > 0 && next <= m_hits) {
            m_idleTimer.Reset();
            SendPresent();
        } else {
            FinishSearch();
        }
        return;
    }
    if (request == 2 && m_cancel) {
        FinishSearch();
        return;
    }
    // A cancel with no search under way is dropped; left set, it would make WaitQuietly return at
    // once.
    if (request == 0)
        m_cancel = 0;
    if (!m_keepAlive.IsStarted())
        m_keepAlive.Start(30);
    if (m_initInfo.version == 3 && m_keepAlive.IsExpired()) {
        // Anything the host sends while we are idle can only be a close or a fault.
        if (WaitQuietly(5000)) {
            CApduResponse resp;
            if (m_exchange.ReceiveApdu(resp, 5)) {
                Status(resp.m_apdu->which == Z_APDU_close ? 20060 : 20069);
                m_quit = 1;
            }
        }
        m_keepAlive.Start(30);
    }
    if (m_idleTimer.IsExpired()) {
        // Seconds are rounded up to whole minutes: 300 gives 359 / 60 = 5, and 90 gives 149 / 60 =
        // 2.
        Status(20021, static_cast<int>((s_idleSeconds.load() + 59) / 60));
        m_quit = 1;
        return;
    }
    if (!m_quit && m_request == 0 && !m_searchWanted) {
        // Rest between passes; the caller's thread wakes us through the pipe.
        if (m_wake[0] >= 0) {
            // The limit of 20 ms brings the loop back to its timers even when nobody writes to the
            // pipe.
            pollfd p{m_wake[0], POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                DrainWake();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

// On true the job is already finished and m_request is 0, so the caller must return without
// sending anything.
bool CFrwgThread::Refuses(int option, int refusal) {
    if (m_initInfo.options[option])
        return false;
    Status(refusal);
    FinishSearch();
    return true;
}

void CFrwgThread::SendSearch() {
    // The flags are tested first, so a cancelled search is not also reported as refused; the next
    // idle pass finishes it.
    if (m_cancel || m_quit || Refuses(kOptSearch, 20059))
        return;
    QTree tree;
    tree.m_attributeSet = kAttrSetBib1;
    BuildQueryTree(m_query.Get(), tree, m_database.Get());
    // A query that yields no tree ends the whole association. m_request is still 1 then, so Run
    // also closes the job.
    if (!tree.m_root) {
        Status(20053, TakeText(m_host->GetName()).c_str(), TakeText(m_database->GetDescription()).c_str());
        m_quit = 1;
        return;
    }
    std::string dbName = TakeText(m_database->GetName());
    auto req = MakeSearchRequest(tree, {dbName}, m_database->GetRecordType(), 0, 1, 10);
    Status(20058, dbName.c_str());
    // SendRequest is not used here because m_request must change too, and only on success: 3 lets
    // the idle pass go on to fetch records once the answer is read.
    if (m_exchange.SendApdu(*req)) {
        m_request = 3;
        m_state = 5;
    } else {
        Status(20054);
        m_quit = 1;
    }
}

// On false the state is already back at idle and the caller just returns. A read that fails after
// a cancel is no fault: it brings no status and no quit, and StepIdle finishes the search.
bool CFrwgThread::ReceiveAnswer(CApduResponse &resp, int which, int failure) {
    if (!m_exchange.ReceiveApdu(resp, kResponseSeconds)) {
        if (!m_cancel) {
            Status(failure);
            m_quit = 1;
        }
        m_state = 4;
        return false;
    }
    if (resp.m_apdu->which != which) {
        Status(resp.m_apdu->which == Z_APDU_close ? 20060 : 20069);
        m_quit = 1;
        m_state = 4;
        return false;
    }
    return true;
}

void CFrwgThread::StepReadSearch() {
    CApduResponse resp;
    if (!ReceiveAnswer(resp, Z_APDU_searchResponse, 20054))
        return;
    Z_SearchResponse *r = resp.m_apdu->u.searchResponse;
    int32_t hits = CountOf(r->resultCount);
    int32_t next = CountOf(r->nextResultSetPosition);
    m_returned = CountOf(r->numberOfRecordsReturned);
    m_hits = hits;
    m_next = next;
    if (r->searchStatus && *r->searchStatus) {
        // The hit count is posted ahead of the records, and the queue keeps that order for the
        // caller.
        if (hits > 0)
            PostWindowMessage(m_callerWindow, kMsgHits, static_cast<uintptr_t>(hits),
                              reinterpret_cast<intptr_t>(m_host.Get()));
        // Some answers give hits but neither records nor a next position. 25 hits with next 0 and
        // none returned then start at record 1, whereas 0 would end the search without fetching
        // any.
        if (next == 0 && hits > 0 && m_returned == 0)
            m_next = 1;
        if (hits == 0)
            Status(20029);
        else if (hits == 1)
            Status(20000);
        else
            Status(20031, hits);
        if (r->presentStatus)
            HandleRecordsPart(r->records);
    } else {
        int status = r->resultSetStatus ? static_cast<int>(*r->resultSetStatus) : 0;
        if (status == 1 || status == 2) {
            HandleRecordsPart(r->records);
        } else if (status == 3) {
            Status(20055);
            HandleRecordsPart(r->records);
        } else {
            // A failed search without a result set: its diagnostic says why.
            HandleRecordsPart(r->records);
        }
    }
    // m_request is still 3, so the next idle pass either presents from m_next or, when that is 0
    // or past the hits, finishes.
    m_state = 4;
}

void CFrwgThread::SendPresent() {
    if (m_cancel || m_quit || Refuses(kOptPresent, 20038))
        return;
    // The caller takes the last batch before the next is asked for: a pause or cancel of the
    // caller then stops presentation within one batch.
    SendWindowMessage(m_callerWindow, kMsgFlush, 0, 0);
    // Looked at again because the caller may have paused or cancelled while the flush was waiting;
    // a pause has turned the request into 2.
    if (m_cancel || m_quit || m_request != 3)
        return;
    // The last batch must not run past the result set: 25 hits at position 21 leave min(10, 5) = 5
    // records.
    m_batch = std::min<int32_t>(m_batch, m_hits - m_next + 1);
    Status(20035);
    std::string address = TakeText(m_host->GetAddress());
    std::string unionAddress = GetUnionCatalogueAddress();
    const char *elementSet = !unionAddress.empty() && address == unionAddress ? "REF" : "F";
    auto req = MakePresentRequest(m_batch, m_next, m_database->GetRecordType(), elementSet);
    SendRequest(*req, 6, 20037);
}

void CFrwgThread::StepReadPresent() {
    CApduResponse resp;
    if (!ReceiveAnswer(resp, Z_APDU_presentResponse, 20037))
        return;
    Z_PresentResponse *r = resp.m_apdu->u.presentResponse;
    m_returned = CountOf(r->numberOfRecordsReturned);
    int status = r->presentStatus ? static_cast<int>(*r->presentStatus) : 0;
    HandleRecordsPart(r->records);
    switch (status) {
    case Z_PresentStatus_success:
        // A host that claims success but returns nothing would make us ask forever.
        if (m_returned == 0)
            m_next = 0;
        else
            m_next += m_returned;
        m_batch = 10;
        break;
    case Z_PresentStatus_partial_2: {
        bool came = r->records && r->records->which == Z_Records_DBOSD &&
                    r->records->u.databaseOrSurDiagnostics->num_records > 0;
        if (came) {
            m_next += m_returned;
            m_batch = 10;
        } else {
            // Nothing came, so the same position is tried again with one record fewer than the
            // host counted: 4 gives a batch of 3. A count of 1 or 0 gives 0 or -1, and then the
            // record at m_next is reported and skipped and the batch returns to 10.
            m_batch = m_returned - 1;
            if (m_batch <= 0) {
                Status(20036, static_cast<int>(m_next));
                m_next += 1;
                m_batch = 10;
            }
        }
        break;
    }
    default: // partial-1, partial-3, partial-4, failure
        // The remaining statuses stop the fetching; records that did arrive were already handed on
        // above.
        m_next = 0;
        break;
    }
    m_state = 4;
}

void CFrwgThread::HandleRecordsPart(Z_Records *records) {
    if (!records)
        return;
    switch (records->which) {
    case Z_Records_DBOSD:
        DeliverRecords(records->u.databaseOrSurDiagnostics);
        break;
    case Z_Records_NSD:
        ReportDefaultDiagnostic(records->u.nonSurrogateDiagnostic);
        break;
    case Z_Records_multipleNSD:
        if (records->u.multipleNonSurDiagnostics)
            for (int i = 0; i < records->u.multipleNonSurDiagnostics->num_diagRecs; ++i)
                ReportDiagnostic(records->u.multipleNonSurDiagnostics->diagRecs[i]);
        break;
    default:
        break;
    }
}

void CFrwgThread::HandOver(int32_t syntax, const char *bytes, uint32_t length) {
    // Only a record the caller can read counts as delivered: one the host cut short (its
    // directory incomplete) would be dropped on the caller's side, so it is counted apart.
    if (!CreateDatabaseRecord(syntax, bytes, length)) {
        ++m_unreadable;
        return;
    }
    ++m_delivered;
    if (m_cancel || m_quit)
        return;
    auto posted = std::make_shared<PostedRecord>();
    posted->bytes.assign(bytes, length);
    // The note must point at the copy, because the bytes passed in belong to the decoded response
    // or to an encoder that is destroyed right after the call.
    posted->note = RecordNote{m_host.Get(), m_database.Get(), syntax, posted->bytes.data(), length};
    PostWindowMessage(m_callerWindow, kMsgRecord, 0, std::shared_ptr<void>(posted, &posted->note));
}

void CFrwgThread::DeliverRecords(Z_NamePlusRecordList *list) {
    if (!list)
        return;
    // This count only shapes the status text; the loop below goes by the length of the list
    // itself.
    int n = std::min(m_returned, list->num_records);
    int32_t next = m_next;
    Status(20034, static_cast<int>(next), static_cast<int>(next + n - 1), static_cast<int>(m_hits));
    for (int i = 0; i < list->num_records; ++i) {
        if (m_cancel || m_quit)
            break;
        Z_NamePlusRecord *npr = list->records[i];
        if (!npr)
            continue;
        if (npr->which == Z_NamePlusRecord_surrogateDiagnostic) {
            ReportDiagnostic(npr->u.surrogateDiagnostic);
            continue;
        }
        if (npr->which != Z_NamePlusRecord_databaseRecord || !npr->u.databaseRecord)
            continue;
        Z_External *ext = npr->u.databaseRecord;
        int32_t code = ReceivedSyntax(ext->direct_reference);
        if (code == 0 || code == 2 || code == 4 || code == 6 || code == 7) {
            Odr_oct *oct = nullptr;
            if (ext->which == Z_External_octet)
                oct = ext->u.octet_aligned;
            else if (ext->which == Z_External_sutrs)
                oct = ext->u.sutrs;
            // An empty record in one of the two expected forms is passed over silently; only an
            // unexpected form is reported.
            if (oct && oct->buf && oct->len > 0)
                HandOver(code, oct->buf, static_cast<uint32_t>(oct->len));
            else if (ext->which != Z_External_octet && ext->which != Z_External_sutrs)
                Status(20070, ext->which);
        } else if (code == 1) {
            if (ext->which == Z_External_grs1 && ext->u.grs1) {
                // A GRS-1 record arrives as a decoded tree, so it is encoded again to get bytes to
                // pass on. The buffer belongs to enc, so HandOver has to copy it before
                // odr_destroy.
                ODR enc = odr_createmem(ODR_ENCODE);
                Z_GenericRecord *g = ext->u.grs1;
                if (z_GenericRecord(enc, &g, 0, nullptr)) {
                    int len = 0;
                    char *buf = odr_getbuf(enc, &len, nullptr);
                    HandOver(1, buf, static_cast<uint32_t>(len));
                }
                odr_destroy(enc);
            } else {
                Status(20070, ext->which);
            }
        } else if (code == -1 || code == -2) {
            ++m_unreadable; // a kind of record the caller cannot read
        } else {
            Status(20070, ext->which);
        }
    }
}

void CFrwgThread::ReportDiagnostic(Z_DiagRec *diag) {
    // Diagnostics in an external format carry no condition number to look up and are passed over.
    if (diag && diag->which == Z_DiagRec_defaultFormat)
        ReportDefaultDiagnostic(diag->u.defaultFormat);
}

void CFrwgThread::ReportDefaultDiagnostic(Z_DefaultDiagFormat *d) {
    if (!d || !d->condition)
        return;
    int c = static_cast<int>(*d->condition);
    std::string t = LoadResourceString(8000 + c);
    std::string a;
    if (d->which == Z_DefaultDiagFormat_v2Addinfo && d->u.v2Addinfo)
        a = d->u.v2Addinfo;
    else if (d->which == Z_DefaultDiagFormat_v3Addinfo && d->u.v3Addinfo)
        a = d->u.v3Addinfo;
    // For this condition the first run of digits in the added text picks a string: "Use 1016"
    // loads resource 11016 and shows it followed by (1016). Text without digits is shown as it
    // came.
    if (c == 114) {
        size_t i = a.find_first_of("0123456789");
        if (i != std::string::npos) {
            size_t j = a.find_first_not_of("0123456789", i);
            std::string digits = a.substr(i, j == std::string::npos ? std::string::npos : j - i);
            // More than nine digits are ignored, so that 10000 + u still fits an int.
            long u = digits.size() > 9 ? 0 : std::strtol(digits.c_str(), nullptr, 10);
            if (u > 0) {
                char buf[512];
                std::snprintf(buf, sizeof buf, "%s (%ld)",
                              LoadResourceString(10000 + static_cast<int>(u)).c_str(), u);
                a = buf;
            }
        }
    }
    if (a.empty())
        Error(FormatResource(20074, c, t.c_str()));
    else
        Error(FormatResource(20073, c, t.c_str(), a.c_str()));
}

void CFrwgThread::FinishSearch() {
    if (m_unreadable > 0)
        Status(20079, static_cast<int>(m_unreadable));
    // Only 0 delivered of 0 hits reaches the other text; 0 of 25 is still reported with both
    // numbers.
    if (m_delivered != 0 || m_delivered != m_hits)
        Status(20057, static_cast<int>(m_delivered), static_cast<int>(m_hits));
    else
        Status(20056);
    // Both are cleared before job-done is posted, because the reply may be a new Search that sets
    // m_request to 1, and clearing afterwards would lose it.
    m_request = 0;
    m_cancel = 0;
    PostWindowMessage(m_controlWindow, kMsgJobDone, 0, reinterpret_cast<intptr_t>(m_association));
    // Gives the next request up to five seconds to arrive; it returns at once when quitting, and
    // whatever the host sends is left unread.
    WaitQuietly(5000);
}

void CFrwgThread::Close() {
    // A close message is sent only under version 3; otherwise Run simply drops the connection. No
    // reply is awaited.
    if (m_initInfo.version != 3)
        return;
    Status(20007);
    auto req = MakeCloseRequest();
    m_exchange.SendApdu(*req);
    m_state = 7;
}
