/*
 * Spreads background work on a document over many short runs. Tasks share one contract: Run
 * returns true for a change and clears `more` when it has no further use for the slice. RunOnce
 * repeats the front task until either happens or the time is up, and rotates the queue unless
 * there was a change. Each scanning task remembers its place between calls.
 */
#include "ReformattingTasks.h"

#include <chrono>

namespace penroost {

// The 32-bit count wraps after about 49.7 days, so ticks must be compared by their difference, as
// RunOnce does.
uint32_t SteadyTicks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The cursor can stay: the Run that takes the new snapshot clears it.
void CScanChangesTask::ResetSnapshot() {
    m_snapshot.clear();
    m_snapshotTaken = false;
}

bool CScanChangesTask::Run(IReformattingDocument &document, bool &more) {
    if (!document.IsScanChangesActive()) {
        more = false;
        return false;
    }
    if (!m_snapshotTaken) {
        m_snapshot.clear();
        for (auto f = document.NextCitationField(std::nullopt); f; f = document.NextCitationField(f))
            m_snapshot.push_back(document.FieldText(*f));
        m_snapshotTaken = true;
        m_cursor.reset();
        m_index = -1;
        more = false;
        return false;
    }
    // A vanished cursor field sends the walk back to index 0. With A, B, C in the snapshot and A
    // deleted, B is then compared with A and reported.
    const bool restart = !m_cursor || !document.FieldValid(*m_cursor);
    if (restart) {
        m_cursor = document.NextCitationField(std::nullopt);
        m_index = m_cursor ? 0 : -1;
        if (!m_cursor) {
            more = false;
            return !m_snapshot.empty(); // every citation was deleted
        }
    } else {
        m_cursor = document.NextCitationField(m_cursor);
        m_index = m_cursor ? m_index + 1 : -1;
    }
    if (!m_cursor) {
        // Past the last field: the next call starts again at the first.
        more = false;
        return false;
    }
    const size_t index = static_cast<size_t>(m_index);
    // An index past the snapshot means a field was added. A match leaves `more` set, so the queue
    // compares the next field in the same slice.
    if (index < m_snapshot.size() && document.FieldText(*m_cursor) == m_snapshot[index])
        return false;
    // The snapshot keeps the old text, so the same difference is reported again until
    // ResetSnapshot.
    m_cursor.reset();
    m_index = -1;
    return true;
}

bool CSmartTagTask::Run(IReformattingDocument &document, bool &more) {
    if (!document.IsScanUnformattedActive()) {
        more = false;
        return false;
    }
    const size_t count = document.SmartTagCount();
    if (count == 0) {
        more = false;
        return false;
    }
    // Tags count from 1, and 0 means none visited yet. With three tags the visits go 1, 2, 3, 1;
    // an index left too high by a shrunken list also returns to 1.
    m_index = m_index + 1 > count ? 1 : m_index + 1;
    if (document.SmartTagName(m_index) != kCitationSmartTagType)
        return false;
    if (document.ResolveSmartTag(m_index))
        return true;
    more = false;
    return false;
}

bool CTempCitationTask::Run(IReformattingDocument &document, bool &more) {
    // One look per step: what was not resolved now waits for the user's next pause.
    more = false;
    if (!document.IsScanUnformattedActive())
        return false;
    return document.ResolveTempCitationsNearSelection();
}

void ReformattingQueue::Fill(bool withSmartTags) {
    auto scan = std::make_unique<CScanChangesTask>();
    m_scanChanges = scan.get();
    m_tasks.push_back(std::move(scan));
    if (withSmartTags)
        m_tasks.push_back(std::make_unique<CSmartTagTask>());
    else
        m_tasks.push_back(std::make_unique<CTempCitationTask>());
}

ReformattingRun ReformattingQueue::RunOnce(IReformattingDocument &document) {
    ReformattingRun run;
    if (m_tasks.empty())
        return run;
    IReformattingTask &task = *m_tasks.front();
    // The sum may wrap: a start at 0xFFFFFFF0 gives the deadline 0x22, and the signed difference
    // below stays negative until the clock gets there.
    const uint32_t deadline = m_clock() + kSliceMs;
    for (;;) {
        if (task.Run(document, run.more)) {
            run.changed = true;
            run.more = true;
            return run;
        }
        // Wrap-safe: the slice is over once the clock has passed the deadline.
        if (!run.more || static_cast<int32_t>(m_clock() - deadline) >= 0)
            break;
    }
    if (m_tasks.size() > 1) {
        m_tasks.push_back(std::move(m_tasks.front()));
        m_tasks.pop_front();
    }
    return run;
}

} // namespace penroost
