// Key search on the B-link trees: the search inside one node, the descent from the root with
// its search modes, and the key reads with the current position each index keeps (first,
// last, equal, at-or-after, after, before, next, previous, n-th, range count).
#include <algorithm>
#include <cstring>

#include "kf_internal.h"

namespace {

constexpr int kMaxRestarts = 100;

// Index files and the free-space index of variable-length data files hold keys.
KfFileControl *KeyFile(int fileNo) {
    KfEngineContext &c = KfCtx();
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return nullptr;
    if (f->hdr.fileType == KF_FIXED_DATA || f->hdr.keyLength == 0) {
        c.lastError = KF_WRONG_FILE_TYPE;
        return nullptr;
    }
    return f;
}

uint32_t NoLeaf(KfEngineContext &c, KfFileControl *index, const char *where) {
    KfStatusLog(where, 0);
    KfStatusLog(KfPhysicalFile(c, index)->name.c_str(), 0);
    c.lastError = KF_NO_LEAF;
    return 0;
}

struct Found {
    KfNodeBuffer *node = nullptr;
    int entry = 0;
};

enum StepResult { kStepOk, kStepEnd, kStepRestart, kStepError };

// Moves one entry back, across predecessors; empty leaves are passed over.
StepResult StepBack(KfEngineContext &c, Found &at) {
    int e = at.entry - 1;
    KfNodeBuffer *n = at.node;
    KfNodeWalk walk(n->index);
    while (e < 1) {
        uint32_t pred = n->predecessor;
        if (pred == 0)
            return kStepEnd;
        if (!walk.Step())
            return kStepError;
        n = qzgetnod(0, pred, n->index);
        if (!n)
            return kStepError;
        if (n->Freed())
            return kStepRestart;
        e = n->Count();
    }
    at.node = n;
    at.entry = e;
    return kStepOk;
}

// `pass`: a walk over a whole index, whose leaves go to the back of the cache as it leaves
// them (a range read again by the next query keeps its leaves).
StepResult StepForward(KfEngineContext &c, Found &at, bool pass = false) {
    int e = at.entry + 1;
    KfNodeBuffer *n = at.node;
    KfNodeWalk walk(n->index);
    while (e > n->Count()) {
        uint32_t succ = n->successor;
        if (succ == 0)
            return kStepEnd;
        if (!walk.Step())
            return kStepError;
        if (pass)
            KfPassBuffer(n);
        n = qzgetnod(0, succ, n->index);
        if (!n)
            return kStepError;
        if (n->Freed())
            return kStepRestart;
        e = 1;
    }
    at.node = n;
    at.entry = e;
    return kStepOk;
}

void SetCurrent(KfFileControl *index, const Found &at) {
    index->curNode = at.node->position;
    index->curEntry = at.entry;
    index->curKey.resize(size_t(index->hdr.keyLength));
    KfExpandKey(at.node, at.entry, index->curKey.data());
}

uint32_t Deliver(KfFileControl *index, const Found &at, uint8_t *buffer) {
    (void)index;
    if (buffer)
        KfExpandKey(at.node, at.entry, buffer);
    return at.node->ptrs[at.entry - 1];
}

// The leaf the last descent ended in, when it still holds key between its first and last
// entries: a walk in key order asks for the key after the one it found, which is nearly
// always in the same leaf, so most of its searches need no descent. Valid while the index's
// nodes are as they were (nodeStamp); not for indexes with duplicate keys, whose equal keys
// may span leaves.
KfNodeBuffer *HintedLeaf(KfEngineContext &c, KfFileControl *index, const uint8_t *key, char leafMode) {
    if (!index->leafHint || index->leafHintStamp != index->nodeStamp || index->hdr.duplicates)
        return nullptr;
    KfNodeBuffer *n = qzgetnod(0, index->leafHint, index);
    if (!n || n->Freed() || !n->leaf || n->Count() == 0 || n->index != index)
        return nullptr;
    if (KfCompareKey(n, 1, key) > 0 || KfCompareKey(n, n->Count(), key) < 0)
        return nullptr;
    const int r = KfNodeSearch(n, key, leafMode);
    if (r == -1 || r == -3)
        return nullptr;
    c.searchResult = r;
    return n;
}

// Descends to the leaf whose range holds key (moving right as needed). Restart-safe.
KfNodeBuffer *DescendToLeaf(KfEngineContext &c, KfFileControl *index, const uint8_t *key, char leafMode,
                            const char *where) {
    if (KfNodeBuffer *hinted = HintedLeaf(c, index, key, leafMode))
        return hinted;
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        uint32_t pos = index->hdr.root;
        if (!pos)
            return nullptr;
        bool restart = false;
        KfNodeWalk walk(index);
        while (!restart) {
            if (!walk.Step())
                return nullptr;
            KfNodeBuffer *n = qzgetnod(0, pos, index);
            if (!n)
                return nullptr;
            int r = KfNodeSearch(n, key, n->leaf ? leafMode : 'L');
            if (r == -3) {
                restart = true;
                break;
            }
            if (r == -1) {
                pos = n->successor;
                if (!pos) {
                    NoLeaf(c, index, where);
                    return nullptr;
                }
                continue;
            }
            if (n->leaf) {
                c.searchResult = r;
                index->leafHint = n->position;
                index->leafHintStamp = index->nodeStamp;
                return n;
            }
            if (r == -2) {
                KfDamaged(c, index, 214);
                return nullptr;
            }
            pos = n->ptrs[r - 1];
            if (!pos) {
                NoLeaf(c, index, where);
                return nullptr;
            }
        }
    }
    qzcatend(0, 57, index->fileNo, index->hdr.root);
    return nullptr;
}

} // namespace

int KfNodeSearch(KfNodeBuffer *node, const uint8_t *key, char mode) {
    KfEngineContext &c = KfCtx();
    if (node->Freed())
        return -3;
    KfFileControl *index = node->index;
    int k = index->hdr.keyLength;
    int n = node->Count();
    if (node->leaf) {
        if (node->high.size() == size_t(k) && std::memcmp(key, node->high.data(), k) > 0)
            return -1;
        if (mode == 'S' && n == 0 && node->successor)
            return -1;
    } else if (n > 0 && KfCompareKey(node, n, key) < 0) {
        c.lastCompare = 1;
        return -1;
    }
    if (n == 0) {
        c.curEntry = 0;
        c.lastCompare = -1;
        return -2;
    }
    int lo = 0, hi = n; // first entry >= key, 0-based
    const uint8_t *keys = node->keys.data();
    const size_t w = size_t(node->keyWidth);
    const bool useHeads = KfUsesHeads(node);
    if (useHeads && node->heads.size() != size_t(n))
        KfBuildHeads(node);
    // Every key begins with the node's shared bytes: a key that differs there lies before or
    // after all of them. Otherwise the heads decide most steps; only equal heads need the rest
    // of the keys. Narrow slots are compared as they are.
    const int from = useHeads ? node->headsFrom : node->keyLead;
    const int shared = from ? -KfCompareSlot(node, keys, key, 0, from) : 0;
    const uint64_t head = useHeads ? KfKeyHead(key, k, from) : 0;
    const uint64_t *heads = node->heads.data();
    auto compareAt = [&](int i) {
        if (shared)
            return shared < 0 ? 1 : -1;
        if (!useHeads)
            return KfCompareSlot(node, keys + size_t(i) * w, key, from, k);
        if (heads[i] != head)
            return heads[i] < head ? -1 : 1;
        return KfCompareSlot(node, keys + size_t(i) * w, key, from, k);
    };
    if (shared < 0)
        hi = 0;
    else if (shared > 0)
        lo = n;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compareAt(mid) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < n) {
        int cmp = compareAt(lo);
        c.curEntry = lo + 1;
        if (cmp == 0) {
            c.lastCompare = 0;
            return lo + 1;
        }
        c.lastCompare = -1;
        return mode == 'E' ? -2 : lo + 1;
    }
    c.lastCompare = 1;
    if ((mode == 'S' && node->successor) || (!node->leaf && index->Compressed()))
        return -1;
    c.curEntry = n + 1;
    return -2;
}

KfNodeBuffer *KfLocateLeaf(const uint8_t *key, KfFileControl *index, KfNodeBuffer *leaf, char mode) {
    KfEngineContext &c = KfCtx();
    KfNodeWalk walk(index);
    while (leaf) {
        if (!walk.Step())
            return nullptr;
        int r = KfNodeSearch(leaf, key, mode);
        if (r == -3) {
            c.lastError = -3;
            return nullptr;
        }
        if (r != -1) {
            c.searchResult = r;
            return leaf;
        }
        if (!leaf->successor) {
            KfDamaged(c, index, 214);
            return nullptr;
        }
        leaf = qzgetnod(0, leaf->successor, index);
    }
    return nullptr;
}

uint32_t fndkey(KfFileControl *index, const uint8_t *key, char mode, uint8_t *buffer) {
    KfEngineContext &c = KfCtx();
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        char leafMode = (mode == 'E' || mode == 'M' || mode == 'N') ? 'E' : 'S';
        c.curEntry = 0;
        KfNodeBuffer *leaf = DescendToLeaf(c, index, key, leafMode, "No leaf node found during fndkey...");
        if (!leaf)
            return 0;
        int r = c.searchResult;
        c.searchEndNode = leaf->position;
        Found at{leaf, r > 0 ? r : c.curEntry};
        StepResult s = kStepOk;
        switch (mode) {
        case 'E':
            if (r < 0)
                return 0;
            break;
        case 'G':
            if (r < 0)
                return 0;
            break;
        case 'H':
            if (r < 0)
                return 0;
            if (KfCompareKey(leaf, r, key) == 0)
                s = StepForward(c, at);
            break;
        case 'M':
            if (r < 0)
                s = StepBack(c, at);
            break;
        case 'N':
            s = StepBack(c, at);
            break;
        default:
            c.lastError = KF_BAD_SELECTOR;
            return 0;
        }
        if (s == kStepRestart)
            continue;
        if (s != kStepOk)
            return 0;
        c.searchEndNode = at.node->position;
        c.curEntry = at.entry;
        return Deliver(index, at, buffer);
    }
    qzcatend(0, 57, index->fileNo, index->hdr.root);
    return 0;
}

namespace {

// A private copy of a caller's key (which may be the index's own current key, changed by the
// search), on the stack for every key length an index can be created with.
class KeyCopy {
public:
    KeyCopy(const uint8_t *key, size_t n) : fSize(n) {
        if (n > sizeof fLocal)
            fHeap.resize(n);
        if (key)
            std::memcpy(data(), key, n);
    }
    uint8_t *data() { return fHeap.empty() ? fLocal : fHeap.data(); }
    size_t size() const { return fSize; }

private:
    uint8_t fLocal[256];
    std::vector<uint8_t> fHeap;
    size_t fSize;
};

} // namespace

uint32_t KfSearchKey(int fileNo, uint8_t *buffer, const uint8_t *key, char mode) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *index = KeyFile(fileNo);
    if (!index)
        return 0;
    KeyCopy found(nullptr, index->hdr.keyLength);
    KeyCopy probe(key, index->hdr.keyLength);
    uint32_t pos = fndkey(index, probe.data(), mode, found.data());
    if (!pos)
        return 0;
    index->curNode = c.searchEndNode;
    index->curEntry = c.curEntry;
    index->curKey.assign(found.data(), found.data() + found.size());
    if (buffer)
        std::memcpy(buffer, found.data(), found.size());
    return pos;
}

uint32_t KfGetEqualKey(int fileNo, const uint8_t *key) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *index = KeyFile(fileNo);
    if (!index)
        return 0;
    KeyCopy probe(key, index->hdr.keyLength);
    c.searchEndNode = 0;
    uint32_t pos = fndkey(index, probe.data(), 'E', nullptr);
    index->curNode = c.searchEndNode;
    index->curEntry = c.curEntry;
    if (pos)
        index->curKey.assign(probe.data(), probe.data() + probe.size());
    return pos;
}

uint32_t KfGetKeyGreaterOrEqual(int fileNo, const uint8_t *key, uint8_t *buffer) {
    return KfSearchKey(fileNo, buffer, key, 'G');
}
uint32_t KfGetKeyGreater(int fileNo, const uint8_t *key, uint8_t *buffer) {
    return KfSearchKey(fileNo, buffer, key, 'H');
}
uint32_t KfGetKeyLess(int fileNo, const uint8_t *key, uint8_t *buffer) {
    return KfSearchKey(fileNo, buffer, key, 'N');
}

// The first key of an index, or with `last` its last: down the leftmost (rightmost) branch to
// a leaf, then a step onto a live key. Going right, a node's right siblings (a split not yet
// posted in the parent) come first at every level.
static uint32_t EdgeKey(int fileNo, uint8_t *buffer, bool last) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *index = KeyFile(fileNo);
    if (!index)
        return 0;
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        uint32_t pos = index->hdr.root;
        if (!pos)
            return 0;
        KfNodeBuffer *n = nullptr;
        bool restart = false;
        KfNodeWalk walk(index);
        while (true) {
            if (!walk.Step())
                return 0;
            n = qzgetnod(0, pos, index);
            if (!n)
                return 0;
            while (last && n->successor && !n->Freed()) {
                if (!walk.Step())
                    return 0;
                n = qzgetnod(0, n->successor, index);
                if (!n)
                    return 0;
            }
            if (n->Freed()) {
                restart = true;
                break;
            }
            if (n->leaf)
                break;
            pos = n->Count() ? n->ptrs[last ? n->Count() - 1 : 0] : 0;
            if (!pos)
                return NoLeaf(c, index,
                              last ? "No leaf node found during lstkey..." : "No leaf node found during frskey...");
        }
        if (restart)
            continue;
        Found at{n, last ? n->Count() + 1 : 0};
        StepResult s = last ? StepBack(c, at) : StepForward(c, at);
        if (s == kStepRestart)
            continue;
        if (s != kStepOk)
            return 0;
        SetCurrent(index, at);
        return Deliver(index, at, buffer);
    }
    qzcatend(0, 57, index->fileNo, index->hdr.root);
    return 0;
}

uint32_t frskey(int fileNo, uint8_t *buffer) {
    return EdgeKey(fileNo, buffer, false);
}

uint32_t lstkey(int fileNo, uint8_t *buffer) {
    return EdgeKey(fileNo, buffer, true);
}

// Fetches the current node of an index and checks that the current position still names
// the current key; none when it does not (the caller then searches by value).
static KfNodeBuffer *CheckedCurrent(KfEngineContext &c, KfFileControl *index, bool &hardError) {
    hardError = false;
    KfNodeBuffer *n = qzgetnod(0, index->curNode, index);
    if (!n) {
        if (c.lastError != KF_BAD_NODE)
            hardError = true;
        c.lastError = 0;
        return nullptr;
    }
    int k = index->hdr.keyLength;
    if (n->Freed() || !n->leaf || index->curEntry < 1 || index->curEntry > n->Count())
        return nullptr;
    if (index->curKey.size() != size_t(k) || KfCompareKey(n, index->curEntry, index->curKey.data()) != 0)
        return nullptr;
    return n;
}

// Where a step from the current key of an index starts: its checked current node; without
// one the step is over and answers `answer` (0 without a current key or when the node cannot
// be read, else the search again from the current key with `mode`).
namespace {
struct StepStart {
    KfFileControl *index = nullptr;
    KfNodeBuffer *node = nullptr;
    uint32_t answer = 0;
};
} // namespace

static StepStart StartStep(KfEngineContext &c, int fileNo, uint8_t *buffer, char mode) {
    KfFileControl *index = KeyFile(fileNo);
    if (!index || !index->curNode)
        return {};
    bool hard = false;
    KfNodeBuffer *n = CheckedCurrent(c, index, hard);
    if (hard)
        return {};
    if (!n) {
        std::vector<uint8_t> key = index->curKey;
        return {index, nullptr, KfSearchKey(fileNo, buffer, key.data(), mode)};
    }
    return {index, n, 0};
}

uint32_t KfGetNextKey(int fileNo, uint8_t *buffer) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    StepStart start = StartStep(c, fileNo, buffer, 'H');
    if (!start.node)
        return start.answer;
    KfFileControl *index = start.index;
    KfNodeBuffer *n = start.node;
    Found at{n, index->curEntry};
    Found last = at;
    StepResult s = StepForward(c, at);
    if (s == kStepRestart) {
        std::vector<uint8_t> key = index->curKey;
        return KfSearchKey(fileNo, buffer, key.data(), 'H');
    }
    if (s == kStepEnd) {
        index->curNode = last.node->position;
        index->curEntry = last.node->Count();
        return 0;
    }
    if (s != kStepOk)
        return 0;
    SetCurrent(index, at);
    return Deliver(index, at, buffer);
}

int KfVisitKeys(int fileNo, KfKeyVisitor visit, void *context) {
    KfEngineContext &c = KfCtx();
    if (!frskey(fileNo, nullptr))
        return c.lastError;
    KfFileControl *index = KeyFile(fileNo);
    if (!index)
        return c.lastError;
    const int k = index->hdr.keyLength;
    auto damaged = [&] { return c.lastError ? c.lastError : KF_BAD_NODE; };
    // One bound for the whole walk: a chain of leaves that runs in a circle ends it.
    KfNodeWalk walk(index);
    std::vector<uint8_t> key; // the key of a leaf walked from its bytes
    Found at{qzgetnod(0, index->curNode, index), index->curEntry};
    for (int restarts = 0; at.node;) {
        KfNodeBuffer *n = at.node;
        key.resize(size_t(k));
        for (int e = at.entry; e <= n->Count(); ++e) {
            KfExpandKey(n, e, key.data());
            if (!visit(context, key.data(), n->ptrs[size_t(e - 1)])) {
                SetCurrent(index, Found{n, e});
                return 0;
            }
        }
        // The last key handed over is the current one, so that a restart goes on after it.
        if (n->Count() > 0) {
            at.entry = n->Count();
            SetCurrent(index, at);
        }
        uint32_t next = n->successor;
        KfPassBuffer(n);
        // The leaves after it that no buffer holds are walked from their bytes, one key at a
        // time: the walk gives its leaves back anyway, and decoding each into full-length keys
        // costs more than the walk itself.
        bool stepped = false; // the step to `next` is counted
        while (next) {
            if (!walk.Step())
                return damaged();
            stepped = true;
            KfRawLeaf leaf;
            if (!KfWalkLeafUncached(index, next, key, visit, context, leaf))
                break;
            stepped = false;
            index->curNode = next;
            index->curEntry = leaf.stoppedAt ? leaf.stoppedAt : leaf.count;
            index->curKey.assign(key.begin(), key.end());
            if (leaf.stoppedAt)
                return 0;
            next = leaf.successor;
        }
        if (!next)
            return 0;
        KfNodeBuffer *b = qzgetnod(0, next, index);
        if (!b)
            return damaged();
        if (b->Freed()) {
            if (++restarts > kMaxRestarts) {
                qzcatend(0, 57, index->fileNo, index->hdr.root);
                return c.lastError;
            }
            std::vector<uint8_t> last = index->curKey;
            if (!KfSearchKey(fileNo, nullptr, last.data(), 'H'))
                return c.lastError;
            at = Found{qzgetnod(0, index->curNode, index), index->curEntry};
            walk = KfNodeWalk(index);
            continue;
        }
        if (!stepped && !walk.Step())
            return damaged();
        at = Found{b, 1};
    }
    return damaged();
}

uint32_t KfGetPreviousKey(int fileNo, uint8_t *buffer) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    StepStart start = StartStep(c, fileNo, buffer, 'N');
    if (!start.node)
        return start.answer;
    KfFileControl *index = start.index;
    KfNodeBuffer *n = start.node;
    int e = index->curEntry - 1;
    KfNodeWalk walk(index);
    while (e < 1) {
        uint32_t pred = n->predecessor;
        if (!pred)
            return 0; // stays on entry 1 of the leftmost leaf
        if (!walk.Step())
            return 0;
        uint32_t from = n->position;
        KfNodeBuffer *p = qzgetnod(0, pred, index);
        if (!p)
            return 0;
        if (p->Freed()) {
            std::vector<uint8_t> key = index->curKey;
            return KfSearchKey(fileNo, buffer, key.data(), 'N');
        }
        if (p->successor != from) {
            c.lastError = KF_BROKEN_LEAF_CHAIN;
            return 0;
        }
        n = p;
        e = n->Count();
    }
    Found at{n, e};
    SetCurrent(index, at);
    return Deliver(index, at, buffer);
}

namespace {

void DropLeafDirectory(KfFileControl *index) {
    index->leafDirStamp = ~uint64_t(0);
    index->leafDirNode.clear();
    index->leafDirStart.clear();
    index->leafDirSlot.clear();
}

// Walks the leaf level from the leftmost leaf and records each leaf with the number of
// entries before it. False when the walk meets anything but a plain chain of leaves; the
// caller then counts entry by entry as before.
bool BuildLeafDirectory(KfEngineContext &c, KfFileControl *index) {
    DropLeafDirectory(index);
    uint32_t pos = index->hdr.root;
    KfNodeBuffer *n = nullptr;
    for (int depth = 0; pos; ++depth) {
        n = qzgetnod(0, pos, index);
        if (!n || n->Freed() || depth > 10)
            return false;
        if (n->leaf)
            break;
        pos = n->Count() ? n->ptrs[0] : 0;
    }
    if (!pos || !n)
        return false;
    // More leaves than the file has room for nodes means the chain runs in a circle.
    KfFileControl *phys = KfPhysicalFile(c, index);
    size_t limit = (phys ? phys->hdr.logicalEnd : 0) / std::max<uint32_t>(index->hdr.nodeSize, 1) + 1;
    uint32_t total = 0;
    while (true) {
        if (n->Freed() || !n->leaf || index->leafDirNode.size() >= limit) {
            DropLeafDirectory(index);
            return false;
        }
        index->leafDirSlot[n->position] = uint32_t(index->leafDirNode.size());
        index->leafDirNode.push_back(n->position);
        index->leafDirStart.push_back(total);
        total += uint32_t(n->Count());
        if (!n->successor)
            break;
        n = qzgetnod(0, n->successor, index);
        if (!n) {
            DropLeafDirectory(index);
            return false;
        }
    }
    index->leafDirStart.push_back(total);
    index->leafDirStamp = index->nodeStamp;
    return true;
}

// Moves `at` forward by count entries through the leaf directory. 1: moved; 0: there are not
// that many entries after it; -1: the directory cannot answer (the caller walks instead).
int JumpByDirectory(KfEngineContext &c, KfFileControl *index, Found &at, long count) {
    uint32_t from = at.node->position;
    int fromEntry = at.entry;
    if (index->leafDirStamp != index->nodeStamp) {
        int16_t error = c.lastError;
        if (!BuildLeafDirectory(c, index)) {
            c.lastError = error;
            return -1;
        }
    }
    auto it = index->leafDirSlot.find(from);
    if (it == index->leafDirSlot.end())
        return -1;
    const std::vector<uint32_t> &start = index->leafDirStart;
    uint32_t slot = it->second;
    // The directory is checked against each leaf it names before that leaf is used.
    auto leafAt = [&](uint32_t s) -> KfNodeBuffer * {
        KfNodeBuffer *n = qzgetnod(0, index->leafDirNode[s], index);
        if (!n || n->Freed() || !n->leaf || uint32_t(n->Count()) != start[s + 1] - start[s]) {
            DropLeafDirectory(index);
            return nullptr;
        }
        return n;
    };
    if (!leafAt(slot))
        return -1;
    uint64_t target = uint64_t(start[slot]) + uint64_t(fromEntry - 1) + uint64_t(count);
    if (target >= start.back())
        return 0;
    uint32_t to =
        uint32_t(std::upper_bound(start.begin(), start.end(), uint32_t(target)) - start.begin()) - 1;
    KfNodeBuffer *n = leafAt(to);
    if (!n)
        return -1;
    at.node = n;
    at.entry = int(target - start[to]) + 1;
    return 1;
}

// The rank (entries before it) of the key a search for `probe` in `mode` finds, through the
// leaf directory; -1 when the search finds nothing or the directory cannot answer.
long RankByDirectory(KfEngineContext &c, KfFileControl *index, const uint8_t *probe, char mode) {
    if (index->leafDirStamp != index->nodeStamp) {
        int16_t error = c.lastError;
        if (!BuildLeafDirectory(c, index)) {
            c.lastError = error;
            return -1;
        }
    }
    std::vector<uint8_t> key(probe, probe + index->hdr.keyLength);
    if (!fndkey(index, key.data(), mode, nullptr))
        return -1;
    auto it = index->leafDirSlot.find(c.searchEndNode);
    if (it == index->leafDirSlot.end())
        return -1;
    const std::vector<uint32_t> &start = index->leafDirStart;
    uint32_t slot = it->second;
    KfNodeBuffer *n = qzgetnod(0, c.searchEndNode, index);
    if (!n || n->Freed() || !n->leaf || uint32_t(n->Count()) != start[slot + 1] - start[slot] ||
        c.curEntry < 1 || c.curEntry > n->Count()) {
        DropLeafDirectory(index);
        return -1;
    }
    return long(start[slot]) + c.curEntry - 1;
}

} // namespace

uint32_t KfGetKeyAtOffset(int fileNo, const uint8_t *start, long count, uint8_t *buffer) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *index = KeyFile(fileNo);
    if (!index || count < 0)
        return 0;
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        std::vector<uint8_t> probe(start, start + index->hdr.keyLength);
        if (!fndkey(index, probe.data(), 'G', nullptr))
            return 0;
        const uint32_t startNode = c.searchEndNode;
        const int startEntry = c.curEntry;
        KfNodeBuffer *n = qzgetnod(0, startNode, index);
        if (!n)
            return 0;
        Found at{n, startEntry};
        if (at.entry < 1 || at.entry > n->Count())
            return 0;
        // A jump over more than a few leaves goes through the leaf directory (built by the
        // first such jump after a change); short ones read the leaves on the way.
        if (count > 8L * std::max<long>(index->hdr.maxKeys, 1)) {
            int r = JumpByDirectory(c, index, at, count);
            if (r == 0)
                return 0;
            if (r == 1) {
                SetCurrent(index, at);
                return Deliver(index, at, buffer);
            }
            n = qzgetnod(0, startNode, index);
            if (!n)
                return 0;
            at = Found{n, startEntry};
        }
        bool restart = false;
        for (long left = count; left > 0;) {
            // The rest of this leaf is passed over in one step.
            long room = long(at.node->Count()) - at.entry;
            if (left <= room) {
                at.entry += int(left);
                break;
            }
            left -= room;
            at.entry = at.node->Count();
            StepResult st = StepForward(c, at);
            if (st == kStepRestart) {
                restart = true;
                break;
            }
            if (st != kStepOk)
                return 0;
            --left;
        }
        if (restart)
            continue;
        if (at.entry < 1 || at.entry > at.node->Count())
            return 0;
        SetCurrent(index, at);
        return Deliver(index, at, buffer);
    }
    return 0;
}

long KfCountKeyRange(int fileNo, const uint8_t *low, const uint8_t *high) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *index = KeyFile(fileNo);
    if (!index)
        return 0;
    int k = index->hdr.keyLength;
    // Both ends found through the leaf directory: the count is the difference of their ranks.
    // Otherwise (an end past the last key, a directory that cannot answer) the keys are
    // counted one by one.
    if (long first = RankByDirectory(c, index, low, 'G'); first >= 0) {
        if (long past = RankByDirectory(c, index, high, 'H'); past >= 0)
            return std::max(0L, past - first);
    }
    c.lastError = 0;
    // A node freed while counting makes the count start again from the low key.
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        std::vector<uint8_t> probe(low, low + k);
        if (!fndkey(index, probe.data(), 'G', nullptr))
            return 0;
        KfNodeBuffer *n = qzgetnod(0, c.searchEndNode, index);
        if (!n)
            return 0;
        int e = c.curEntry;
        long total = 0;
        bool restart = false;
        KfNodeWalk walk(index);
        while (n) {
            if (!walk.Step())
                return 0;
            for (; e <= n->Count(); ++e) {
                if (KfCompareKey(n, e, high) > 0)
                    return total;
                ++total;
            }
            if (!n->successor)
                return total;
            n = qzgetnod(0, n->successor, index);
            if (!n)
                return total;
            if (n->Freed()) {
                restart = true;
                break;
            }
            e = 1;
        }
        if (!restart)
            return total;
    }
    return 0;
}
