// Walks of an index from a given key: each leaf is read once and its keys are handed over in
// order, for callers that want every key of a range (the postings of a term) and would
// otherwise pay for a search of the current key at each step. The leaves stay in the cache
// as a walk key by key leaves them.
#include <vector>

#include "kf_internal.h"

namespace {
constexpr int kMaxRestarts = 100;
} // namespace

int KfVisitKeysFrom(int fileNo, const uint8_t *start, KfKeyVisitor visit, void *context) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    // Queued additions stay queued: the walk merges them in (kf_queued.cpp).
    KfFileControl *index = KfFileWithQueue(fileNo);
    if (!index)
        return c.lastError ? c.lastError : KF_FILE_NOT_OPEN;
    if (index->hdr.fileType == KF_FIXED_DATA || index->hdr.keyLength == 0)
        return c.lastError = KF_WRONG_FILE_TYPE;
    if (!index->pendingAdds.empty())
        return KfVisitQueuedFrom(index, start, visit, context);
    return KfVisitTreeFrom(index, start, visit, context);
}

int KfVisitTreeFrom(KfFileControl *index, const uint8_t *start, KfKeyVisitor visit, void *context) {
    KfEngineContext &c = KfCtx();
    const int k = index->hdr.keyLength;
    // Where to go on from when a leaf is freed under the walk: at `from`, then past the last
    // key handed over.
    std::vector<uint8_t> from(start, start + k);
    std::vector<uint8_t> key(static_cast<size_t>(k)); // each key handed over, whole
    char mode = 'G';
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        if (!fndkey(index, from.data(), mode, nullptr))
            return c.lastError; // no key at or past it: the walk is over
        KfNodeBuffer *n = qzgetnod(0, c.searchEndNode, index);
        int e = c.curEntry;
        KfNodeWalk walk(index);
        bool restart = false;
        while (n && !restart) {
            if (!walk.Step())
                return c.lastError ? c.lastError : KF_FILE_DAMAGED;
            for (; e <= n->Count(); ++e) {
                KfExpandKey(n, e, key.data());
                if (!visit(context, key.data(), n->ptrs[size_t(e - 1)]))
                    return 0;
            }
            if (!n->successor)
                return 0;
            if (n->Count() > 0) {
                KfExpandKey(n, n->Count(), from.data());
                mode = 'H';
            }
            // The leaves stay cached as they are: a range is usually read again by the
            // next query (a whole-index walk is KfVisitKeys's, which gives its leaves back).
            n = qzgetnod(0, n->successor, index);
            if (!n)
                return c.lastError ? c.lastError : KF_BAD_NODE;
            restart = n->Freed();
            e = 1;
        }
        if (!restart)
            return c.lastError;
    }
    return KF_BAD_NODE;
}
