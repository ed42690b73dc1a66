// The association manager: turns one search of the caller into search jobs, runs them
// on associations (one worker each; at most 8 per manager and 3 per host), reuses idle
// associations, and reports to the caller's sink. Workers reach it only through two
// hidden windows on the caller's thread: the message window (forwards reports to the
// sink) and the control window (keeps the manager's books). Caller's thread only; the
// caller pumps with FrwgPumpMessages / PumpWindowMessages.
#pragma once

#include "ControlWindow.h"
#include "FrwgMessages.h"
#include "HostDefs.h"
#include "ObjectModel.h"
#include "VlHiddenWindow.h"

#include <memory>
#include <vector>

struct CAssociation {
    int32_t initialised = 0;
    InitInfo initInfo;
    CHost *host = nullptr;
    CBasePtr<IFrwgThread> worker;
};

struct CSearchJob {
    int32_t kind = 0; // 0 search, 1 host test
    std::vector<QueryItem> items;
    CHost *host = nullptr;
    CDatabaseArray databases;
    CAssociation *association = nullptr;
    int32_t recordType = 0;
    int32_t state = 0; // 0 not started, 1 running, 2 paused
    // A job's databases are searched one after the other on its association, each with a
    // search of its own, so that hits, records and statuses come per database.
    size_t current = 0;     // index of the database being searched
    bool cancelled = false; // no further database is searched
};

class CAssocManager;

using CControlWnd = CControlWindow<CAssocManager>;

// Forwards workers' reports to the caller's sink, on the caller's thread.
class CMessageWnd : public CHiddenWindow {
public:
    explicit CMessageWnd(IFarrowgate::IAssocSink *sink) : CHiddenWindow("FrwgMessageWnd"), m_sink(sink) {}
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    IFarrowgate::ILoginPrompt *m_loginPrompt = nullptr;

private:
    intptr_t OnLogin(LoginRequest *request);
    IFarrowgate::IAssocSink *m_sink;
};

class CAssocManager {
public:
    explicit CAssocManager(WindowHandle callerWindow);
    ~CAssocManager(); // frees the jobs; tells the workers to quit and waits for them

    int Search(IFarrowgate::IQuery *query, const CDatabaseArray &chosen);
    int AddTestJob(CHost *host);
    int AddTestJobs(const CHostArray &hosts);
    int QuitAll();
    void CancelAll();
    int PauseAll();
    bool IsAllPaused() const;
    int ResumeAll();
    int JobCount() const { return static_cast<int>(m_jobs.size()); }
    int AssociationCount() const { return static_cast<int>(m_associations.size()); }

    // Control-window messages, and the step of the window that hands them on.
    intptr_t OnControlMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnInitInfo(const InitInfo *info, CAssociation *association);
    void OnSearchReady(CAssociation *association);
    void OnJobDone(bool testFinished, CAssociation *association);
    void OnWorkerEnded(bool retry, CAssociation *association);

    static constexpr int kMaxAssociations = 8;
    static constexpr int kMaxPerHost = 3;

private:
    void StartWaitingJobs();
    int SetPaused(bool pause);
    void QueueTestJob(CHost *host);
    CAssociation *GetAssociation(CHost *host, bool test);
    bool InUse(const CAssociation *a) const;
    bool Known(const CAssociation *a) const;
    void QuitIdle();
    void RemoveJob(size_t index);
    CSearchJob *JobOf(const CAssociation *a);
    bool SearchCurrent(CSearchJob *job, CAssociation *a);

    std::vector<std::unique_ptr<CAssociation>> m_associations;
    WindowHandle m_callerWindow;
    std::unique_ptr<CControlWnd> m_control;
    std::vector<std::unique_ptr<CSearchJob>> m_jobs;
    int32_t m_limitReached = 0;
};

namespace ZFarrowgate {

class ZAssocManager : public IFarrowgate::IAssocManager {
public:
    ~ZAssocManager() override;
    int32_t Start(IFarrowgate::IAssocSink *sink) override;
    int32_t Search(IFarrowgate::IQuery *query, IFarrowgate::IDatabases *databases) override;
    int32_t QuitAll() override { return m_manager ? m_manager->QuitAll() : 0; }
    int32_t CancelAll() override;
    int32_t GetJobCount() override { return m_manager ? m_manager->JobCount() : 0; }
    int32_t GetAssociationCount() override { return m_manager ? m_manager->AssociationCount() : 0; }
    int32_t PauseAll() override { return m_manager ? m_manager->PauseAll() : 0; }
    int32_t IsAllPaused() override { return m_manager && m_manager->IsAllPaused(); }
    int32_t ResumeAll() override { return m_manager ? m_manager->ResumeAll() : 0; }
    void SetLoginPrompt(IFarrowgate::ILoginPrompt *prompt) override;
    int32_t AddTestJob(IFarrowgate::IHost *host) override;

private:
    std::unique_ptr<CMessageWnd> m_window;
    std::unique_ptr<CAssocManager> m_manager;
};

} // namespace ZFarrowgate
