// SoapThread.h: the one SOAP thread of the add-in. Every web-service call runs there, one at
// a time in the order posted, while the calling (user-interface) thread waits: it keeps
// pumping its messages through an ISoapProgress, never blocks on the network, and collects
// the result or the CSoapException.
//
// Contract: Call, Cancel and the destructor are for the one calling thread. A cancel ends
// the exchange under way (connect included) and returns 10000 once the worker has answered.
// A thread that did not start fails every call with kSoapThreadNotStarted; the destructor
// cancels the call under way and joins the thread (it is never killed).
#pragma once

#include "SoapClient.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace penroost {

// Call types: what the progress window says and whether the endpoint is checked first.
enum SoapCallType : int {
    kCallErrorReply = 2,
    kCallApplicationUrl = 4,
    kCallSignIn = 5,
    kCallIsSessionUserActive = 6,
    kCallHelpUrl = 7,
    kCallGetOutputStyles = 8,
    kCallFormatBibliography = 9,
    kCallSearchLibrary = 10,
    kCallExportTravelingLibrary = 11,
};

// The progress text of a call type ("Searching..."), empty for a type without one.
std::string SoapStatusText(int type);
// Whether the endpoint is found from the service description before a call of this type.
bool SoapCallChecksEndpoint(int type);

// What the waiting thread does meanwhile.
class ISoapProgress {
public:
    virtual ~ISoapProgress() = default;
    virtual void SetStatus(int type) = 0;
    // Pumps the waiting thread's messages (it may sleep until some work arrives); false
    // once the user cancelled.
    virtual bool ContinueWait() = 0;
    // Called on the SOAP thread when the job has ended, so that a ContinueWait sleeping
    // until work arrives returns.
    virtual void Wake() {}
};

// ISoapProgress over the add-in's shared progress dialog: shown at once with its busy
// animation, the call type's text, Cancel through the dialog's message pump.
class CSoapProgress : public ISoapProgress {
public:
    CSoapProgress();
    ~CSoapProgress() override;
    CSoapProgress(const CSoapProgress &) = delete;
    CSoapProgress &operator=(const CSoapProgress &) = delete;
    void SetStatus(int type) override;
    // Sleeps in the window layer until a message, a timer (the busy bar's), input or the
    // worker's wake-up arrives, then pumps; so the dialog paints and Cancel is seen.
    bool ContinueWait() override;
    void Wake() override;
};

struct SoapCredentials {
    std::string user;     // the e-mail address (UTF-8)
    std::string password; // never logged
};

// The caller's side of signing in again when the service reports an invalid session.
class ISoapLogin {
public:
    virtual ~ISoapLogin() = default;
    // The credentials held in memory; the first invalid session of a call signs in with
    // them silently when both are present.
    virtual SoapCredentials Current() = 0;
    // Asks the user (the login dialog); false when cancelled (the call then throws 10001).
    // On true the implementation keeps the values (and remembers them when it should).
    virtual bool Ask(SoapCredentials &credentials) = 0;
    // Signs in on the SOAP thread with the given client; throws CSoapException.
    virtual void SignIn(SoapClient &client, const SoapCredentials &credentials) = 0;
};

struct SoapThreadOptions {
    SoapClientOptions client;
    std::chrono::milliseconds startTimeout{5000};
    // After a cancel the caller waits for the worker's answer (the cancel ends its network
    // exchange at once), so a job may use the caller's frame. With a grace set it returns
    // after that long even without an answer: every job must then own its data.
    std::optional<std::chrono::milliseconds> cancelGrace;
    // Around every job on the SOAP thread (the shared cookies' import and export). A
    // CSoapException from either fails the call.
    std::function<void(SoapClient &)> beforeJob, afterJob;
    // Runs first on the new thread (tests: a thread that never starts throws here).
    std::function<void()> onThreadStart;
};

class SoapThread {
public:
    using Job = std::function<void(SoapClient &)>;

    explicit SoapThread(SoapThreadOptions options = {});
    ~SoapThread();
    SoapThread(const SoapThread &) = delete;
    SoapThread &operator=(const SoapThread &) = delete;

    bool Running() const { return m_running; }

    // Runs job on the SOAP thread and waits through progress. An invalid-session fault
    // signs in through login (silently the first time, asking after that) and runs the job
    // again; without a login it is thrown. Throws CSoapException: 10000 cancelled, 10001
    // login cancelled, kSoapThreadNotStarted, or the job's own failure.
    void Call(int type, const Job &job, ISoapProgress &progress, ISoapLogin *login = nullptr);

    // Aborts the exchange under way; the waiting Call then ends with 10000.
    void Cancel();

    // The longest time one ContinueWait of the last Call waited for (the waiting thread's
    // longest stall between two pumps).
    std::chrono::microseconds LastLongestStall() const { return m_longestStall; }

private:
    struct Request;
    void Run();
    // Posts and waits; true when cancelled.
    bool PostAndWait(const std::shared_ptr<Request> &request, ISoapProgress &progress);

    SoapThreadOptions m_options;
    std::unique_ptr<SoapClient> m_client;
    std::thread m_thread;
    bool m_running = false;
    std::mutex m_lock;
    std::condition_variable m_wake; // the worker: work or stop
    std::condition_variable m_done; // the caller: started, or a request done
    std::deque<std::shared_ptr<Request>> m_queue;
    Request *m_current = nullptr; // the job the worker runs
    bool m_started = false;
    bool m_stop = false;
    std::chrono::microseconds m_longestStall{0};
};

} // namespace penroost
