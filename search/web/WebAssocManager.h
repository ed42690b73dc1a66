// The association manager: turns the chosen databases into search requests, gives
// each request an association (a host and its worker thread), at most 8 per manager
// and 3 per host, starts requests as workers become ready and removes requests and
// associations as they finish. Its hidden control window receives the workers'
// progress; caller-facing events go to the message window (the sink's, or the
// Configure Hosts dialog's for host tests).
//
// Thread: the caller's thread only; the caller pumps window messages.
#pragma once

#include "ControlWindow.h"
#include "VlHiddenWindow.h"
#include "WebHostDefs.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace ZMoravel {

class CWebThread;
class CAssocManager;

struct CAssociation {
    // Written by a test worker when its host answered (1), read on the caller's thread.
    std::atomic<int32_t> testResult{0};
    std::array<uint8_t, 1084> serverInfo{};
    CHost *host = nullptr;
    CWebThread *worker = nullptr; // one reference held
};

struct CAssocRequest {
    int32_t kind = 0; // 0 search, 1 host test
    CHost *host = nullptr;
    CDatabaseArray databases;
    CAssociation *association = nullptr;
    int32_t reserved = 0;
    int32_t state = 0; // 0 waiting, 1 running, 2 paused
};

using CControlWnd = CControlWindow<CAssocManager>;

class CAssocManager {
public:
    static constexpr int kMaxAssociations = 8;
    static constexpr int kMaxPerHost = 3;

    explicit CAssocManager(WindowHandle messageWindow);
    // Tells every worker to quit and waits for them; nothing more reaches the windows.
    ~CAssocManager();

    int Search(const CDatabaseArray &databases);
    int Test(CHost *host);
    int TestAll(const CHostArray &hosts);
    int Stop(bool onlyUnused);
    void SuspendAll();
    void ResumeSuspended();
    void FinishAll();
    int PauseAll();
    int ResumeAll();
    bool AllPaused() const;
    int PendingCount() const { return static_cast<int>(m_requests.size()); }
    int AssociationCount() const { return static_cast<int>(m_associations.size()); }
    const std::vector<std::unique_ptr<CAssociation>> &Associations() const { return m_associations; }

    // Control-window messages, and the step of the window that hands them on.
    intptr_t OnControlMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnReady(CAssociation *association);
    void OnSearchDone(bool ending, CAssociation *association);
    void OnWorkerEnded(CAssociation *association);

private:
    void Schedule();
    int SetPaused(bool pause);
    void QueueTest(CHost *host);
    CAssociation *FindOrCreate(CHost *host, bool test);
    bool InUse(const CAssociation *a) const;
    bool Known(const CAssociation *a) const;
    CAssocRequest *RequestOf(const CAssociation *a);
    void RemoveRequest(size_t index);
    void SendToMessageWindow(uint32_t message, uintptr_t wParam, intptr_t lParam);

    std::vector<std::unique_ptr<CAssociation>> m_associations;
    WindowHandle m_messageWindow;
    std::unique_ptr<CControlWnd> m_control;
    std::vector<std::unique_ptr<CAssocRequest>> m_requests;
    bool m_limitReached = false;
};

} // namespace ZMoravel
