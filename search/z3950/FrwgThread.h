// CFrwgThread: one Z39.50 association on a worker thread of its own. It connects,
// initialises (asking for a login through the caller window when needed), then waits
// for searches; for each it searches, presents the records in batches and hands each
// to the caller window; after five idle minutes, or when told to, it closes and ends.
// It never calls the caller: it sends or posts window messages (see FrwgMessages.h).
#pragma once

#include "ApduExchange.h"
#include "FrwgMessages.h"
#include "SmartBuf.h"
#include "SocketLink.h"

#include <atomic>
#include <string>
#include <thread>

class CFrwgThread : public IFrwgThread {
public:
    CFrwgThread(IFarrowgate::IHost *host, uint32_t callerWindow, uint32_t controlWindow, void *association,
                bool testOnly);
    ~CFrwgThread() override;

    int32_t Search(IFarrowgate::IDatabase *database, IFarrowgate::IQuery *query) override;
    void Pause() override;
    void Resume() override {
        m_request = 3;
        Wake();
    }
    void Cancel() override {
        m_cancel = 1;
        Wake();
    }
    void Quit() override {
        m_quit = 1;
        Wake();
    }
    int32_t RequestSearch() override;
    void Join() override;
    const InitInfo &GetInitInfo() const override { return m_initInfo; }

    bool StartThread();
    void Run();

    // Idle time-out in seconds (300); tests shorten it.
    static std::atomic<int32_t> s_idleSeconds;

private:
    void Status(int id, ...);
    void Error(const std::string &text);
    void Send(uint32_t message, const std::string &text);
    void StepConnect();
    void StepInitialise();
    void StepReadInit();
    void StepIdle();
    void SendSearch();
    // Sends `request` and moves to `nextState`; a failed send shows `failure` and quits.
    void SendRequest(CApduRequest &request, int32_t nextState, int failure);
    // Whether the host lacks the option (of its Init answer): then `refusal` is shown and the
    // search ends.
    bool Refuses(int option, int refusal);
    // Receives the host's answer of kind `which` to the request just sent. Without an answer
    // (`failure` shown unless cancelled) or with another kind, the search stops and it is false.
    bool ReceiveAnswer(CApduResponse &resp, int which, int failure);
    void StepReadSearch();
    void SendPresent();
    void StepReadPresent();
    void FinishSearch();
    void Close();
    void HandleRecordsPart(Z_Records *records);
    void DeliverRecords(Z_NamePlusRecordList *list);
    void ReportDiagnostic(Z_DiagRec *diag);
    void ReportDefaultDiagnostic(Z_DefaultDiagFormat *d);
    bool WaitQuietly(int milliseconds); // true when the connection became readable
    void Wake();                        // ends a quiet wait of the worker at once
    void DrainWake();
    void HandOver(int32_t syntax, const char *bytes, uint32_t length);

    uint32_t m_callerWindow;
    uint32_t m_controlWindow;
    void *m_association;
    CBasePtr<IFarrowgate::IQuery> m_query;
    CBasePtr<IFarrowgate::IHost> m_host;
    CBasePtr<IFarrowgate::IDatabase> m_database;
    std::atomic<int32_t> m_state{0};
    std::atomic<int32_t> m_request{0};
    std::atomic<int32_t> m_quit{0};
    std::atomic<int32_t> m_cancel{0};
    std::atomic<int32_t> m_searchWanted{0};
    int32_t m_testOnly;
    CSocketLink m_link;
    int32_t m_initialised = 0;
    InitInfo m_initInfo;
    std::atomic<int32_t> m_hits{0};
    std::atomic<int32_t> m_next{0};
    int32_t m_batch = 10;
    int32_t m_returned = 0;
    int32_t m_delivered = 0;  // records handed to the caller, readable
    int32_t m_unreadable = 0; // records the host sent that cannot be read (cut short, unknown kind)
    bool m_retry = false;
    CountdownTimer m_idleTimer;
    CountdownTimer m_keepAlive;
    CApduExchange m_exchange;
    std::thread m_thread;
    int m_wake[2] = {-1, -1}; // self-pipe: the caller's thread wakes the worker's waits
};
