// Walks of an index that see its queued additions (KfSetDeferredAdds) without adding them: a
// sorted view of the queue is merged into the walk of the tree, so that a lookup between two
// additions (the duplicate check of an import between two references) leaves the queue to join
// the index in one ordered pass later. A walk hands over what it would once the queue were
// added: a queued key the tree holds already is the tree's, and of a key queued twice the
// first; keys compare byte by byte, as the tree orders them.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "kf_internal.h"

namespace {

size_t Stride(const KfFileControl *index) {
    return size_t(index->hdr.keyLength) + 4;
}

// The queue's entries from byte `from` on as one run: in key order, the first queued of equal
// keys kept alone.
std::vector<uint8_t> SortedRun(const std::vector<uint8_t> &queue, size_t from, size_t k) {
    const size_t stride = k + 4;
    const uint8_t *base = queue.data() + from;
    std::vector<uint32_t> order((queue.size() - from) / stride);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::memcmp(base + a * stride, base + b * stride, k) < 0;
    });
    std::vector<uint8_t> run;
    run.reserve(order.size() * stride);
    for (uint32_t i : order) {
        const uint8_t *e = base + size_t(i) * stride;
        if (run.empty() || std::memcmp(run.data() + run.size() - stride, e, k) != 0)
            run.insert(run.end(), e, e + stride);
    }
    return run;
}

// Two runs as one; where both hold a key, the older run's entry stays.
std::vector<uint8_t> MergeRuns(const std::vector<uint8_t> &older, const std::vector<uint8_t> &newer,
                               size_t k) {
    const size_t stride = k + 4;
    std::vector<uint8_t> out;
    out.reserve(older.size() + newer.size());
    size_t i = 0, j = 0;
    while (i < older.size() && j < newer.size()) {
        const int d = std::memcmp(older.data() + i, newer.data() + j, k);
        if (d <= 0) {
            out.insert(out.end(), older.begin() + long(i), older.begin() + long(i + stride));
            i += stride;
            j += d == 0 ? stride : 0;
        } else {
            out.insert(out.end(), newer.begin() + long(j), newer.begin() + long(j + stride));
            j += stride;
        }
    }
    out.insert(out.end(), older.begin() + long(i), older.end());
    out.insert(out.end(), newer.begin() + long(j), newer.end());
    return out;
}

// Brings the view up to the whole queue: what was queued since it was last brought up becomes
// a run, and the newest two runs are merged while the newer is at least half the older, so the
// view keeps a logarithmic number of runs and each entry is merged a logarithmic number of
// times however the lookups and additions alternate.
void UpdateView(KfFileControl *index) {
    const size_t k = size_t(index->hdr.keyLength);
    if (index->queueViewed > index->pendingAdds.size())
        KfDropQueueView(index); // the queue was replaced under the view
    if (index->queueViewed == index->pendingAdds.size())
        return;
    auto &runs = index->queueRuns;
    runs.push_back(SortedRun(index->pendingAdds, index->queueViewed, k));
    index->queueViewed = index->pendingAdds.size();
    while (runs.size() >= 2 && runs[runs.size() - 2].size() <= 2 * runs.back().size()) {
        std::vector<uint8_t> merged = MergeRuns(runs[runs.size() - 2], runs.back(), k);
        runs.pop_back();
        runs.back() = std::move(merged);
    }
}

// The queued keys from a start key on, in key order, each once (from the oldest run that
// holds it).
class QueuedKeys {
public:
    QueuedKeys(const KfFileControl *index, const uint8_t *start)
        : fRuns(index->queueRuns), fK(size_t(index->hdr.keyLength)), fStride(Stride(index)) {
        fAt.reserve(fRuns.size());
        for (const std::vector<uint8_t> &run : fRuns) {
            size_t lo = 0, hi = run.size() / fStride;
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (std::memcmp(run.data() + mid * fStride, start, fK) < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            fAt.push_back(lo * fStride);
        }
        Pick();
    }
    bool Done() const { return fBest < 0; }
    const uint8_t *Key() const { return fRuns[size_t(fBest)].data() + fAt[size_t(fBest)]; }
    uint32_t Position() const { return KfGet32(Key() + fK); }
    // Past the current key, in every run that holds it.
    void Next() {
        const uint8_t *key = Key();
        for (size_t r = 0; r < fRuns.size(); ++r)
            if (r != size_t(fBest) && fAt[r] < fRuns[r].size() &&
                std::memcmp(fRuns[r].data() + fAt[r], key, fK) == 0)
                fAt[r] += fStride;
        fAt[size_t(fBest)] += fStride;
        Pick();
    }

private:
    // The run whose next key is smallest, the oldest of equal ones.
    void Pick() {
        fBest = -1;
        for (size_t r = 0; r < fRuns.size(); ++r) {
            if (fAt[r] >= fRuns[r].size())
                continue;
            if (fBest < 0 || std::memcmp(fRuns[r].data() + fAt[r], Key(), fK) < 0)
                fBest = int(r);
        }
    }

    const std::vector<std::vector<uint8_t>> &fRuns;
    size_t fK, fStride;
    std::vector<size_t> fAt; // each run's next entry, in bytes
    int fBest = -1;
};

struct MergedWalk {
    QueuedKeys queued;
    size_t k;
    KfKeyVisitor visit;
    void *context;
    bool stopped = false;
};

// A key of the tree: the queued keys below it go first, a queued one equal to it is dropped.
bool TreeKey(void *context, const uint8_t *key, uint32_t position) {
    MergedWalk &m = *static_cast<MergedWalk *>(context);
    for (; !m.queued.Done(); m.queued.Next()) {
        const int d = std::memcmp(m.queued.Key(), key, m.k);
        if (d > 0)
            break;
        if (d == 0) {
            m.queued.Next();
            break;
        }
        if (!m.visit(m.context, m.queued.Key(), m.queued.Position()))
            return !(m.stopped = true);
    }
    if (!m.visit(m.context, key, position))
        return !(m.stopped = true);
    return true;
}

} // namespace

void KfDropQueueView(KfFileControl *index) {
    index->queueRuns.clear();
    index->queueRuns.shrink_to_fit();
    index->queueViewed = 0;
}

int KfVisitQueuedFrom(KfFileControl *index, const uint8_t *start, KfKeyVisitor visit, void *context) {
    UpdateView(index);
    MergedWalk m{QueuedKeys(index, start), size_t(index->hdr.keyLength), visit, context};
    if (int rc = KfVisitTreeFrom(index, start, TreeKey, &m); rc != 0 || m.stopped)
        return rc;
    for (; !m.queued.Done(); m.queued.Next())
        if (!visit(context, m.queued.Key(), m.queued.Position()))
            break;
    return 0;
}
