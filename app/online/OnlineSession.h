// COnLineSession: what every online search session shares, whatever the remote
// library: the status window and the session logs, the received-buffer queue, the
// import engine with its capture filters, the search database's write bracket while
// records are imported, and the course of a search (prepare, run, choose the range,
// import, finish) as the retrieval window drives it.
//
// A kind of session (Z39.50, web) supplies the library side: its query, its search, its
// filters and when its search has ended. Received texts are queued with QueueBuffer and
// imported by ProcessReceived; FinishImport imports whatever is still queued before it
// ends the import, so nothing that arrived is dropped.
//
// Ownership: the retrieval document owns the session; the session owns its windows,
// logs, filters and engine, and borrows the search database and the frame.
// User-interface thread only.
#pragma once

#include "COnLineService.h"
#include "StatusMessageLog.h"
#include "database/model/TDBMBracket.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCapParse;
class CCapService;
class CFrameWnd;

namespace online {

// The settings value of the chosen database at `index` ("_v0910_Host/Database%d").
std::string ChosenDatabaseValue(int index);
// The hosts caption of the retrieval window: "Hosts:  " and, for each chosen database
// (host name, description) in order, the host's name once per run of its databases.
std::string HostsCaption(const std::vector<std::pair<std::string, std::string>> &databases);

class COLSDialog;
class CInetStatusLogDlg;

class COnLineSession : public COnLineService {
public:
    explicit COnLineSession(CFrameWnd *frame);
    ~COnLineSession() override;

    // ---- the retrieval window's operations ----
    // Prepares a search into `db`: the status window, the filters and the logs.
    bool AttachDatabase(TDBMDataBase *db) override;
    bool RunSearch() override;
    bool IsNotBusy() const override { return !IsBusy() && IsNotImporting(); }
    bool IsSearching() const override { return m_searching; }
    int GetTargetDatabaseId() const override;
    bool HasSessionLog() const override { return m_logDialog != nullptr; }
    void ShowSessionLog() override;

    // ---- the course of a search ----
    virtual std::string GetTitle() const = 0;
    virtual bool StartSearch() = 0;
    virtual int GetHitCount() = 0;
    // The range dialog, unless the settings fix the number of records shown.
    virtual bool ChooseRange(int &first, int &last);
    virtual bool BeginImport();
    // Imports the queued buffers; the status window's timer calls it every second.
    virtual void ProcessReceived();
    virtual bool EndSearch() = 0;
    virtual bool IsIdle() const { return !IsBusy(); }
    bool IsNotImporting() const { return !m_importing; }
    virtual bool IsBusy() const { return m_busy; }
    // Read by the remote library's workers too.
    bool IsCancelled() const { return m_cancelled.load(); }
    virtual int GetRangeCount() const = 0;
    virtual int GetFoundCount() const { return 0; }
    // Asks whether to cancel a running search; true when it is (or was) cancelled.
    virtual bool ConfirmCancel();
    int GetImportedCount() const;
    void ReportNoDocuments();
    void ShowMessageAndEnd(const std::string &text);
    // Shows a line in the status window's communication text.
    void SetStatusText(const std::string &line);

    // Runs the remote library's waiting messages (waiting up to timeoutMs for the first)
    // and imports what arrived; while a search runs a short timer calls it. Nothing
    // happens inside a library call.
    void PumpLibrary(int timeoutMs);

    const std::string &GetCurrentHost() const { return m_currentHost; }
    CStatusMessageLog &GetStatusLog() { return m_statusLog; }
    CStatusMessageLog &GetRecordLog() { return m_recordLog; }
    COLSDialog *GetStatusWindow() const { return m_status.get(); }
    TDBMDataBase *GetSearchDatabase() const { return m_database; }
    size_t QueuedCount() const { return m_queue.size(); }

protected:
    // Loads the filters the chosen databases name; false (after saying why) when one is
    // missing.
    virtual bool PrepareImport() = 0;
    // Deletes the filters and the engine.
    virtual void ReleaseImport();
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    // Stops and resumes what feeds the queue while the cancel question is open.
    virtual void SuspendActivity();
    virtual void ResumeActivity();

    // Makes an engine that imports into the search database through the status window.
    void MakeEngine();
    // Loads the filter file `path` under `name` (the first loaded becomes the first
    // filter); true when it is loaded (or was already).
    bool LoadFilter(const std::string &name, const std::string &path);
    CCapService *FindFilter(const std::string &name) const;
    CCapService *GetFirstFilter() const { return m_firstFilter; }
    // Starts the engine with `filter`; 0 or the engine's status.
    int StartEngine(CCapService *filter, int64_t expected);
    // After the engine started: the engine's options, the write bracket, the timer.
    void OpenImport();
    void QueueBuffer(std::string text);
    // Imports one buffer whose first line names its filter from byte m_formatAt on; the
    // number of references stored.
    int ImportBuffer(const std::string &text);
    // Imports every queued buffer, in order.
    void DrainQueue();
    // Ends the import: queued buffers imported, the engine ended, the write bracket
    // closed, the filters released; unless `quiet`, the frame is told the search ended.
    void FinishImport(bool quiet);
    // Tells the retrieval frame that the search into the search database ended.
    void NotifySearchEnded();
    // Brings the reference list to the top the first time a buffer is queued.
    void NotifyFirstResults();
    // Runs the remote library's waiting messages, waiting up to timeoutMs for the first.
    virtual void RunLibraryMessages(int timeoutMs) = 0;
    // After the library was told to stop its associations: runs its messages while
    // `running` says they still run, for 10 seconds at the most.
    void WaitForAssociations(const std::function<bool()> &running);
    // Loads the filter a chosen database names unless it is loaded; false (after saying
    // which database needs it) when it cannot be loaded, the filters being released.
    bool LoadDatabaseFilter(const std::string &format, const std::string &path, const std::string &host,
                            const std::string &database);
    void StartPumpTimer();
    void StopPumpTimer();

    CFrameWnd *m_frame;
    TDBMDataBase *m_database = nullptr;
    std::unique_ptr<COLSDialog> m_status;
    std::unique_ptr<CInetStatusLogDlg> m_logDialog;
    CStatusMessageLog m_statusLog;
    CStatusMessageLog m_recordLog;
    std::deque<std::string> m_queue;
    std::unique_ptr<CCapParse> m_engine;
    std::map<std::string, std::unique_ptr<CCapService>> m_filters;
    CCapService *m_firstFilter = nullptr;
    std::unique_ptr<TDBMWriteBracket> m_write;
    std::string m_currentHost;
    bool m_firstBatch = true;
    bool m_importing = false;
    bool m_searching = false;
    bool m_inImport = false;
    bool m_inProcess = false;
    bool m_pumpTimer = false;
    bool m_busy = false;
    bool m_inLibraryCall = false;
    std::atomic<bool> m_cancelled{false};
    // Where the filter's name begins in a buffer's first line.
    size_t m_formatAt = 15;
};

// Declares, in the protected part of a session over a search library, the hooks such a
// session implements: filters, the library's messages, the pause while cancel is asked.
#define VL_DECLARE_LIBRARY_SESSION()                                                                         \
    bool PrepareImport() override;                                                                           \
    void RunLibraryMessages(int timeoutMs) override;                                                         \
    void SuspendActivity() override;                                                                         \
    void ResumeActivity() override;

// A search library's event sink that hands each event to its session until the session,
// ending before the library has let go of the sink, detaches it.
template <class Sink, class Session> class CSessionSink : public Sink {
public:
    explicit CSessionSink(Session *session) : m_session(session) {}
    void Detach() { m_session = nullptr; }

protected:
    // Hands one event to the session while it is attached.
    template <class... Params, class... Args> void Tell(void (Session::*event)(Params...), Args &&...args) {
        if (m_session)
            (m_session->*event)(std::forward<Args>(args)...);
    }

    Session *m_session;
};

} // namespace online
