// Scheduling of search and test requests on associations.
#include "WebAssocManager.h"

#include "WebMessages.h"
#include "WebObjectModel.h"
#include "WebThread.h"

#include <algorithm>
#include <new>

namespace ZMoravel {

// Distributes host requests over a limited set of worker threads, each tied to one association.
// Search and Test queue requests, and Schedule pairs them with an idle or new association from
// FindOrCreate. The workers' messages then drive the rest: OnReady starts a search, OnSearchDone
// removes its request and schedules again, and OnWorkerEnded joins the thread and frees its slot.
// The queue, the association list and m_limitReached are used without a lock here, so calls and
// message handling must stay on one thread.
intptr_t CAssocManager::OnControlMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto *association = reinterpret_cast<CAssociation *>(lParam);
    switch (message) {
    case WebMsg::Ready:
        OnReady(association);
        break;
    case WebMsg::SearchDone:
        OnSearchDone(wParam == 1, association);
        break;
    case WebMsg::WorkerEnded:
        OnWorkerEnded(association);
        break;
    default:
        break;
    }
    return 0;
}

CAssocManager::CAssocManager(WindowHandle messageWindow)
    : m_messageWindow(messageWindow), m_control(std::make_unique<CControlWnd>(this)) {}

CAssocManager::~CAssocManager() {
    m_control.reset(); // drops what the workers posted and will post
    // All workers are told to quit before the first Join, so they wind down side by side instead
    // of one after another.
    for (auto &a : m_associations) {
        a->worker->DetachMessageWindow();
        a->worker->Quit();
    }
    for (auto &a : m_associations) {
        a->worker->Join();
        a->worker->Release();
    }
}

void CAssocManager::SendToMessageWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (m_messageWindow != 0 && IsWindowAlive(m_messageWindow))
        SendWindowMessage(m_messageWindow, message, wParam, lParam);
}

// ---- requests ----

int CAssocManager::Search(const CDatabaseArray &databases) {
    // Collects each owner once, in order of first appearance; databases without an owner or in
    // another record format are left out.
    std::vector<CHost *> hosts;
    for (CDatabaseRec *db : databases)
        if (db->recordFormat == kUSMARC && db->owner &&
            std::find(hosts.begin(), hosts.end(), db->owner) == hosts.end())
            hosts.push_back(db->owner);
    for (CHost *host : hosts) {
        CDatabaseArray mine;
        for (CDatabaseRec *db : databases)
            if (db->owner == host && db->recordFormat == kUSMARC &&
                std::find(mine.begin(), mine.end(), db) == mine.end())
                mine.push_back(db);
        // Three databases of an ordinary host become one request; with searchOneAtATime they
        // become three, which can be scheduled separately.
        if (!host->searchOneAtATime) {
            auto r = std::make_unique<CAssocRequest>();
            r->host = host;
            r->databases = mine;
            m_requests.push_back(std::move(r));
        } else {
            for (CDatabaseRec *db : mine) {
                auto r = std::make_unique<CAssocRequest>();
                r->host = host;
                r->databases = {db};
                m_requests.push_back(std::move(r));
            }
        }
    }
    Schedule();
    return PendingCount();
}

// Only queues, so that TestAll can add all its hosts before a single Schedule.
void CAssocManager::QueueTest(CHost *host) {
    auto r = std::make_unique<CAssocRequest>();
    r->kind = 1;
    r->host = host;
    m_requests.push_back(std::move(r));
}

int CAssocManager::Test(CHost *host) {
    QueueTest(host);
    Schedule();
    return PendingCount();
}

int CAssocManager::TestAll(const CHostArray &hosts) {
    for (CHost *host : hosts.hosts)
        QueueTest(host);
    Schedule();
    return PendingCount();
}

int CAssocManager::Stop(bool onlyUnused) {
    for (auto &a : m_associations)
        if (!onlyUnused || !InUse(a.get()))
            a->worker->Quit();
    // Quitting is only requested here; an association leaves the list in OnWorkerEnded, so the
    // count still includes those told to quit.
    return AssociationCount();
}

void CAssocManager::SuspendAll() {
    for (auto &a : m_associations)
        a->worker->Suspend();
}

void CAssocManager::ResumeSuspended() {
    for (auto &a : m_associations)
        a->worker->ResumeThread();
}

// Requests in state 0 have not started and are dropped at once; the others stay until their worker
// reports back. After a removal the next request has moved into the same index, so it is not
// advanced.
void CAssocManager::FinishAll() {
    for (size_t i = 0; i < m_requests.size();) {
        CAssocRequest *r = m_requests[i].get();
        if (r->state != 0) {
            if (r->association)
                r->association->worker->FinishAfterStep();
            ++i;
        } else {
            RemoveRequest(i);
        }
    }
}

int CAssocManager::PauseAll() {
    return SetPaused(true);
}

int CAssocManager::ResumeAll() {
    return SetPaused(false);
}

// Pauses or resumes every request not in that state already; returns how many running
// workers were told.
int CAssocManager::SetPaused(bool pause) {
    int told = 0;
    for (auto &r : m_requests) {
        if ((r->state == 2) == pause)
            continue;
        r->state = pause ? 2 : 1;
        // Test requests change state too, but their workers are not told and do not count in the
        // result.
        if (r->kind == 0 && r->association) {
            if (pause)
                r->association->worker->Pause();
            else
                r->association->worker->Resume();
            ++told;
        }
    }
    return told;
}

// The empty case is tested separately because all_of is true for an empty range.
bool CAssocManager::AllPaused() const {
    return !m_requests.empty() &&
           std::all_of(m_requests.begin(), m_requests.end(), [](const auto &r) { return r->state == 2; });
}

void CAssocManager::RemoveRequest(size_t index) {
    m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the last request announces the end of all work with a first argument of 0;
    // OnSearchDone sends the same message with 1 for one association.
    if (m_requests.empty())
        SendToMessageWindow(WebMsg::SearchDone, 0, 0);
}

// ---- associations ----

bool CAssocManager::InUse(const CAssociation *a) const {
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [a](const auto &r) { return r->association == a; });
}

bool CAssocManager::Known(const CAssociation *a) const {
    // Compares addresses without dereferencing, so a late message carrying the pointer of an
    // association already deleted can be recognised and ignored.
    return std::any_of(m_associations.begin(), m_associations.end(),
                       [a](const auto &p) { return p.get() == a; });
}

CAssocRequest *CAssocManager::RequestOf(const CAssociation *a) {
    for (auto &r : m_requests)
        if (r->association == a)
            return r.get();
    return nullptr;
}

// Prefers an idle association of the host and creates one only when none exists. Null means either
// that the host has kMaxPerHost busy ones, or that the total limit is reached; only the latter
// sets m_limitReached, which is how Schedule tells them apart.
CAssociation *CAssocManager::FindOrCreate(CHost *host, bool test) {
    CAssociation *unused = nullptr;
    int ofHost = 0;
    for (auto &a : m_associations) {
        if (a->host != host)
            continue;
        ++ofHost;
        if (!InUse(a.get()))
            unused = a.get();
    }
    if (unused)
        return unused;
    if (ofHost >= kMaxPerHost)
        return nullptr;
    if (AssociationCount() < kMaxAssociations) {
        auto a = std::make_unique<CAssociation>();
        a->host = host;
        auto *hostWrapper = new CBaseObject<ZHost>(host);
        auto *worker = new CBaseObject<CWebThread>(hostWrapper, host, m_messageWindow, m_control->Handle(),
                                                   a.get(), test);
        // This reference belongs to the association and is given back in OnWorkerEnded or the
        // destructor, or right below if the thread does not start.
        worker->AddRef();
        if (!worker->Start()) {
            worker->Release();
            throw std::bad_alloc();
        }
        a->worker = worker;
        // Moving the unique_ptr leaves the association's address unchanged, so the pointer given
        // to the worker still matches in Known.
        m_associations.push_back(std::move(a));
        return m_associations.back().get();
    }
    m_limitReached = true;
    // Idle workers of other hosts are asked to quit to make room; the waiting request gets its
    // turn once OnWorkerEnded runs.
    for (auto &a : m_associations)
        if (!InUse(a.get()))
            a->worker->Quit();
    return nullptr;
}

void CAssocManager::Schedule() {
    for (size_t i = 0; i < m_requests.size(); ++i) {
        CAssocRequest *r = m_requests[i].get();
        if (r->association)
            continue;
        CAssociation *a = FindOrCreate(r->host, r->kind == 1);
        if (a) {
            r->association = a;
            if (r->kind == 1)
                r->state = 1;
            else
                a->worker->NotifyReady();
        } else if (m_limitReached) {
            // Ends this pass; OnWorkerEnded clears the flag and schedules again. A host that is
            // merely at its own limit does not stop requests of other hosts.
            break;
        }
    }
}

// ---- control-window messages ----

void CAssocManager::OnReady(CAssociation *association) {
    if (!Known(association))
        return;
    // The request may have been removed since it was assigned, for instance by FinishAll; the
    // worker then stays idle.
    CAssocRequest *r = RequestOf(association);
    if (!r || r->kind == 1 || r->databases.empty())
        return;
    auto *db = new CBaseObject<ZDatabase>(r->databases.front());
    // Holds the wrapper across StartSearch; the Release below gives up only this method's
    // reference.
    db->AddRef();
    if (association->worker->StartSearch(db))
        r->state = 1;
    db->Release();
}

void CAssocManager::OnSearchDone(bool ending, CAssociation *association) {
    // Sent before the Known check, so the window is told even if the association is no longer in
    // the list.
    if (ending)
        SendToMessageWindow(WebMsg::SearchDone, 1, reinterpret_cast<intptr_t>(association));
    if (!Known(association))
        return;
    for (size_t i = 0; i < m_requests.size(); ++i)
        if (m_requests[i]->association == association) {
            RemoveRequest(i);
            // One match is enough, since FindOrCreate hands out only associations that no request
            // uses.
            break;
        }
    // While the total limit holds requests back, a worker that has finished gives up its slot
    // instead of staying idle.
    if (m_limitReached)
        association->worker->Quit();
    Schedule();
}

void CAssocManager::OnWorkerEnded(CAssociation *association) {
    if (!Known(association))
        return;
    CHost *host = association->host;
    int ofHost = 0;
    for (auto &a : m_associations)
        if (a->host == host)
            ++ofHost;
    // The ending association is still in the list, so a count of 1 means it was the host's last;
    // the host's remaining requests are then dropped.
    if (ofHost == 1) {
        for (size_t i = 0; i < m_requests.size();) {
            if (m_requests[i]->host == host)
                RemoveRequest(i);
            else
                ++i;
        }
    }
    auto it = std::find_if(m_associations.begin(), m_associations.end(),
                           [association](const auto &p) { return p.get() == association; });
    // Taken out of the list but kept alive until after Join, because the worker was given a plain
    // pointer to it.
    std::unique_ptr<CAssociation> gone = std::move(*it);
    m_associations.erase(it);
    gone->worker->Join();
    gone->worker->Release();
    gone.reset();
    m_limitReached = false;
    Schedule();
    // Tested after Schedule, which may have created new associations for waiting requests.
    if (m_associations.empty())
        SendToMessageWindow(WebMsg::WorkerEnded, 0, 0);
}

} // namespace ZMoravel
