// ComRuntime.cpp: initialisation of the automation runtime on its thread, the event loop
// (posted tasks, timers, incoming bus calls) and the application keep-alive count.
#include "ComRuntimeImpl.h"

#include <atomic>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vlcom {
namespace detail {

// Keeps one runtime per process, bound to the thread that initialised it, and turns its loop. Each
// turn drains the bus, runs queued incoming calls, then posted tasks, then due timers, and sleeps
// only if nothing ran. Public functions reach the state through Current, which refuses other
// threads; ComPost instead takes g_mutex and wakes the loop through an eventfd. That mutex covers
// publishing and clearing the runtime pointer, and is taken before postMutex when both are needed.
static std::mutex g_mutex;
// Atomic because Current reads it without the mutex, possibly from a foreign thread.
static std::atomic<Runtime *> g_rt{nullptr};

Runtime *Global() {
    return g_rt;
}

Runtime *Current(HRESULT *hr) {
    Runtime *rt = g_rt;
    if (rt == nullptr) {
        if (hr != nullptr)
            *hr = CO_E_NOTINITIALIZED;
        return nullptr;
    }
    if (rt->owner != std::this_thread::get_id()) {
        if (hr != nullptr)
            *hr = RPC_E_WRONG_THREAD;
        return nullptr;
    }
    if (hr != nullptr)
        *hr = S_OK;
    return rt;
}

// Gives -1 without timers and 0 when one is overdue. Otherwise the truncated delay is raised by
// one: 2.4 ms left becomes 3, so the wait does not end just before the timer is due and spin. The
// cap keeps the result within int.
int NextTimerDelayMs(Runtime &rt) {
    if (rt.timers.empty())
        return -1;
    auto now = Clock::now();
    Clock::time_point first = Clock::time_point::max();
    for (auto &[id, t] : rt.timers)
        first = std::min(first, t.due);
    if (first <= now)
        return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(first - now).count() + 1;
    return static_cast<int>(std::min<int64_t>(ms, 1 << 30));
}

bool RunPostedAndTimers(Runtime &rt) {
    bool did = false;
    // The counter is cleared before the queue is taken. A post arriving in between costs one extra
    // wake-up; in the opposite order its signal could be swallowed while its task stays queued.
    if (rt.wakeFd >= 0) {
        uint64_t counter;
        ssize_t ignored = read(rt.wakeFd, &counter, sizeof counter);
        (void)ignored;
    }
    // Only the tasks queued so far run now; tasks they post run on the next turn.
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(rt.postMutex);
        tasks.swap(rt.posted);
    }
    for (auto &task : tasks) {
        task();
        did = true;
    }
    auto now = Clock::now();
    // Ids are collected first because a callback may add or kill timers, which would upset a walk
    // over the map.
    std::vector<uint32_t> due;
    for (auto &[id, t] : rt.timers)
        if (t.due <= now)
            due.push_back(id);
    for (uint32_t id : due) {
        auto it = rt.timers.find(id);
        if (it == rt.timers.end())
            continue; // killed by an earlier timer
        // The function is copied since the callback may kill its own timer, and a one-shot entry
        // is erased before it runs. A repeat is counted from this turn: a 100 ms timer served 30
        // ms late is next due 100 ms from now, and missed ticks are not made up.
        std::function<void()> fn = it->second.fn;
        if (it->second.periodMs != 0)
            it->second.due = now + std::chrono::milliseconds(it->second.periodMs);
        else
            rt.timers.erase(it);
        fn();
        did = true;
    }
    return did;
}

// Handles everything that is ready now; true when anything ran.
static bool ProcessReady(Runtime &rt) {
    bool did = false;
    if (rt.bus) {
        did |= rt.bus->Drain();
        while (rt.bus->HasIncoming() && Current() == &rt && rt.bus) {
            if (!rt.bus->RunOneIncoming())
                break;
            did = true;
        }
    }
    if (Current() == &rt)
        did |= RunPostedAndTimers(rt);
    return did;
}

// Does not sleep after a turn that did something, so callers can test their condition again.
// Otherwise it sleeps for the shorter of the timeout and the next timer: a timeout of 500 with a
// timer 41 ms away waits 41. A negative timeout sets no limit.
static bool PumpOnce(Runtime &rt, int timeoutMs) {
    if (ProcessReady(rt) || timeoutMs == 0)
        return true;
    int wait = timeoutMs;
    int timerDelay = NextTimerDelayMs(rt);
    if (timerDelay >= 0 && (wait < 0 || timerDelay < wait))
        wait = timerDelay;
    {
        // Another thread may have posted since the queue was last emptied.
        std::lock_guard<std::mutex> lock(rt.postMutex);
        if (!rt.posted.empty())
            wait = 0;
    }
    if (rt.bus) {
        rt.bus->Wait(wait, rt.wakeFd);
    } else {
        pollfd p{rt.wakeFd, POLLIN, 0};
        poll(&p, 1, wait);
    }
    return ProcessReady(rt);
}

} // namespace detail

using namespace detail;

HRESULT ComInitialize(const InitOptions &options) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A nested call only raises the count; its options are ignored.
    if (Runtime *existing = g_rt.load(); existing != nullptr) {
        if (existing->owner != std::this_thread::get_id())
            return RPC_E_WRONG_THREAD;
        ++existing->initCount;
        return existing->bus ? S_OK : S_FALSE;
    }
    auto rt = std::make_unique<Runtime>();
    rt->owner = std::this_thread::get_id();
    rt->initCount = 1;
    rt->options = options;
    // Non-blocking, because every loop turn reads it whether or not anyone has posted.
    rt->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (options.connectBus) {
        std::string error;
        rt->bus = BusLink::Open(options, error);
        if (!rt->bus) {
            std::string text =
                "Cross-process automation is not available: " + error + ". The program goes on without it.";
            if (options.reporter)
                options.reporter(text);
            else
                std::fprintf(stderr, "%s\n", text.c_str());
        }
    }
    HRESULT hr = rt->bus ? S_OK : S_FALSE;
    // Published last, so other threads never see a half-built runtime.
    g_rt = rt.release();
    return hr;
}

void ComUninitialize() {
    Runtime *rt = Current();
    if (rt == nullptr || --rt->initCount > 0)
        return;
    // Release what the tables hold while the runtime still answers (objects may unlock the
    // application or post as they go).
    std::vector<RotEntry> rot;
    // Moved to a local first, since a Release may run code that changes the table.
    rot.swap(rt->rot);
    for (auto &e : rot)
        e.object->Release();
    rt->classes.clear();
    rt->bus.reset();
    rt->timers.clear();
    {
        // A ComPost in progress holds this mutex until it has written to wakeFd; later ones find
        // null. Only then may the descriptor be closed and the runtime deleted. Tasks still queued
        // are destroyed without running.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_rt = nullptr;
    }
    if (rt->wakeFd >= 0)
        close(rt->wakeFd);
    delete rt;
}

bool ComIsInitialized() {
    return Current() != nullptr;
}

bool ComBusAvailable() {
    Runtime *rt = Current();
    return rt != nullptr && rt->bus != nullptr && !rt->bus->Broken();
}

std::string ComUniqueName() {
    Runtime *rt = Current();
    return rt != nullptr && rt->bus ? rt->bus->UniqueName() : std::string();
}

void ComSetCallTimeout(uint32_t ms) {
    Runtime *rt = Current();
    if (rt != nullptr) {
        rt->options.callTimeoutMs = ms;
        if (rt->bus)
            rt->bus->callTimeoutMs = ms;
    }
}

void ComPost(std::function<void()> fn) {
    // Held to the end so that the runtime cannot be deleted between the look-up and the write.
    // Without a runtime the function is dropped silently.
    std::lock_guard<std::mutex> lock(g_mutex);
    Runtime *rt = g_rt;
    if (rt == nullptr)
        return;
    {
        std::lock_guard<std::mutex> postLock(rt->postMutex);
        rt->posted.push_back(std::move(fn));
    }
    uint64_t one = 1;
    ssize_t ignored = write(rt->wakeFd, &one, sizeof one);
    (void)ignored;
}

uint32_t ComSetTimer(uint32_t ms, std::function<void()> fn, bool repeat) {
    Runtime *rt = Current();
    if (rt == nullptr)
        return 0;
    uint32_t id = rt->nextTimerId++;
    // A period of 0 marks a one-shot timer, so a repeat of 0 ms becomes 1 ms.
    if (repeat && ms == 0)
        ms = 1;
    rt->timers[id] = Timer{id, Clock::now() + std::chrono::milliseconds(ms), repeat ? ms : 0, std::move(fn)};
    return id;
}

void ComKillTimer(uint32_t id) {
    Runtime *rt = Current();
    if (rt != nullptr)
        rt->timers.erase(id);
}

int ComRun() {
    Runtime *rt = Current();
    if (rt == nullptr)
        return -1;
    ++rt->runDepth;
    while (!rt->quit)
        PumpOnce(*rt, -1);
    // The quit flag is cleared only by the outermost loop, so one ComQuit ends all nested ComRun
    // calls. A ComQuit given before ComRun makes it return at once.
    if (--rt->runDepth == 0)
        rt->quit = false;
    return rt->exitCode;
}

void ComQuit(int code) {
    Runtime *rt = Current();
    if (rt != nullptr) {
        rt->quit = true;
        rt->exitCode = code;
    }
}

// ComQuit does not end this loop. A zero or negative timeout tests done() without pumping, and
// less than 1 ms left counts as elapsed. Without a runtime done() is asked once.
bool ComRunUntil(const std::function<bool()> &done, int timeoutMs) {
    Runtime *rt = Current();
    if (rt == nullptr)
        return done();
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return done();
        PumpOnce(*rt, static_cast<int>(left));
    }
    return true;
}

void ComPump(int timeoutMs) {
    Runtime *rt = Current();
    if (rt != nullptr)
        PumpOnce(*rt, timeoutMs);
}

std::vector<ComPollEntry> ComPollEntries() {
    std::vector<ComPollEntry> entries;
    Runtime *rt = Current();
    if (rt == nullptr)
        return entries;
    entries.push_back({rt->wakeFd, POLLIN});
    if (rt->bus) {
        short events = POLLIN;
        if (int fd = rt->bus->Fd(&events); fd >= 0)
            entries.push_back({fd, events});
    }
    return entries;
}

std::vector<int> ComPollFds() {
    std::vector<int> fds;
    for (const ComPollEntry &e : ComPollEntries())
        fds.push_back(e.fd);
    return fds;
}

int ComPollTimeoutMs() {
    Runtime *rt = Current();
    if (rt == nullptr)
        return -1;
    int t = NextTimerDelayMs(*rt);
    if (rt->bus) {
        // Queued calls have already been read from the connection, so its descriptor may not
        // signal for them; the caller must pump at once.
        if (rt->bus->HasIncoming())
            return 0;
        // The smaller limit wins and -1 means none: a timer at 50 with the library at 200 gives
        // 50, no timer with 200 gives 200.
        int b = rt->bus->LibraryTimeoutMs();
        if (b >= 0 && (t < 0 || b < t))
            t = b;
    }
    return t;
}

void ComLockApp() {
    Runtime *rt = Current();
    if (rt != nullptr)
        ++rt->appLocks;
}

void ComUnlockApp() {
    Runtime *rt = Current();
    if (rt == nullptr || rt->appLocks <= 0)
        return;
    if (--rt->appLocks == 0 && rt->onLastUnlock) {
        // Run from the loop, not from inside the release that got here.
        auto handler = rt->onLastUnlock;
        // The count is tested again when the task runs: if a new object locked the application
        // meanwhile, the handler is skipped.
        ComPost([handler] {
            Runtime *now = Current();
            if (now != nullptr && now->appLocks == 0)
                handler();
        });
    }
}

int32_t ComAppLockCount() {
    Runtime *rt = Current();
    return rt != nullptr ? rt->appLocks : 0;
}

void ComSetLastUnlockHandler(std::function<void()> handler) {
    Runtime *rt = Current();
    if (rt != nullptr)
        rt->onLastUnlock = std::move(handler);
}

} // namespace vlcom
