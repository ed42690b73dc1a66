#include "OfficeComLoop.h"

#include "ComRuntime.h"
#include "ui_context.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <cppuhelper/implbase1.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace penroost {

namespace css = com::sun::star;

namespace {

// The longest the watcher sleeps: a timer set outside a pump (by a command) is not known to
// it, and runs at most this late.
constexpr int kLongestWaitMs = 500;
// A wake-up the main thread has not taken up in this time is handed over again (the office
// may drop what is posted to it while it starts or ends).
constexpr auto kRepostAfter = std::chrono::seconds(2);

} // namespace

struct OfficeComLoop::Shared {
    css::uno::Reference<css::uno::XComponentContext> context;
    std::mutex mutex;
    std::condition_variable armedChanged;
    std::vector<vlcom::ComPollEntry> entries;
    int timeoutMs = -1;
    bool armed = false;
    bool stop = false;
    int stopFd = -1;

    // Main thread: what the loop waits on now goes to the watcher.
    void Arm() {
        std::vector<vlcom::ComPollEntry> now = vlcom::ComPollEntries();
        int timeout = vlcom::ComPollTimeoutMs();
        UiContext &ui = UiContext::Get();
        if (const std::uint64_t due = ui.NextTimerDue(); due != UINT64_MAX) {
            const std::uint64_t at = ui.Now();
            const int uiWait = due <= at ? 0 : static_cast<int>(std::min<std::uint64_t>(due - at, kLongestWaitMs));
            if (timeout < 0 || uiWait < timeout)
                timeout = uiWait;
        }
        if (ui.HasPostedMessages())
            timeout = 0;
        std::lock_guard<std::mutex> lock(mutex);
        entries = std::move(now);
        timeoutMs = timeout;
        armed = true;
        armedChanged.notify_one();
    }
};

namespace {

// On the office's main thread: the loop's ready work, then the next wait.
class PumpOnMainThread : public cppu::WeakImplHelper1<css::awt::XCallback> {
public:
    explicit PumpOnMainThread(std::shared_ptr<OfficeComLoop::Shared> shared) : m_shared(std::move(shared)) {}
    void SAL_CALL notify(const css::uno::Any &) override {
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            if (m_shared->stop)
                return;
        }
        // What the work throws must not end the loop: the next wait is set up in any case.
        try {
            vlcom::ComPump(0);
            UiContext::Get().PumpMessages(); // the window layer's posts and timers (deferred requests)
        } catch (...) {
            std::fprintf(stderr, "penroost: a queued task of the add-in failed\n");
        }
        m_shared->Arm();
    }

private:
    std::shared_ptr<OfficeComLoop::Shared> m_shared;
};

void Post(const std::shared_ptr<OfficeComLoop::Shared> &shared) {
    try {
        css::awt::AsyncCallback::create(shared->context)->addCallback(new PumpOnMainThread(shared), css::uno::Any());
    } catch (const css::uno::Exception &) {
        // the office is ending; the next wait tries again until it is stopped
    }
}

void Watch(const std::shared_ptr<OfficeComLoop::Shared> &shared) {
    for (;;) {
        std::vector<pollfd> fds;
        int timeout;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            if (!shared->armedChanged.wait_for(lock, kRepostAfter, [&] { return shared->armed || shared->stop; })) {
                lock.unlock();
                Post(shared);
                continue;
            }
            if (shared->stop)
                return;
            shared->armed = false;
            for (const vlcom::ComPollEntry &e : shared->entries)
                fds.push_back({e.fd, e.events, 0});
            timeout = shared->timeoutMs < 0 ? kLongestWaitMs : std::min(shared->timeoutMs, kLongestWaitMs);
        }
        fds.push_back({shared->stopFd, POLLIN, 0});
        if (timeout > 0)
            ::poll(fds.data(), fds.size(), timeout);
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->stop)
                return;
        }
        Post(shared);
    }
}

} // namespace

OfficeComLoop::OfficeComLoop(const css::uno::Reference<css::uno::XComponentContext> &context)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->context = context;
    m_shared->stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_shared->Arm();
    m_watcher = std::thread(Watch, m_shared);
}

OfficeComLoop::~OfficeComLoop() {
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stop = true;
        m_shared->armedChanged.notify_one();
    }
    const uint64_t one = 1;
    ssize_t ignored = ::write(m_shared->stopFd, &one, sizeof one);
    (void)ignored;
    if (m_watcher.joinable())
        m_watcher.join();
    ::close(m_shared->stopFd);
}

} // namespace penroost
