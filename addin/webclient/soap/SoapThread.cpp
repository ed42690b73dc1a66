// SoapThread.cpp: the SOAP thread's queue, the waiting caller, and the sign-in loop.
#include "SoapThread.h"

#include "Progress.h"
#include "ui_context.h"

#include <csignal>
#include <optional>
#include <pthread.h>

namespace penroost {

namespace {
// The waiting thread pumps at least this often while the worker is busy.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);
} // namespace

std::string SoapStatusText(int type) {
    switch (type) {
    case kCallApplicationUrl: return "Finding Quiverly Web home page...";
    case kCallSignIn: return "Authorizing...";
    case kCallHelpUrl: return "Finding help topic...";
    case kCallGetOutputStyles: return "Getting the list of available styles...";
    case kCallFormatBibliography: return "Formatting...";
    case kCallSearchLibrary: return "Searching...";
    case kCallExportTravelingLibrary: return "Exporting citations...";
    default: return {};
    }
}

bool SoapCallChecksEndpoint(int type) {
    return type == kCallApplicationUrl || type == kCallSignIn || type == kCallIsSessionUserActive ||
           type == kCallHelpUrl || type == kCallGetOutputStyles;
}

CSoapProgress::CSoapProgress() {
    BeginProgress(true);
    ProgressShow(true);
}

CSoapProgress::~CSoapProgress() {
    EndProgress();
}

void CSoapProgress::SetStatus(int type) {
    std::string text = SoapStatusText(type);
    if (!text.empty())
        ProgressSetText(text);
}

bool CSoapProgress::ContinueWait() {
    UiContext::Get().Backend().WaitForWork();
    return ProgressPumpMessages();
}

void CSoapProgress::Wake() {
    UiContext::Get().PostThreadMessage(WM_NULL, 0, 0);
}

// One posted piece of work. It is shared by the caller and the worker, so a caller that
// stops waiting after a cancel leaves nothing dangling.
struct SoapThread::Request {
    Job job;
    bool done = false;      // under m_lock
    bool cancelled = false; // under m_lock
    std::optional<CSoapException> error;
    bool otherFailure = false;
    ISoapProgress *waiting = nullptr; // under m_lock: woken when done; cleared by the caller

    // Under the thread's lock.
    void Finish() {
        done = true;
        if (waiting)
            waiting->Wake();
    }
};

SoapThread::SoapThread(SoapThreadOptions options) : m_options(std::move(options)) {
    m_client = std::make_unique<SoapClient>(m_options.client);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        return; // no thread: every call fails with kSoapThreadNotStarted
    }
    std::unique_lock<std::mutex> hold(m_lock);
    m_done.wait_for(hold, m_options.startTimeout, [this] { return m_started; });
    m_running = m_started;
    if (!m_running)
        m_stop = true; // a thread that starts late ends at once
}

SoapThread::~SoapThread() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
        if (m_current)
            m_client->Cancel();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SoapThread::Run() {
    // TLS writes to a connection the peer (or a cancel) closed raise SIGPIPE on this
    // thread; blocked here, they fail with EPIPE instead of ending the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    if (m_options.onThreadStart) {
        try {
            m_options.onThreadStart();
        } catch (...) {
            return; // never signals that it started
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stop)
            return;
        m_started = true;
    }
    m_done.notify_all();
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            request = m_queue.front();
            m_queue.pop_front();
            if (m_stop || request->cancelled) {
                request->error = CSoapException(m_stop ? kSoapShuttingDown : kSoapCancelled);
                request->Finish();
                m_done.notify_all();
                continue;
            }
            m_current = request.get();
            m_client->ResetCancel();
        }
        try {
            if (m_options.beforeJob)
                m_options.beforeJob(*m_client);
            request->job(*m_client);
            if (m_options.afterJob)
                m_options.afterJob(*m_client);
        } catch (const CSoapException &e) {
            request->error = e;
        } catch (...) {
            request->otherFailure = true;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_current = nullptr;
            request->Finish();
        }
        m_done.notify_all();
    }
}

void SoapThread::Cancel() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const std::shared_ptr<Request> &r : m_queue)
        r->cancelled = true;
    if (m_current) {
        m_current->cancelled = true;
        m_client->Cancel();
    }
}

bool SoapThread::PostAndWait(const std::shared_ptr<Request> &request, ISoapProgress &progress) {
    using Clock = std::chrono::steady_clock;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        request->waiting = &progress;
        m_queue.push_back(request);
    }
    m_wake.notify_all();
    bool cancelled = false;
    Clock::time_point cancelledAt, lastPump = Clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_done.wait_for(hold, kPumpInterval, [&] { return request->done; });
            bool giveUp = cancelled && m_options.cancelGrace && Clock::now() - cancelledAt >= *m_options.cancelGrace;
            if (request->done || giveUp) {
                request->waiting = nullptr; // the progress object may go once we return
                // After a give-up the worker finishes on its own; the request is shared.
                return cancelled;
            }
        }
        Clock::time_point before = Clock::now();
        m_longestStall = std::max(m_longestStall, std::chrono::duration_cast<std::chrono::microseconds>(before - lastPump));
        bool go = progress.ContinueWait();
        lastPump = Clock::now();
        if (!go && !cancelled) {
            cancelled = true;
            cancelledAt = Clock::now();
            std::lock_guard<std::mutex> hold(m_lock);
            request->cancelled = true;
            if (m_current == request.get())
                m_client->Cancel();
        }
    }
}

void SoapThread::Call(int type, const Job &job, ISoapProgress &progress, ISoapLogin *login) {
    if (!m_running)
        throw CSoapException(kSoapThreadNotStarted, {}, "the web-service thread did not start");
    m_longestStall = std::chrono::microseconds(0);
    progress.SetStatus(type);
    bool triedLogin = false;
    for (;;) {
        auto request = std::make_shared<Request>();
        request->job = job;
        if (PostAndWait(request, progress))
            throw CSoapException(kSoapCancelled);
        if (request->otherFailure)
            throw CSoapException(0, {}, "the web-service call failed");
        if (!request->error)
            return;
        if (request->error->code == kSoapCancelled || request->error->code == kSoapShuttingDown)
            throw *request->error;
        if (!login || !request->error->IsInvalidSession())
            throw *request->error;
        // Signed out at the service: once silently with the credentials in memory, then by
        // asking the user.
        SoapCredentials credentials = login->Current();
        if (triedLogin || credentials.user.empty() || credentials.password.empty()) {
            if (!login->Ask(credentials))
                throw CSoapException(kSoapLoginCancelled);
        }
        triedLogin = true;
        Call(kCallSignIn, [login, credentials](SoapClient &client) { login->SignIn(client, credentials); }, progress,
             nullptr);
        progress.SetStatus(type);
    }
}

} // namespace penroost
