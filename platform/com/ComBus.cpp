// ComBus.cpp: the process's link to the D-Bus session bus: exporting objects to other
// processes with per-peer reference counts, the service object (class factories and running
// objects), queued dispatch of incoming calls on the automation thread, waiting for replies
// while running nested incoming calls, and the clean-up when a peer process ends.
//
// Incoming calls are only queued while the bus library processes a message, and run later from
// the runtime's loop or from a wait. The library must not be re-entered from its own callbacks,
// and a call that runs outside it may itself call out and wait, to any depth.
#include "ComProxy.h"
#include "ComRuntimeImpl.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace vlcom::detail {

namespace {

constexpr const char *kDriverName = "org.freedesktop.DBus";
constexpr const char *kDriverPath = "/org/freedesktop/DBus";

// Shared by CallAndWait and its reply callback through a shared_ptr, so the state lives as long as
// either of them still holds it.
struct CallState {
    bool done = false;
    bool failed = false;
    std::string errorName, errorMessage;
    sdbus::MethodReply reply;
};

// A caller that asked for no reply gets none, not even an error.
void SendError(sdbus::MethodCall &call, const std::string &name, const std::string &message) {
    if (call.doesntExpectReply())
        return;
    try {
        call.createErrorReply(sdbus::Error(name, message)).send();
    } catch (const sdbus::Error &) {
        // The caller has gone; nothing to tell.
    }
}

void SendStatus(sdbus::MethodCall &call, HRESULT hr, const ExcepInfo &info) {
    std::string text = info.description.empty() ? HResultText(hr) : info.description;
    SendError(call, kErrorName, FormatErrorMessage(hr, info.code, text));
}

// Tries the address once with the plain library: the wrapper library does not free its
// connection when connecting to a given address fails, so a dead address is caught here first.
bool ProbeAddress(const std::string &address, std::string &error) {
    sd_bus *bus = nullptr;
    // Each step runs only when the one before it succeeded, so r ends up holding the first
    // failure, a negative errno.
    int r = sd_bus_new(&bus);
    if (r >= 0)
        r = sd_bus_set_address(bus, address.c_str());
    // Makes the connection a bus client, so that starting it begins the bus handshake and does not
    // treat the address as a plain peer.
    if (r >= 0)
        r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0)
        r = sd_bus_start(bus);
    if (r < 0) {
        error = std::string("Failed to open bus: ") + std::strerror(-r);
        // Also reached when sd_bus_new failed and bus is still null, which sd_bus_unref accepts.
        sd_bus_unref(bus);
        return false;
    }
    // This connection was only a trial; Open makes the one that is used.
    sd_bus_flush_close_unref(bus);
    return true;
}

} // namespace

// The library's blocking waits (the open's wait for the bus's hello, a call to the bus
// itself) sit in poll(), which a handled signal interrupts whatever SA_RESTART says; the
// library then fails the open or the call with EINTR, although the bus answered. A signal
// (a dump request, a child's end) must cost neither, so such a wait holds the asynchronous
// signals back; they arrive when it is over, a few microseconds later on a working bus.
SignalsHeld::SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    // Faults raised by the thread's own code stay deliverable. Were they blocked, a crash during
    // the wait would end the process without running its handler.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
        sigdelset(&all, s);
    // Only this thread's mask changes. If the call fails, m_held is false and the destructor
    // leaves the mask alone.
    m_held = pthread_sigmask(SIG_BLOCK, &all, &m_previous) == 0;
}

SignalsHeld::~SignalsHeld() {
    // The saved mask is put back rather than everything unblocked, so holders can nest and a
    // signal the caller had blocked stays blocked.
    if (m_held)
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

// Blocks without running incoming calls, unlike CallAndWait, so it is meant for the bus itself,
// which answers without calling back. The timeout is widened before it is turned into
// microseconds, because 3,000,000 ms times 1000 would overflow an int.
sdbus::MethodReply BusLink::CallDriver(sdbus::MethodCall &call) {
    SignalsHeld held;
    return m_driver->callMethod(call, uint64_t(callTimeoutMs) * 1000);
}

// For bus methods that take one name and return one value. Answer must match the type in the
// reply; a mismatch, an error reply or a timeout throws sdbus::Error, which the callers catch and
// turn into their own result.
template <class Answer> Answer BusLink::AskDriver(const char *method, const std::string &name) {
    auto call = m_driver->createMethodCall(kDriverName, method);
    call << name;
    auto reply = CallDriver(call);
    Answer answer{};
    reply >> answer;
    return answer;
}

std::unique_ptr<BusLink> BusLink::Open(const InitOptions &options, std::string &error) {
    std::unique_ptr<BusLink> link(new BusLink());
    link->callTimeoutMs = options.callTimeoutMs;
    link->startTimeoutMs = options.startTimeoutMs;
    link->reporter = options.reporter;
    // A negative setting means the user this process runs as. PeerAllowed compares every other
    // caller's user with this value.
    link->allowedUid = options.allowedUid >= 0 ? static_cast<uint32_t>(options.allowedUid) : geteuid();
    if (!options.busAddress.empty() && !ProbeAddress(options.busAddress, error))
        return nullptr;
    // Held from here to the end of the function, since both the connecting and the requests that
    // follow can block in the library.
    SignalsHeld held;
    try {
        link->m_conn = options.busAddress.empty()
                           ? sdbus::createSessionBusConnection()
                           : sdbus::createSessionBusConnectionWithAddress(options.busAddress);
        link->m_uniqueName = link->m_conn->getUniqueName();
        link->m_driver = sdbus::createProxy(*link->m_conn, kDriverName, kDriverPath);
        // The handlers below keep this plain pointer. It stays valid for them because the
        // destructor closes the connection before the link is gone.
        BusLink *raw = link.get();
        link->m_conn->addMatch(
            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
            "member='NameOwnerChanged',path='/org/freedesktop/DBus'",
            [raw](sdbus::Message &msg) {
                // Only noted here, as this runs inside the library; HandleNameEvents acts on it
                // later. The subscription covers all names, because any peer that ends may hold
                // references to exported objects.
                NameEvent ev;
                msg >> ev.name >> ev.oldOwner >> ev.newOwner;
                raw->m_nameEvents.push_back(std::move(ev));
            },
            sdbus::floating_slot);

        link->m_service = sdbus::createObject(*link->m_conn, kServicePath);
        // One handler serves all methods. It merely queues the call, and DispatchServiceCall later
        // tells them apart by member name.
        auto queue = [raw](sdbus::MethodCall call) { raw->OnMethodCall(std::move(call)); };
        link->m_service->registerMethod(kServiceInterface, "CreateInstance", "s", "(so)", queue);
        link->m_service->registerMethod(kServiceInterface, "GetActiveObject", "s", "(so)", queue);
        // The input is the class or object, the member name and the arguments; the answer is the
        // result followed by the final values of the arguments, in the order CallByName writes
        // them.
        link->m_service->registerMethod(kServiceInterface, "CallClass", "ssav", "vav", queue);
        link->m_service->registerMethod(kServiceInterface, "CallActive", "ssav", "vav", queue);
        link->m_service->registerMethod(kServiceInterface, "ListClasses", "", "a(ss)", queue);
        link->m_service->registerMethod(kServiceInterface, "ListActive", "", "as", queue);
        link->m_service->registerMethod(kServiceInterface, "Notice", "su", "", queue);
        link->m_service->finishRegistration();
    } catch (const sdbus::Error &e) {
        error = e.getMessage().empty() ? e.getName() : e.getMessage();
        // The half-built link is destroyed on this return, so the destructor must cope with a
        // missing service object, driver proxy or connection.
        return nullptr;
    }
    return link;
}

BusLink::~BusLink() {
    // Proxies held by the program stay valid objects but stop calling out.
    auto proxies = m_proxies;
    // The loop walks a copy of the table, so an entry removed through ForgetProxy meanwhile cannot
    // invalidate it.
    for (auto &[key, proxy] : proxies)
        proxy->Disconnect();
    m_proxies.clear();
    // Objects exported to other processes give up the references those processes held.
    std::vector<std::pair<IDispatch *, uint32_t>> releases;
    for (auto &[path, e] : m_exports)
        releases.emplace_back(e.object, e.Total());
    // The tables are emptied before any Release below, because a release can run an object's
    // destructor, and code called from there must not find entries for objects that are going
    // away.
    m_exports.clear();
    m_pathByObject.clear();
    m_incoming.clear();
    for (auto &[obj, n] : releases)
        for (uint32_t i = 0; i < n; ++i)
            obj->Release();
    // The service object and the driver proxy were made on the connection, so they go before it.
    m_service.reset();
    m_driver.reset();
    m_conn.reset();
}

// Runs inside the library's message processing, so it does nothing but keep the call. Owning the
// message is enough to answer it later.
void BusLink::OnMethodCall(sdbus::MethodCall call) {
    m_incoming.push_back({std::move(call)});
}

// Lets the library process what has arrived, which fills m_incoming and m_nameEvents and runs
// reply callbacks, but runs no incoming call. The result tells the waiting loops whether to look
// again before they sleep.
bool BusLink::Drain() {
    if (m_broken)
        return false;
    bool any = false;
    try {
        // At most 256 requests in one go, so a steady stream of messages cannot keep the caller in
        // here. What is left is taken on the next pass, since the result is then true.
        for (int i = 0; i < 256 && m_conn->processPendingRequest(); ++i)
            any = true;
    } catch (const sdbus::Error &) {
        MarkBroken();
    }
    return any;
}

void BusLink::MarkBroken() {
    // The loss is reported once. The flag is set before the reporter runs, so a reporter that
    // calls back into the link already finds it broken.
    if (m_broken)
        return;
    // The bus went away: cross-process calls fail from now on, and the program goes on alone.
    m_broken = true;
    std::string text = "The session bus connection was lost. Cross-process automation is off.";
    if (reporter)
        reporter(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// Sleeps until the bus or extraFd has something or the time is up; a negative timeout sets no
// limit. It reads nothing itself, so the caller has to call Drain afterwards.
void BusLink::Wait(int timeoutMs, int extraFd) {
    pollfd fds[2];
    nfds_t n = 0;
    if (!m_broken) {
        try {
            auto pd = m_conn->getEventLoopPollData();
            fds[n++] = pollfd{pd.fd, pd.events, 0};
            int lt = pd.getPollTimeout();
            // The library has deadlines of its own, such as call timeouts, and must be run when
            // they are due. With 5000 ms asked for and 200 ms due in the library, the sleep is 200
            // ms; a negative library value leaves the caller's time as it is.
            if (lt >= 0 && (timeoutMs < 0 || lt < timeoutMs))
                timeoutMs = lt;
        } catch (const sdbus::Error &) {
            MarkBroken();
        }
    }
    if (extraFd >= 0)
        fds[n++] = pollfd{extraFd, POLLIN, 0};
    // With nothing to watch and no limit, poll would sleep until a signal came. After the bus is
    // lost this wakes the caller once a second instead.
    if (n == 0 && timeoutMs < 0)
        timeoutMs = 1000;
    // The result is not needed: readiness, timeout and an interrupting signal all just return, and
    // the waiting loops check their own condition again.
    poll(fds, n, timeoutMs);
}

// For a program that watches the connection in its own event loop. The answer is -1 when there is
// nothing to watch, and events is then left untouched.
int BusLink::Fd(short *events) const {
    if (m_broken)
        return -1;
    try {
        auto pd = m_conn->getEventLoopPollData();
        if (events != nullptr)
            *events = static_cast<short>(pd.events);
        return pd.fd;
    } catch (const sdbus::Error &) {
        return -1;
    }
}

// The value -1 stands both for no pending deadline and for a lost connection.
int BusLink::LibraryTimeoutMs() const {
    try {
        return m_broken ? -1 : m_conn->getEventLoopPollData().getPollTimeout();
    } catch (const sdbus::Error &) {
        return -1;
    }
}

void BusLink::HandleNameEvents() {
    while (!m_nameEvents.empty()) {
        // The event is taken off the queue before it is acted on, because DropPeer can release
        // objects whose destructors may lead back into the link.
        NameEvent ev = std::move(m_nameEvents.front());
        m_nameEvents.pop_front();
        // Only names that WaitForName is waiting for have an entry here; an empty owner records
        // that the name is gone.
        if (auto w = m_watched.find(ev.name); w != m_watched.end())
            w->second = ev.newOwner;
        // Names that begin with ':' belong to a single connection, so losing the owner means that
        // the process has disconnected. A well-known name that changes hands says nothing about
        // its peer's life.
        if (!ev.name.empty() && ev.name[0] == ':' && ev.newOwner.empty())
            DropPeer(ev.name);
    }
}

// Does one unit of work: all noted name changes, then at most one queued call. It answers whether
// there was anything to do, so a loop can repeat it until it returns false.
bool BusLink::RunOneIncoming() {
    bool hadEvents = !m_nameEvents.empty();
    // Name changes come first, so references of peers that have ended are given up before the next
    // call runs.
    HandleNameEvents();
    if (m_incoming.empty())
        return hadEvents;
    // The call leaves the queue before it runs. It may itself wait, and the nested RunOneIncoming
    // must then find the next call at the front and not this one again.
    sdbus::MethodCall call = std::move(m_incoming.front().call);
    m_incoming.pop_front();
    try {
        std::string sender = call.getSender();
        if (!PeerAllowed(sender)) {
            SendError(call, "org.freedesktop.DBus.Error.AccessDenied",
                      "Only processes of the same user may call this program's objects.");
            return true;
        }
        if (call.getPath() == kServicePath)
            DispatchServiceCall(call);
        else
            DispatchObjectCall(call);
    } catch (const sdbus::Error &e) {
        // An sdbus::Error here typically comes from arguments that do not match what the method
        // reads. It must be caught before std::exception, from which it derives.
        SendError(call, "org.freedesktop.DBus.Error.InvalidArgs", e.getMessage());
    } catch (const std::exception &e) {
        SendError(call, kErrorName, FormatErrorMessage(E_FAIL, 0, e.what()));
    }
    return true;
}

// The process's own calls pass without a question. For others the bus is asked for the sender's
// user once, and the answer, a refusal included, is kept until DropPeer removes it, so later calls
// cost no round trip.
bool BusLink::PeerAllowed(const std::string &sender) {
    if (sender == m_uniqueName)
        return true;
    if (auto it = m_peerAllowed.find(sender); it != m_peerAllowed.end())
        return it->second;
    bool allowed = false;
    try {
        // The bus reports the user itself, so the caller cannot supply a false one. Only an exact
        // match passes; there is no exception for uid 0.
        allowed = AskDriver<uint32_t>("GetConnectionUnixUser", sender) == allowedUid;
    } catch (const sdbus::Error &) {
        allowed = false; // the peer is gone or unknown
    }
    m_peerAllowed[sender] = allowed;
    return allowed;
}

// Calls obj's member by name with every argument by reference; the reply carries the result
// and the final values of all arguments (for people calling from the command line).
static void CallByName(BusLink &bus, sdbus::MethodCall &call, IDispatch *obj, const std::string &member,
                       std::vector<Variant> &values, const std::string &sender) {
    DISPID id;
    HRESULT hr = obj->GetIDsOfNames(member, &id);
    ExcepInfo info;
    Variant result;
    if (Succeeded(hr)) {
        // Each entry points into values, so values must not grow or shrink until the call is over
        // and its final contents have been written to the reply.
        std::vector<Variant> args;
        args.reserve(values.size());
        for (Variant &v : values)
            args.push_back(Variant::ByRef(&v));
        // Both flags are given because a caller that knows only the name does not say whether the
        // member is a method or a property.
        hr = obj->Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result, &info);
    }
    // Covers an unknown name as well as a failed call. For an unknown name info is still empty, so
    // the error carries the general text for the code.
    if (Failed(hr)) {
        SendStatus(call, hr, info);
        return;
    }
    auto reply = call.createReply();
    WriteVariant(bus, reply, result, sender);
    WriteVariantArray(bus, reply, values, sender);
    reply.send();
}

void BusLink::DispatchServiceCall(sdbus::MethodCall &call) {
    // A queued call can still be run when no runtime is current; it then gets a proper error
    // instead of a null pointer being used below.
    Runtime *rt = Current();
    if (rt == nullptr) {
        SendError(call, kErrorName,
                  FormatErrorMessage(CO_E_NOTINITIALIZED, 0, HResultText(CO_E_NOTINITIALIZED)));
        return;
    }
    std::string member = call.getMemberName();
    std::string sender = call.getSender();
    if (member == "ListClasses") {
        auto reply = call.createReply();
        reply.openContainer("(ss)");
        for (auto &[progId, clsid] : ListLocalClasses(*rt)) {
            reply.openStruct("ss");
            reply << progId << clsid;
            reply.closeStruct();
        }
        reply.closeContainer();
        reply.send();
        return;
    }
    if (member == "ListActive") {
        auto reply = call.createReply();
        reply << ListLocalActive(*rt);
        reply.send();
        return;
    }
    if (member == "Notice") {
        std::string window;
        uint32_t message = 0;
        call >> window >> message;
        // Answered before delivery, so the sender does not wait for whatever the window does with
        // the notice.
        if (!call.doesntExpectReply())
            call.createReply().send();
        DeliverNotice(*rt, window, message);
        return;
    }

    // The remaining four methods all begin with the class or object identifier. CreateInstance and
    // CallClass make a new object; the other two look up a running one.
    std::string target;
    call >> target;
    // Holds this function's own reference and drops it on every return. An object made only for
    // CallClass therefore goes away after the answer unless something else has kept it.
    CBasePtr<IDispatch> obj;
    HRESULT hr;
    if (member == "CreateInstance" || member == "CallClass") {
        hr = CreateLocalInstance(*rt, target, obj.Out());
    } else {
        Guid id;
        // Running objects are found by GUID only, so any other text is a class-string error and
        // not a failed search.
        hr = Guid::Parse(target, id) ? GetLocalActiveObject(*rt, id, obj.Out()) : CO_E_CLASSSTRING;
    }
    if (Failed(hr)) {
        SendError(call, kErrorName, FormatErrorMessage(hr, 0, HResultText(hr)));
        return;
    }
    if (member == "CreateInstance" || member == "GetActiveObject") {
        auto reply = call.createReply();
        WriteObjectRef(*this, reply, obj.Get(), sender);
        reply.send();
        return;
    }
    // The rest of the message is read in the order of its signature: member name first, then the
    // argument array.
    std::string name;
    call >> name;
    std::vector<Variant> values;
    hr = ReadVariantArray(*this, call, values, sender);
    if (Failed(hr)) {
        SendError(call, kErrorName, FormatErrorMessage(hr, 0, HResultText(hr)));
        return;
    }
    CallByName(*this, call, obj.Get(), name, values, sender);
}

void BusLink::DispatchObjectCall(sdbus::MethodCall &call) {
    std::string path = call.getPath();
    std::string member = call.getMemberName();
    std::string sender = call.getSender();
    // Handled before the object is looked up, so giving back a reference to a path that has
    // already gone is answered quietly and not with an unknown-object error.
    if (member == "Release") {
        uint32_t count = 0;
        call >> count;
        ReleaseFromPeer(path, sender, count);
        if (!call.doesntExpectReply())
            call.createReply().send();
        return;
    }
    IDispatch *found = FindExport(path);
    if (found == nullptr) {
        SendError(call, "org.freedesktop.DBus.Error.UnknownObject", "The object has been released.");
        return;
    }
    // Nested traffic during the call may release the peers' references; the object stays.
    CBasePtr<IDispatch> obj;
    obj.Share(found);

    if (member == "Invoke") {
        int32_t id = 0;
        uint16_t flags = 0;
        // Bit i marks argument i as passed by reference: mask 5 (binary 101) means arguments 0 and
        // 2.
        uint64_t mask = 0;
        call >> id >> flags >> mask;
        std::vector<Variant> storage;
        HRESULT hr = ReadVariantArray(*this, call, storage, sender);
        if (Failed(hr)) {
            SendError(call, kErrorName, FormatErrorMessage(hr, 0, HResultText(hr)));
            return;
        }
        std::vector<Variant> args(storage.size());
        // References point into storage, which must keep its size until the reply is written. The
        // mask has 64 bits, so later arguments go by value, and the index is tested first because
        // shifting by 64 or more is undefined.
        for (size_t i = 0; i < storage.size(); ++i)
            args[i] = i < 64 && (mask & (uint64_t(1) << i)) ? Variant::ByRef(&storage[i]) : storage[i];
        Variant result;
        ExcepInfo info;
        hr = obj->Invoke(id, flags, args, &result, &info);
        if (Failed(hr)) {
            SendStatus(call, hr, info);
            return;
        }
        auto reply = call.createReply();
        WriteVariant(*this, reply, result, sender);
        reply.openContainer("v");
        // Only the by-reference arguments go back, in rising order and without their index; the
        // caller matches them by its own mask. For mask 5 the array holds argument 0 and then
        // argument 2.
        for (size_t i = 0; i < storage.size() && i < 64; ++i)
            if (mask & (uint64_t(1) << i))
                WriteVariant(*this, reply, storage[i], sender);
        reply.closeContainer();
        reply.send();
    } else if (member == "Call") {
        std::string name;
        call >> name;
        std::vector<Variant> values;
        HRESULT hr = ReadVariantArray(*this, call, values, sender);
        if (Failed(hr)) {
            SendError(call, kErrorName, FormatErrorMessage(hr, 0, HResultText(hr)));
            return;
        }
        CallByName(*this, call, obj.Get(), name, values, sender);
    } else if (member == "GetIDsOfNames") {
        std::string name;
        call >> name;
        DISPID id = DISPID_UNKNOWN;
        HRESULT hr = obj->GetIDsOfNames(name, &id);
        if (Failed(hr)) {
            SendError(call, kErrorName, FormatErrorMessage(hr, 0, HResultText(hr) + " (" + name + ")"));
            return;
        }
        auto reply = call.createReply();
        reply << static_cast<int32_t>(id);
        reply.send();
    } else if (member == "Members") {
        auto reply = call.createReply();
        reply.openContainer("(is)");
        // An object that does not offer this interface answers with an empty list, not an error. A
        // successful query hands over a reference, hence the Release after the loop.
        if (IDispatchInfo *info = QueryAs<IDispatchInfo>(obj.Get(), IID_IDispatchInfo)) {
            for (const auto &m : info->GetMembers()) {
                reply.openStruct("is");
                reply << static_cast<int32_t>(m.id) << m.name;
                reply.closeStruct();
            }
            info->Release();
        }
        reply.closeContainer();
        reply.send();
    } else if (member == "Supports") {
        std::string text;
        call >> text;
        Guid iid;
        bool yes = false;
        if (Guid::Parse(text, iid)) {
            void *p = nullptr;
            // QueryInterface adds a reference when it succeeds, and it is given back at once, as
            // only the answer matters. Text that is no GUID counts as not supported.
            if (Succeeded(obj->QueryInterface(iid, &p)) && p != nullptr) {
                yes = true;
                static_cast<IUnknown *>(p)->Release();
            }
        }
        auto reply = call.createReply();
        reply << yes;
        reply.send();
    } else {
        SendError(call, "org.freedesktop.DBus.Error.UnknownMethod", "No such method: " + member);
    }
}

// Sends the call without blocking and keeps serving this process's own incoming calls until the
// answer arrives. Without that, two processes calling each other would both wait until the
// timeout. The result is S_OK with reply filled, the other side's error, RPC_E_DISCONNECTED or
// RPC_E_TIMEOUT.
HRESULT BusLink::CallAndWait(sdbus::IProxy &proxy, sdbus::MethodCall &call, sdbus::MethodReply &reply,
                             ExcepInfo *error, const std::string &peer) {
    if (m_broken)
        return RPC_E_DISCONNECTED;
    auto state = std::make_shared<CallState>();
    sdbus::PendingAsyncCall pending;
    try {
        pending = proxy.callMethod(
            call,
            [state](sdbus::MethodReply &r, const sdbus::Error *e) {
                state->done = true;
                if (e != nullptr) {
                    state->failed = true;
                    state->errorName = e->getName();
                    state->errorMessage = e->getMessage();
                } else {
                    state->reply = r;
                }
            },
            uint64_t(callTimeoutMs) * 1000);
    } catch (const sdbus::Error &e) {
        if (error != nullptr)
            error->description = e.getMessage();
        return RPC_E_DISCONNECTED;
    }
    // The library enforces the call's timeout itself; this deadline only guards against a
    // library that never answers.
    auto deadline = Clock::now() + std::chrono::milliseconds(callTimeoutMs + 2000);
    // Each pass lets the library work, then runs one queued call, and sleeps only when neither had
    // anything to do. The deadline is looked at just before sleeping, so a long call-back can
    // carry the wait past it.
    while (!state->done) {
        bool did = Drain();
        // An answer that has arrived ends the wait even when calls are still queued; they stay in
        // m_incoming for the next loop.
        if (state->done)
            break;
        if (HasIncoming()) {
            RunOneIncoming(); // a call into this process made while it waits (a call-back)
            continue;
        }
        if (did)
            continue;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || m_broken) {
            // Withdraws the callback; an answer that still comes is ignored.
            pending.cancel();
            return m_broken ? RPC_E_DISCONNECTED : RPC_E_TIMEOUT;
        }
        Wait(static_cast<int>(left), -1);
    }
    if (state->failed) {
        HRESULT hr;
        ParseErrorReply(state->errorName, state->errorMessage, &hr, error);
        // The peer is remembered as gone, so a proxy that ProxyFor creates for it later starts out
        // dead and does not try to call.
        if (hr == RPC_E_SERVER_DIED && !peer.empty())
            m_deadPeers.insert(peer);
        return hr;
    }
    reply = state->reply;
    return S_OK;
}

// S_OK means only that the bus answered. Whether the name was obtained is in replyCode, so a
// caller that needs to own the name must look at it.
HRESULT BusLink::RequestName(const std::string &name, bool queue, uint32_t *replyCode) {
    try {
        auto call = m_driver->createMethodCall(kDriverName, "RequestName");
        call << name << static_cast<uint32_t>(queue ? 0 : 4); // 4: do not queue
        auto reply = CallDriver(call);
        uint32_t code = 0;
        reply >> code;
        if (replyCode != nullptr)
            *replyCode = code;
        return S_OK;
    } catch (const sdbus::Error &e) {
        return e.getName() == "org.freedesktop.DBus.Error.AccessDenied" ? E_ACCESSDENIED : E_INVALIDARG;
    }
}

// The bus answers 1 when it released the name. Any other answer, for a name nobody owns or one
// owned by another process, becomes S_FALSE and not an error.
HRESULT BusLink::ReleaseName(const std::string &name) {
    try {
        return AskDriver<uint32_t>("ReleaseName", name) == 1 ? S_OK : S_FALSE;
    } catch (const sdbus::Error &) {
        return E_INVALIDARG;
    }
}

HRESULT BusLink::GetNameOwner(const std::string &name, std::string *owner) {
    try {
        std::string value = AskDriver<std::string>("GetNameOwner", name);
        if (owner != nullptr)
            *owner = value;
        return S_OK;
    } catch (const sdbus::Error &) {
        // The bus reports a name without an owner as an error, so this is the usual answer for an
        // absent name; owner is then left untouched.
        return MK_E_UNAVAILABLE;
    }
}

HRESULT BusLink::ListNames(std::vector<std::string> &names) {
    try {
        auto call = m_driver->createMethodCall(kDriverName, "ListNames");
        auto reply = CallDriver(call);
        reply >> names;
        return S_OK;
    } catch (const sdbus::Error &) {
        return RPC_E_UNAVAILABLE;
    }
}

HRESULT BusLink::PostNotice(const std::string &window, uint32_t message) {
    std::string owner;
    if (Failed(GetNameOwner(window, &owner)) || owner.empty())
        return MK_E_UNAVAILABLE;
    try {
        // Sent to the owner's unique name: a window that went meanwhile loses only the notice.
        auto proxy = sdbus::createProxy(*m_conn, owner, kServicePath);
        auto call = proxy->createMethodCall(kServiceInterface, "Notice");
        call << window << message;
        // One-way, so the sender never waits for the window's process. S_OK says that the notice
        // was sent, not that it was handled.
        call.dontExpectReply();
        proxy->callMethod(call);
        return S_OK;
    } catch (const sdbus::Error &) {
        return MK_E_UNAVAILABLE;
    }
}

// Waits until the name has an owner (appear) or has none, running incoming calls meanwhile. False
// means that the time ran out or the bus was lost.
bool BusLink::WaitForName(const std::string &name, bool appear, int timeoutMs) {
    auto satisfied = [&](const std::string &owner) { return appear ? !owner.empty() : owner.empty(); };
    // Watch first, then ask: an event after the answer updates the watch.
    m_watched[name] = std::string();
    std::string owner;
    if (Failed(GetNameOwner(name, &owner)))
        owner.clear();
    // Changes that arrived during the question are still in m_nameEvents. The loop applies them on
    // top of this answer, so none is lost between asking and waiting.
    if (m_watched[name].empty())
        m_watched[name] = owner;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = satisfied(m_watched[name]);
    // The time is checked only after a pass has found nothing to do, so even a timeout of 0 takes
    // in messages that have already arrived.
    while (!ok) {
        bool did = Drain();
        HandleNameEvents();
        ok = satisfied(m_watched[name]);
        if (ok)
            break;
        if (!m_incoming.empty()) {
            RunOneIncoming();
            continue;
        }
        if (did)
            continue;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || m_broken)
            break;
        Wait(static_cast<int>(left), -1);
    }
    // The watch ends with the wait; from here on HandleNameEvents ignores the owner changes of
    // this name.
    m_watched.erase(name);
    return ok;
}

// Gives the object a bus path, the same one for all peers and calls, and records one more
// reference for this peer. Passing an object twice to one peer yields one path with a count of 2,
// and the peer has to give back both.
std::string BusLink::ExportFor(IDispatch *obj, const std::string &peer) {
    std::string path;
    if (auto it = m_pathByObject.find(obj); it != m_pathByObject.end()) {
        path = it->second;
    } else {
        // The number only goes up, so a late call to a released path cannot reach a different
        // object.
        path = kObjectPathPrefix + std::to_string(m_nextPath++);
        Export e;
        e.path = path;
        e.object = obj;
        e.busObject = sdbus::createObject(*m_conn, path);
        auto queue = [this](sdbus::MethodCall call) { OnMethodCall(std::move(call)); };
        e.busObject->registerMethod(kDispatchInterface, "Invoke", "iqtav", "vav", queue);
        e.busObject->registerMethod(kDispatchInterface, "Call", "sav", "vav", queue);
        e.busObject->registerMethod(kDispatchInterface, "GetIDsOfNames", "s", "i", queue);
        e.busObject->registerMethod(kDispatchInterface, "Members", "", "a(is)", queue);
        e.busObject->registerMethod(kDispatchInterface, "Supports", "s", "b", queue);
        e.busObject->registerMethod(kDispatchInterface, "Release", "u", "", queue);
        e.busObject->finishRegistration();
        m_exports.emplace(path, std::move(e));
        m_pathByObject[obj] = path;
    }
    // Looked up again, because a new entry was moved into the table above.
    Export &e = m_exports[path];
    ++e.peerRefs[peer];
    // Goes together with the count above: each counted peer reference is one real reference, which
    // ReleaseFromPeer, DropPeer or the destructor gives back.
    obj->AddRef();
    return path;
}

// The pointer is borrowed, and null for an unknown path. A caller that runs other code while using
// it must take its own reference, as DispatchObjectCall does.
IDispatch *BusLink::FindExport(const std::string &path) const {
    auto it = m_exports.find(path);
    return it != m_exports.end() ? it->second.object : nullptr;
}

// Takes the object off the bus and out of both tables but releases none of its references; that is
// left to the caller, once the tables are in order.
void BusLink::RemoveExport(const std::string &path) {
    auto it = m_exports.find(path);
    if (it == m_exports.end())
        return;
    // Comes first, because the key is read from the entry that the next line destroys.
    m_pathByObject.erase(it->second.object);
    m_exports.erase(it);
}

void BusLink::ReleaseFromPeer(const std::string &path, const std::string &peer, uint32_t count) {
    auto it = m_exports.find(path);
    if (it == m_exports.end())
        return;
    auto pr = it->second.peerRefs.find(peer);
    if (pr == it->second.peerRefs.end())
        return; // a peer cannot give back references it was never given
    // No more than the peer holds: with 2 references held, a request to release 5 gives back 2,
    // and the references of other peers stay.
    uint32_t n = std::min(count, pr->second);
    pr->second -= n;
    if (pr->second == 0)
        it->second.peerRefs.erase(pr);
    // Copied out, since RemoveExport may destroy the entry. The object itself still lives, as its
    // references are released only in the loop below.
    IDispatch *obj = it->second.object;
    if (it->second.Total() == 0)
        RemoveExport(path);
    // Tables first, then the releases, which may run the object's destructor.
    for (uint32_t i = 0; i < n; ++i)
        obj->Release();
}

// Cleans up after a peer that has left the bus: its references to our objects are given back, and
// our proxies for its objects are marked dead. Nothing can be asked of the peer any more, so the
// recorded counts are all there is to go by.
void BusLink::DropPeer(const std::string &peer) {
    m_peerAllowed.erase(peer);
    std::vector<std::pair<IDispatch *, uint32_t>> releases;
    // Removing an entry inside the loop over m_exports would invalidate the iterator, so the paths
    // are collected and removed afterwards.
    std::vector<std::string> emptied;
    for (auto &[path, e] : m_exports) {
        auto pr = e.peerRefs.find(peer);
        if (pr == e.peerRefs.end())
            continue;
        releases.emplace_back(e.object, pr->second);
        e.peerRefs.erase(pr);
        if (e.Total() == 0)
            emptied.push_back(path);
    }
    for (const std::string &path : emptied)
        RemoveExport(path);
    bool hadProxies = false;
    for (auto &[key, proxy] : m_proxies) {
        if (key.first == peer) {
            // Marked and not deleted, because the program may still hold the proxy.
            proxy->MarkDead();
            hadProxies = true;
        }
    }
    if (hadProxies)
        m_deadPeers.insert(peer);
    // Last of all, because a release can run a destructor that comes back into the link, and by
    // now the tables no longer mention the peer.
    for (auto &[obj, n] : releases)
        for (uint32_t i = 0; i < n; ++i)
            obj->Release();
}

// There is one proxy for each peer and path, so the same remote object is always the same pointer
// while its proxy lives. Null means that the proxy could not be created.
IDispatch *BusLink::ProxyFor(const std::string &peer, const std::string &path, bool counted) {
    auto key = std::make_pair(peer, path);
    CDispatchProxy *proxy;
    if (auto it = m_proxies.find(key); it != m_proxies.end()) {
        proxy = it->second;
    } else {
        try {
            proxy = new CDispatchProxy(*this, peer, path);
        } catch (const sdbus::Error &) {
            return nullptr;
        }
        // The table takes no reference of its own, so an entry must be removed through ForgetProxy
        // before its proxy is gone.
        m_proxies[key] = proxy;
        if (m_deadPeers.count(peer) != 0)
            proxy->MarkDead();
    }
    // This reference is for the caller, who has to release it.
    proxy->AddRef();
    // Set when the peer has counted a reference for us along with the path. The proxy keeps that
    // count apart from its local references, since it is owed to the peer.
    if (counted)
        proxy->AddRemoteRef();
    return proxy;
}

void BusLink::ForgetProxy(CDispatchProxy *proxy) {
    auto it = m_proxies.find(std::make_pair(proxy->Peer(), proxy->Path()));
    // The pointer is compared as well as the key, so a proxy can remove only its own entry and not
    // another one stored under the same peer and path.
    if (it != m_proxies.end() && it->second == proxy)
        m_proxies.erase(it);
}

} // namespace vlcom::detail
