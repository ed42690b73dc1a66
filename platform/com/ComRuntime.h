// ComRuntime.h: the automation runtime of one process: initialisation on the program's
// user-interface thread, its event loop (posted tasks, timers, incoming calls), class factories
// by program id and class id, the application keep-alive count, the running-object table, and
// the link to the D-Bus session bus through which other processes reach this one's objects.
//
// Contract:
// - ComInitialize binds the runtime to the calling thread (the automation thread). Every other
//   function must be called on that thread, except ComPost, which any thread may call. Calls
//   from another thread fail with RPC_E_WRONG_THREAD; before ComInitialize with
//   CO_E_NOTINITIALIZED.
// - In one process no bus is needed: class factories and the running-object table work
//   directly. When the session bus cannot be reached, ComInitialize still succeeds (S_FALSE),
//   reports the failure once through the reporter, and cross-process functions return
//   RPC_E_UNAVAILABLE.
// - Objects of other processes are proxies with the same IDispatch interface. Calls into this
//   process's objects from the bus run on the automation thread: from ComRun/ComRunUntil/
//   ComPump, or nested while this thread waits for the reply to its own outgoing call, so that
//   a server may call the caller's sink during the call.
// - Only peers running as the same user may call in (checked by uid on the first call of each
//   peer); others get an access-denied error.
// - Pointers handed out (out-parameters) carry one reference that the caller releases.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ComInterfaces.h"
#include "Variant.h"

namespace vlcom {

struct InitOptions {
    // Connect to the session bus (DBUS_SESSION_BUS_ADDRESS) or to busAddress when it is set.
    bool connectBus = true;
    std::string busAddress;
    // Receives the one message about a bus that could not be reached; by default it goes to
    // standard error.
    std::function<void(const std::string &)> reporter;
    // How long an outgoing cross-process call may take before it fails with RPC_E_TIMEOUT.
    uint32_t callTimeoutMs = 120000;
    // How long creating an object may wait for its program to start and take its bus name.
    uint32_t startTimeoutMs = 30000;
    // The user id whose peers may call in; -1 means this process's effective user id.
    int64_t allowedUid = -1;
};

// S_OK with a bus, S_FALSE without one (reported once), RPC_E_WRONG_THREAD when already
// initialised on another thread. Calls nest: each ComInitialize needs one ComUninitialize.
HRESULT ComInitialize(const InitOptions &options = {});
// The last call releases every registration, exported object and proxy connection.
void ComUninitialize();
bool ComIsInitialized();
bool ComBusAvailable();
// This process's unique bus name (":1.42"), empty without a bus.
std::string ComUniqueName();
void ComSetCallTimeout(uint32_t ms);

// ---- Event loop ------------------------------------------------------------------------
// Queues fn to run on the automation thread from its loop. Any thread; thread-safe.
void ComPost(std::function<void()> fn);
// A timer on the automation thread: fn runs after ms milliseconds, then every ms when repeat.
uint32_t ComSetTimer(uint32_t ms, std::function<void()> fn, bool repeat = false);
void ComKillTimer(uint32_t id);
// Runs the loop until ComQuit; returns the code given to ComQuit.
int ComRun();
void ComQuit(int code = 0);
// Runs the loop until done() is true (checked after each event) or timeoutMs passes; returns
// done(). A program with its own loop calls ComPump instead.
bool ComRunUntil(const std::function<bool()> &done, int timeoutMs);
// Handles what is ready (bus messages, incoming calls, posted tasks, due timers), waiting at
// most timeoutMs for something to arrive (0: do not wait). For programs with their own loop:
// wait on ComPollEntries() and call ComPump(0) when one is ready or after ComPollTimeoutMs()
// (-1: no time limit), then ask both again, since what to wait for changes with each turn.
void ComPump(int timeoutMs);
// One descriptor to wait on and the poll events it waits for (POLLIN, and POLLOUT while the
// bus connection has output it could not write yet).
struct ComPollEntry {
    int fd;
    short events;
};
std::vector<ComPollEntry> ComPollEntries();
std::vector<int> ComPollFds();
int ComPollTimeoutMs();

// ---- Application keep-alive --------------------------------------------------------------
// Objects lock the application while they exist, so that a program started for automation
// stays until its last object goes. The handler runs (from the loop) when the count drops to 0.
void ComLockApp();
void ComUnlockApp();
int32_t ComAppLockCount();
void ComSetLastUnlockHandler(std::function<void()> handler);

// RAII member: locks the application for the lifetime of the object that holds it.
class CAppLock {
public:
    CAppLock() { ComLockApp(); }
    ~CAppLock() { ComUnlockApp(); }
    CAppLock(const CAppLock &) = delete;
    CAppLock &operator=(const CAppLock &) = delete;
};

// ---- Class factories ----------------------------------------------------------------------
// Creates one new object and stores it with one reference.
using ClassCreator = std::function<HRESULT(IDispatch **out)>;

// Makes a class creatable in this process and, through the bus, by other processes (one
// running program serves every client). Returns a cookie for ComRevokeClassObject.
HRESULT ComRegisterClassObject(const Guid &clsid, const std::string &progId, ClassCreator creator,
                               uint32_t *cookie);
HRESULT ComRevokeClassObject(uint32_t cookie);

// Creates an object by program id ("Vellicor12.AddinServer") or class id text. A class
// registered in this process is created directly; otherwise the class registration names the
// program's bus name and command line: the program is started when its name has no owner, and
// the object is created there. REGDB_E_CLASSNOTREG when the class is unknown,
// CO_E_SERVER_EXEC_FAILURE when the program did not take its name in time.
HRESULT ComCreateInstance(const std::string &progIdOrClsid, IDispatch **out);

// Where a class lives when it is not in this process (the class registry).
struct ServerClassRegistration {
    Guid clsid;
    std::string progId;
    std::string busName;              // the program's well-known bus name
    std::vector<std::string> command; // program path and its automation switch
};
// Writes the registration (and a per-user D-Bus service file, so that command-line callers
// start the program too). Files are written whole or not at all.
HRESULT ComRegisterServerClass(const ServerClassRegistration &reg);
HRESULT ComUnregisterServerClass(const Guid &clsid);
HRESULT ComLookupServerClass(const std::string &progIdOrClsid, ServerClassRegistration &out);
// $XDG_DATA_HOME/Vellicor/Automation (or ~/.local/share/...).
std::string ComClassRegistryFolder();

// ---- Running-object table -------------------------------------------------------------
// Registers obj under id with a strong reference. Across processes the entry is the bus name
// "org.vellicor.Running.G<32 hex digits>", which the bus drops when this process ends.
// S_OK, or MK_S_MONIKERALREADYREGISTERED when another process already holds the name.
HRESULT ComRegisterActiveObject(IUnknown *obj, const Guid &id, uint32_t *cookie);
HRESULT ComRevokeActiveObject(uint32_t cookie);
// The object registered under id, in this process or another; MK_E_UNAVAILABLE when none.
HRESULT ComGetActiveObject(const Guid &id, IDispatch **out);
std::string ComRunningObjectBusName(const Guid &id);

// ---- Bus names ------------------------------------------------------------------------
// Takes a well-known name for this process without queueing: S_OK when this process owns it
// now, S_FALSE when another process owns it (the single-instance test).
HRESULT ComRequestBusName(const std::string &name);
// Takes a well-known name with queueing: S_OK when this process owns it now, S_FALSE when it
// waits behind another owner and takes the name over when that one releases it. The name
// counts as present while any process holds or waits for it.
HRESULT ComQueueForBusName(const std::string &name);
HRESULT ComReleaseBusName(const std::string &name);
// The unique name of the name's owner; MK_E_UNAVAILABLE when it has none.
HRESULT ComGetNameOwner(const std::string &name, std::string *owner);
// Waits (running incoming calls) until the name has an owner (appear) or none (!appear).
bool ComWaitForName(const std::string &name, bool appear, int timeoutMs);

// Numbers for tests and diagnostics: objects exported to other processes, live proxies.
size_t ComExportedObjectCount();
size_t ComProxyCount();

} // namespace vlcom
