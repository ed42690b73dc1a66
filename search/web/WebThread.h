// CWebThread: the worker of one association. It connects to its host, logs in when
// the host needs it, asks the service for the number of hits and the record ids,
// then idles; each StartSearch makes it fetch and convert the chosen records in
// batches and queue each batch as a capture text buffer in the caller's list.
// It reports to the caller's thread only through the message window (sent
// messages) and to the manager through the control window (posted messages).
//
// Thread: IWebThread operations are called on the caller's thread and only set
// flags (atomics) that the worker reads at its next step. The worker keeps all
// per-search state (record ids, last record) to itself.
#pragma once

#include "IBase.h"
#include "VlHiddenWindow.h"
#include "WebServiceRequest.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace IWeb {
class IHost;
class IDatabase;
} // namespace IWeb
class CTamsellInternet;

namespace ZMoravel {

class CHost;
struct CAssociation;

class IWebThread : public IBase {
public:
    virtual int32_t StartSearch(IWeb::IDatabase *database) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Suspend() = 0;
    virtual void ResumeThread() = 0;
    virtual void FinishAfterStep() = 0;
    virtual void Quit() = 0;
    virtual int32_t NotifyReady() = 0;
};

// Worker states and commands.
enum WebState : int32_t { kConnect = 0, kOpen = 2, kSearch, kIdle, kRetrieve, kToIdle, kClosing };
enum WebCommand : int32_t { kNoCommand = 0, kSearchRequested = 1, kPaused = 2, kRetrieving = 3 };

// Seconds on the C run time's clock; started when the start time is not 0.
class CSearchTimer {
public:
    explicit CSearchTimer(int64_t periodSeconds) : m_period(periodSeconds) {}
    bool IsStarted() const { return m_start != 0; }
    void Restart() { m_start = static_cast<int64_t>(std::time(nullptr)); }
    void Stop() { m_start = 0; }
    bool Expired() const {
        if (!IsStarted())
            return m_period <= 0;
        return static_cast<int64_t>(std::time(nullptr)) - m_start >= m_period;
    }

private:
    int64_t m_start = 0;
    int64_t m_period;
};

class CWebThread : public IWebThread {
public:
    static constexpr int64_t kIdleSeconds = 180;

    // Made on the caller's thread; takes a reference to the host wrapper.
    CWebThread(IWeb::IHost *host, CHost *record, WindowHandle messageWindow, WindowHandle controlWindow,
               CAssociation *association, bool test);
    ~CWebThread() override; // releases the host and database references (caller's thread)

    // Starts the operating-system thread; false when it cannot be started.
    bool Start();
    // Waits until the thread has ended. Runs the calling thread's window messages
    // meanwhile, so that a worker blocked in a sent message can finish.
    void Join();
    bool Ended() const { return m_ended.load(); }
    // Stops any further message to the message window (used when the manager goes).
    void DetachMessageWindow() { m_msgWnd.store(0); }

    int32_t StartSearch(IWeb::IDatabase *database) override;
    void Pause() override;
    void Resume() override;
    void Suspend() override;
    void ResumeThread() override;
    void FinishAfterStep() override { m_finish.store(true); }
    void Quit() override;
    int32_t NotifyReady() override;

    int32_t State() const { return m_state.load(); }

private:
    void Run();
    void StepConnect();
    void StepOpen();
    void StepSearch();
    void StepIdle();
    bool StepRetrieve();
    bool SearchSequence();
    bool TestHost();
    void Finish();
    bool Cancelled();
    bool ReadText(class CHttpResponse *response, std::string &text);
    void SendStatus(const std::string &text, uint32_t message = 1132);
    void SignalRecord(int32_t value);
    void PostControl(uint32_t message, uintptr_t wParam);
    void Wake();
    void WaitForWork(int ms);

    // Given at creation.
    std::atomic<WindowHandle> m_msgWnd;
    WindowHandle m_ctlWnd;
    CAssociation *m_association;
    IWeb::IHost *m_host;
    CHost *m_record;
    bool m_test;
    // Copies of the host's settings taken on the caller's thread.
    std::string m_name;
    std::string m_address;
    int32_t m_port;
    bool m_userRequired, m_passwordRequired;
    std::string m_userName, m_password;

    // The current database (set on the caller's thread while the worker idles).
    std::mutex m_dbMu;
    IWeb::IDatabase *m_database = nullptr;
    std::string m_captureFormat;

    std::atomic<int32_t> m_state{kConnect};
    std::atomic<int32_t> m_command{kNoCommand};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_finish{false};
    std::atomic<bool> m_notifyReady{false};
    std::atomic<bool> m_suspended{false};
    std::atomic<bool> m_ended{false};
    std::mutex m_wakeMu;
    std::condition_variable m_wake;

    // The worker's own.
    std::unique_ptr<CTamsellInternet> m_internet;
    CRequestInformation *m_request = nullptr;
    CWebProxy *m_proxy = nullptr;
    int m_lastRecord = 0;
    WebSearchIds m_ids;
    CSearchTimer m_idleTimer{kIdleSeconds};
    std::thread m_thread;
};

// The request object stored with SetRequestInfo (library-wide).
CRequestInformation *SetRequestInfo(CRequestInformation *request);
CRequestInformation *GetRequestInfo();

} // namespace ZMoravel
