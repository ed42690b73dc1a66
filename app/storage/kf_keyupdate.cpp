// Key insertion and deletion on the B-link trees: entries placed in order with node splits
// that grow upward to a new root, and removal that frees emptied leaves and pulls their
// entries out of the levels above. A structure that contradicts the tree rules stops the
// operation with KF_FILE_DAMAGED before anything is changed on the strength of it.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "kf_internal.h"

namespace {

constexpr int kMaxDepth = 10;
constexpr int kMaxRestarts = 100;

struct Level {
    uint32_t pos = 0;
    int entry = 0;
    bool overflow = false;
};

// A caller's key copied for the engine to change in place (the position in the last four
// bytes of a duplicates index): on the stack for every key a file may have, so that adding or
// deleting one allocates nothing; a longer length from a damaged header still gets its bytes.
class KeyCopy {
public:
    KeyCopy(const uint8_t *key, size_t length) {
        if (length > sizeof fInline) {
            fLong.assign(key, key + length);
            fData = fLong.data();
        } else {
            std::memcpy(fData, key, length);
        }
    }
    KeyCopy(const KeyCopy &) = delete;
    KeyCopy &operator=(const KeyCopy &) = delete;
    uint8_t *data() { return fData; }

private:
    uint8_t fInline[256];
    std::vector<uint8_t> fLong;
    uint8_t *fData = fInline;
};

void RecalcUsed(KfFileControl *index, KfNodeBuffer *n) {
    n->used = KfEncodedSize(index, n);
}

// A node's keys whole, three at a time (a key and its neighbours), for entry sizes.
// On the stack for every key a file may have, so that an insertion allocates nothing.
class WholeKeys {
public:
    explicit WholeKeys(int k) : fK(size_t(k)) {
        if (3 * fK > sizeof fInline) {
            fLong.resize(3 * fK);
            fBytes = fLong.data();
        }
    }
    WholeKeys(const WholeKeys &) = delete;
    WholeKeys &operator=(const WholeKeys &) = delete;
    // Key `entry` of node n whole, in place `slot` (0..2).
    const uint8_t *Of(const KfNodeBuffer *n, int entry, int slot) {
        uint8_t *out = fBytes + size_t(slot) * fK;
        KfExpandKey(n, entry, out);
        return out;
    }

private:
    size_t fK;
    uint8_t fInline[3 * 256];
    std::vector<uint8_t> fLong;
    uint8_t *fBytes = fInline;
};

// Room for `count` entries' pointers (and heads), grown by a quarter rather than doubled:
// the node cache's bound counts what the buffers hold, and nodes grow a key at a time.
void ReserveEntries(KfNodeBuffer *n, size_t count) {
    if (count > n->ptrs.capacity())
        n->ptrs.reserve(count + count / 4 + 4);
    if (!n->heads.empty() && count > n->heads.capacity())
        n->heads.reserve(count + count / 4 + 4);
}

void InsertAt(KfNodeBuffer *n, int entry, const uint8_t *key, uint32_t ptr, int k) {
    ReserveEntries(n, n->ptrs.size() + 1);
    KfFitSlots(n, key);
    const size_t w = size_t(n->keyWidth);
    // By hand: the key area's allocator would copy a range insert byte by byte.
    size_t at = size_t(entry - 1) * w, old = n->keys.size();
    KfResizeKeys(n, old + w);
    uint8_t *d = n->keys.data();
    std::memmove(d + at + w, d + at, old - at);
    KfPutSlot(n, d + at, key);
    // The heads stay valid while the new key shares the bytes they start after.
    if (n->ptrs.empty() && KfUsesHeads(n)) {
        n->headsFrom = 0;
        n->heads.assign(1, KfKeyHead(key, k, 0));
    } else if (n->ptrs.empty()) {
        KfKeysChanged(n);
    } else if (n->heads.size() == n->ptrs.size() &&
               KfCompareSlot(n, d + (at ? 0 : w), key, 0, n->headsFrom) == 0) {
        n->heads.insert(n->heads.begin() + (entry - 1), KfKeyHead(key, k, n->headsFrom));
    } else {
        KfKeysChanged(n);
    }
    n->ptrs.insert(n->ptrs.begin() + (entry - 1), ptr);
}

void RemoveAt(KfNodeBuffer *n, int entry, int k) {
    (void)k;
    const size_t w = size_t(n->keyWidth);
    n->keys.erase(n->keys.begin() + size_t(entry - 1) * w, n->keys.begin() + size_t(entry) * w);
    if (n->heads.size() == n->ptrs.size())
        n->heads.erase(n->heads.begin() + (entry - 1));
    else
        KfKeysChanged(n);
    n->ptrs.erase(n->ptrs.begin() + (entry - 1));
}

// Bytes used by entries 1..t once encoded (entry 1 always in full).
std::vector<uint32_t> Cumulative(KfFileControl *index, const KfNodeBuffer *n) {
    KfEntryGeometry g = KfGeometry(index);
    int k = g.keyLength;
    std::vector<uint32_t> cum(size_t(n->Count()) + 1, 0);
    WholeKeys whole(k);
    const uint8_t *prev = nullptr;
    for (int i = 1; i <= n->Count(); ++i) {
        const uint8_t *key = whole.Of(n, i, i & 1);
        cum[i] = cum[i - 1] + KfEntrySize(g, n->leaf, prev, key);
        prev = key;
    }
    return cum;
}

int ParentChildError(KfEngineContext &c, KfFileControl *index, uint32_t parent, int entry, uint32_t child) {
    KfStatusLog("Parent-Child branch error", 0);
    KfStatusLog(KfPhysicalFile(c, index)->name.c_str(), 0);
    char line[80];
    std::snprintf(line, sizeof line, "U%lxx E%d D%lxx", (unsigned long)parent, entry, (unsigned long)child);
    KfStatusLog(line, 0);
    // The tree's links disagree: using the pointer found would graft the new node onto the
    // wrong subtree, so the insertion stops here and the index is reported for rebuild.
    return KfDamaged(c, index, 9495);
}

// Inserts (key, ptr) at entry number `at` of node n and splits upward as needed.
int InsertEntry(KfEngineContext &c, KfFileControl *index, KfNodeBuffer *n, int at, const uint8_t *key,
                uint32_t ptr, std::vector<Level> &path) {
    KfPin pinN(n);
    int k = index->hdr.keyLength;
    KfEntryGeometry g = KfGeometry(index);
    InsertAt(n, at, key, ptr, k);
    if (g.lead || g.trail) {
        WholeKeys whole(k);
        const uint8_t *prev = at > 1 ? whole.Of(n, at - 1, 0) : nullptr;
        const uint8_t *self = key;
        uint32_t delta = KfEntrySize(g, n->leaf, prev, self);
        if (at < n->Count()) {
            const uint8_t *next = whole.Of(n, at + 1, 2);
            delta += KfEntrySize(g, n->leaf, self, next);
            delta -= KfEntrySize(g, n->leaf, prev, next);
        }
        n->used += delta;
    } else {
        n->used += KfEntrySize(g, n->leaf, nullptr, key);
    }
    uint32_t cap = KfNodeCapacity(index, n);
    int count = n->Count();
    if (n->used <= cap && count <= index->hdr.maxKeys)
        return KfMarkDirty(n);

    KfNodeBuffer *m = KfNewNode(index, n->leaf);
    if (!m) {
        int rc = c.lastError ? c.lastError : KF_NO_MEMORY;
        RemoveAt(n, at, k);
        RecalcUsed(index, n);
        return rc;
    }
    KfPin pinM(m);
    int t = (count + 1) / 2;
    // The halves' encoded sizes, known from the sizes that chose the split (compressed
    // entries) so that neither half is measured again.
    uint32_t leftUsed = 0, rightUsed = 0;
    const bool measured = g.lead || g.trail;
    if (measured) {
        std::vector<uint32_t> cum = Cumulative(index, n);
        int comp = (g.lead ? 1 : 0) + (g.trail ? 1 : 0);
        uint32_t E = uint32_t(k + comp + ((!n->leaf || !g.dups) ? 4 : 0));
        if (cum[t] > cap) {
            t = 1;
            while (t + 1 < count && cum[t + 1] + E < cap)
                ++t;
        } else if (cum[t] < 2 * E - 4 - uint32_t(comp) && t < count - 1) {
            while (t < count - 1 && cum[t] < 2 * E - 4 - uint32_t(comp))
                ++t;
        }
        if (t >= count)
            t = count - 1;
        if (cum[t] > cap && t > 1)
            --t;
        // The right half starts with an entry in full; move the split right until it fits.
        // Entries from `from` on, the first in full: the rest keep the sizes they had.
        WholeKeys whole(k);
        auto sizeFrom = [&](int from) {
            return cum[size_t(count)] - cum[size_t(from)] +
                   KfEntrySize(g, n->leaf, nullptr, whole.Of(n, from, 0));
        };
        rightUsed = sizeFrom(t + 1);
        while (t < count - 1 && rightUsed > cap && cum[t + 1] <= cap)
            rightUsed = sizeFrom(++t + 1);
        leftUsed = cum[t];
    }
    std::vector<uint8_t> sep = KfKeyCopy(n, t);
    const size_t w = size_t(n->keyWidth);
    m->keyWidth = n->keyWidth; // m holds no key yet
    m->keyLead = n->keyLead;
    m->leadBytes = n->leadBytes;
    KfResizeKeys(m, n->keys.size() - size_t(t) * w);
    std::memcpy(m->keys.data(), n->keys.data() + size_t(t) * w, m->keys.size());
    if (n->heads.size() == n->ptrs.size()) {
        m->heads.assign(n->heads.begin() + t, n->heads.end());
        m->headsFrom = n->headsFrom;
    } else {
        KfKeysChanged(m);
    }
    m->ptrs.assign(n->ptrs.begin() + t, n->ptrs.end());
    n->keys.resize(size_t(t) * w);
    if (n->heads.size() == n->ptrs.size())
        n->heads.resize(size_t(t));
    else
        KfKeysChanged(n);
    n->ptrs.resize(size_t(t));
    KfTightenLead(n);
    KfTightenLead(m);
    if (measured) {
        n->used = leftUsed;
        m->used = rightUsed;
    } else {
        RecalcUsed(index, n);
        RecalcUsed(index, m);
    }
    if (n->used > cap || m->used > KfNodeCapacity(index, m))
        return KfDamaged(c, index, 235);
    uint32_t oldSucc = n->successor;
    m->successor = oldSucc;
    n->successor = m->position;
    if (n->leaf) {
        m->high = n->high;
        n->high = sep;
        m->predecessor = n->position;
        if (oldSucc) {
            KfNodeBuffer *s = qzgetnod(0, oldSucc, index);
            if (!s)
                return c.lastError;
            s->predecessor = m->position;
            if (int rc = KfMarkDirty(s))
                return rc;
        }
    } else {
        m->predecessor = 0;
    }
    if (int rc = KfMarkDirty(m))
        return rc;
    if (int rc = KfMarkDirty(n))
        return rc;

    if (path.empty())
        return KfNewRoot(index, n->position, m->position, sep.data());
    Level up = path.back();
    path.pop_back();
    KfNodeBuffer *p = qzgetnod(0, up.pos, index);
    if (!p)
        return c.lastError;
    p = KfLocateLeaf(sep.data(), index, p, 'L');
    if (!p)
        return c.lastError == -3 ? KfDamaged(c, index, 9495) : c.lastError;
    if (p->leaf)
        return KfDamaged(c, index, 9495);
    int r = c.searchResult;
    if (r < 1 || r > p->Count() || p->ptrs[r - 1] != n->position)
        return ParentChildError(c, index, p->position, r, n->position);
    p->ptrs[r - 1] = m->position;
    return InsertEntry(c, index, p, r, sep.data(), n->position, path);
}

// Descends to the leaf for key, recording the branch path. Returns the leaf or none; on a
// freed node c.lastError is -3 and the caller starts again.
KfNodeBuffer *Descend(KfEngineContext &c, KfFileControl *index, const uint8_t *key, char leafMode,
                      std::vector<Level> &path, const char *where, int branchFatal) {
    path.clear();
    path.reserve(16); // deeper than any tree of 32-bit positions: one allocation per call
    uint32_t pos = index->hdr.root;
    int k = index->hdr.keyLength;
    KfNodeWalk walk(index);
    while (true) {
        if (!walk.Step())
            return nullptr;
        KfNodeBuffer *n = qzgetnod(0, pos, index);
        if (!n)
            return nullptr;
        if (n->leaf) {
            KfNodeBuffer *leaf = KfLocateLeaf(key, index, n, leafMode);
            return leaf;
        }
        int r = KfNodeSearch(n, key, 'L');
        if (r == -3) {
            c.lastError = -3;
            return nullptr;
        }
        if (r == -1) {
            pos = n->successor;
            if (!pos) {
                KfStatusLog(where, 0);
                KfStatusLog(KfPhysicalFile(c, index)->name.c_str(), 0);
                c.lastError = KF_NO_LEAF;
                return nullptr;
            }
            continue;
        }
        if (r == -2) {
            KfDamaged(c, index, branchFatal);
            return nullptr;
        }
        if (path.size() >= size_t(kMaxDepth)) {
            KfDamaged(c, index, 240);
            return nullptr;
        }
        Level lv;
        lv.pos = n->position;
        lv.entry = r;
        lv.overflow = KfNodeCapacity(index, n) < uint32_t(k) + n->used;
        path.push_back(lv);
        pos = n->ptrs[r - 1];
        if (!pos) {
            KfStatusLog(where, 0);
            KfStatusLog(KfPhysicalFile(c, index)->name.c_str(), 0);
            c.lastError = KF_NO_LEAF;
            return nullptr;
        }
    }
}

// Finds the node left of the child at path level `level` + 1 (on that child's level).
KfNodeBuffer *LeftNeighbour(KfEngineContext &c, KfFileControl *index, const std::vector<Level> &path,
                            size_t levels) {
    // levels: number of path entries above X (X is the child of path[levels - 1]).
    for (size_t i = levels; i-- > 0;) {
        if (path[i].entry > 1) {
            KfNodeBuffer *n = qzgetnod(0, path[i].pos, index);
            if (!n)
                return nullptr;
            uint32_t pos = n->ptrs[path[i].entry - 2];
            for (size_t d = i + 1; d < levels; ++d) {
                n = qzgetnod(0, pos, index);
                if (!n || n->Count() == 0)
                    return nullptr;
                pos = n->ptrs[n->Count() - 1];
            }
            return qzgetnod(0, pos, index);
        }
    }
    return nullptr;
}

// After node x (right neighbour r) was freed, removes its entry from the levels above.
int RemoveChild(KfEngineContext &c, KfFileControl *index, std::vector<Level> &path, uint32_t x, uint32_t r,
                bool xIsLeaf) {
    int k = index->hdr.keyLength;
    while (true) {
        if (path.empty())
            return KfDamaged(c, index, 241);
        Level lv = path.back();
        if (!xIsLeaf && r) {
            KfNodeBuffer *left = LeftNeighbour(c, index, path, path.size());
            if (left) {
                left->successor = r;
                if (int rc = KfMarkDirty(left))
                    return rc;
            }
        }
        path.pop_back();
        if (lv.pos == 0)
            return KfDamaged(c, index, 241);
        KfNodeBuffer *p = qzgetnod(0, lv.pos, index);
        if (!p)
            return c.lastError;
        KfPin pin(p);
        if (lv.entry < 1 || lv.entry > p->Count() || p->ptrs[lv.entry - 1] != x)
            return ParentChildError(c, index, p->position, lv.entry, x);
        if (path.empty() && p->Count() < 3) {
            if (lv.entry != 1)
                return KfDamaged(c, index, 243);
            if (!r)
                return KfDamaged(c, index, 244);
            index->hdr.root = r;
            if (int rc = KfWriteHeader(index))
                return rc;
            return KfFreeNode(p);
        }
        bool wasLast = lv.entry == p->Count();
        RemoveAt(p, lv.entry, k);
        RecalcUsed(index, p);
        if (p->Count() == 0) {
            uint32_t next = p->successor;
            uint32_t self = p->position;
            if (int rc = KfFreeNode(p))
                return rc;
            x = self;
            r = next;
            xIsLeaf = false;
            continue;
        }
        if (int rc = KfMarkDirty(p))
            return rc;
        if (!wasLast)
            return 0;
        // p's high key changed: carry its new last key into the ancestors that end with it.
        std::vector<uint8_t> high = KfKeyCopy(p, p->Count());
        while (!path.empty()) {
            Level a = path.back();
            path.pop_back();
            if (a.pos == 0)
                return KfDamaged(c, index, 245);
            KfNodeBuffer *anc = qzgetnod(0, a.pos, index);
            if (!anc)
                return c.lastError;
            if (a.entry < 1 || a.entry > anc->Count())
                return KfDamaged(c, index, 245);
            KfSetKey(anc, a.entry, high.data());
            KfKeysChanged(anc);
            RecalcUsed(index, anc);
            if (anc->used > KfNodeCapacity(index, anc))
                return KfDamaged(c, index, 246);
            if (int rc = KfMarkDirty(anc))
                return rc;
            if (a.entry != anc->Count())
                break;
        }
        return 0;
    }
}

} // namespace

int KfAdjustEntryCount(KfFileControl *index, int delta) {
    index->hdr.entryCount += uint32_t(delta);
    if (index->hdr.mode & KF_MODE_WRITETHROUGH)
        return KfWriteHeader(index);
    return 0;
}

KfNodeBuffer *KfNewNode(KfFileControl *index, bool leaf) {
    KfEngineContext &c = KfCtx();
    KfFileControl *owner = KfNodeOwner(c, index);
    uint32_t ns = index->hdr.nodeSize;
    uint8_t chunk[18] = {};
    bool chunked = owner->IsMember();
    uint32_t pos = 0;
    if (!index->hdr.nodeKeep && owner->hdr.freeHead) {
        uint32_t head = owner->hdr.freeHead;
        KfNodeBuffer *f = qzgetnod(0, head, index);
        if (!f)
            return nullptr;
        if (!f->Freed()) {
            char line[80];
            std::snprintf(line, sizeof line, "KLNK_ERR: pos=%lxx predsr=%lxx", (unsigned long)head,
                          (unsigned long)f->predecessor);
            KfStatusLog(KfPhysicalFile(c, index)->name.c_str(), 0);
            KfStatusLog(line, 0);
            owner->hdr.freeHead = 0;
            c.lastError = KF_BROKEN_FREE_CHAIN;
            return nullptr;
        }
        owner->hdr.freeHead = f->successor;
        if (owner->hdr.mode & KF_MODE_WRITETHROUGH)
            KfWriteHeaderPrefix(owner);
        std::memcpy(chunk, f->chunk, 18);
        pos = head;
        KfReleaseBuffer(f);
    } else if (index->hdr.fileType == KF_VAR_DATA) {
        int hs = chunked ? 18 : KfChunkHeaderSize(index);
        uint32_t at = KfExtendFile(index, ns + uint32_t(hs), 0);
        if (!at)
            return nullptr;
        KfChunkHeader ch;
        ch.mark = KF_MARK_FREE_NODE;
        ch.total = ns + uint32_t(hs);
        ch.used = ns;
        ch.member = index->hdr.superMemberNumber;
        if (chunked) {
            KfPut16(chunk, ch.mark);
            KfPut32(chunk + 2, ch.total);
            KfPut32(chunk + 6, ch.used);
            KfPut32(chunk + 10, ch.member);
        } else if (KfWriteChunkHeader(index, at, ch)) {
            return nullptr;
        }
        pos = at + uint32_t(hs);
    } else if (chunked) {
        KfMarkUpdated(owner->host);
        uint32_t at = KfExtendFile(owner, ns + 18, c.pageSize);
        if (!at)
            return nullptr;
        KfPut16(chunk, KF_MARK_ACTIVE);
        KfPut32(chunk + 2, ns + 18);
        KfPut32(chunk + 6, ns);
        KfPut32(chunk + 10, owner->hdr.superMemberNumber);
        pos = at + 18;
    } else {
        pos = KfExtendFile(owner, ns, ns);
        if (!pos)
            return nullptr;
    }
    KfNodeBuffer *b = KfTakeBuffer();
    if (!b)
        return nullptr;
    KfInitNode(b, index, pos);
    std::memcpy(b->chunk, chunk, 18);
    b->leaf = leaf ? 1 : 0;
    c.lastNewNode = pos;
    return b;
}

int KfFreeNode(KfNodeBuffer *node) {
    KfEngineContext &c = KfCtx();
    KfFileControl *index = node->index;
    KfFileControl *owner = KfNodeOwner(c, index);
    index->NodesChanged();
    node->successor = owner->hdr.freeHead;
    node->predecessor = 0xFFFFFFFFu;
    node->keys.clear();
    node->ptrs.clear();
    KfKeysChanged(node);
    node->used = 0;
    if (int rc = KfWriteNode(node))
        return rc;
    uint32_t pos = node->position;
    KfReleaseBuffer(node);
    owner->hdr.freeHead = pos;
    if (owner->hdr.mode & KF_MODE_WRITETHROUGH)
        return KfWriteHeaderPrefix(owner);
    return 0;
}

int KfNewRoot(KfFileControl *index, uint32_t left, uint32_t right, const uint8_t *key) {
    KfEngineContext &c = KfCtx();
    int k = index->hdr.keyLength;
    KfNodeBuffer *n = KfNewNode(index, right == 0);
    if (!n)
        return c.lastError ? c.lastError : KF_NO_MEMORY;
    KfPin pin(n);
    if (right == 0) {
        InsertAt(n, 1, key, left, k);
        n->high.assign(size_t(k), 0xFF);
        index->hdr.firstLeaf = n->position;
    } else {
        std::vector<uint8_t> top(size_t(k), 0xFF);
        InsertAt(n, 1, key, left, k);
        InsertAt(n, 2, top.data(), right, k);
    }
    RecalcUsed(index, n);
    if (int rc = KfMarkDirty(n))
        return rc;
    index->hdr.root = n->position;
    return KfWriteHeader(index);
}

namespace {

// The checks each key change makes first: the file is an index when the mode asks (0x80),
// and it may be written unless the mode says the caller has checked (0x20).
int CheckKeyChange(KfEngineContext &c, KfFileControl *index, int mode) {
    c.lastError = 0;
    if ((mode & 0x80) && index->hdr.fileType != KF_INDEX)
        return c.lastError = KF_WRONG_FILE_TYPE;
    if (!(mode & 0x20))
        return KfCheckWritable(index);
    return 0;
}

// Marks the index as being updated before a key change, unless the mode says the caller
// has (0x20).
int MarkUpdated(KfFileControl *index, int mode) {
    return mode & 0x20 ? 0 : KfMarkUpdated(index);
}

int AddKeyNow(KfFileControl *index, const uint8_t *key, uint32_t position, int mode) {
    KfEngineContext &c = KfCtx();
    if (int rc = CheckKeyChange(c, index, mode))
        return rc;
    if (position == 0)
        return c.lastError = KF_NO_RECORD_POSITION;
    if (index->hdr.role == KF_ROLE_DIRECTORY && !(mode & 0x10))
        return c.lastError = KF_DIRECTORY_ADD;
    int k = index->hdr.keyLength;
    KeyCopy work(key, size_t(k));
    std::vector<Level> path;
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        if (index->hdr.root == 0) {
            if (int rc = MarkUpdated(index, mode))
                return rc;
            int rc = KfNewRoot(index, position, 0, work.data());
            if (rc == 0)
                KfAdjustEntryCount(index, 1);
            return c.lastError = int16_t(rc);
        }
        KfNodeBuffer *leaf =
            Descend(c, index, work.data(), 'L', path, "No leaf node found during addkey...", 218);
        if (!leaf) {
            if (c.lastError == -3)
                continue;
            return c.lastError;
        }
        int r = c.searchResult;
        if (r > 0 && KfCompareKey(leaf, r, work.data()) == 0) {
            if (!(mode & 0x40))
                return c.lastError = KF_DUPLICATE_KEY;
            if (int rc = MarkUpdated(index, mode))
                return rc;
            leaf->ptrs[r - 1] = position;
            return c.lastError = int16_t(KfMarkDirty(leaf));
        }
        int at = r > 0 ? r : (c.curEntry < 1 ? 1 : c.curEntry);
        if (int rc = MarkUpdated(index, mode))
            return rc;
        int rc = InsertEntry(c, index, leaf, at, work.data(), position, path);
        if (rc == 0)
            KfAdjustEntryCount(index, 1);
        return c.lastError = int16_t(rc);
    }
    return qzcatend(0, 57, index->fileNo, index->hdr.root);
}

int DelKeyNow(KfFileControl *index, const uint8_t *key, uint32_t position, int mode) {
    KfEngineContext &c = KfCtx();
    if (int rc = CheckKeyChange(c, index, mode))
        return rc;
    if (index->hdr.root == 0)
        return c.lastError = KF_KEY_NOT_FOUND;
    int k = index->hdr.keyLength;
    KeyCopy work(key, size_t(k));
    std::vector<Level> path;
    for (int restarts = 0; restarts <= kMaxRestarts; ++restarts) {
        KfNodeBuffer *leaf =
            Descend(c, index, work.data(), 'E', path, "No leaf node found during delkey...", 220);
        if (!leaf) {
            if (c.lastError == -3)
                continue;
            return c.lastError;
        }
        int r = c.searchResult;
        if (r < 1)
            return c.lastError = KF_KEY_NOT_FOUND;
        if (leaf->ptrs[r - 1] != position)
            return c.lastError = KF_KEY_OTHER_POSITION;
        if (int rc = MarkUpdated(index, mode))
            return rc;
        KfPin pin(leaf);
        {
            KfEntryGeometry g = KfGeometry(index);
            WholeKeys whole(k);
            const uint8_t *prev = r > 1 ? whole.Of(leaf, r - 1, 0) : nullptr;
            const uint8_t *self = whole.Of(leaf, r, 1);
            const uint8_t *next = r < leaf->Count() ? whole.Of(leaf, r + 1, 2) : nullptr;
            int64_t delta = -int64_t(KfEntrySize(g, true, prev, self));
            if (next)
                delta +=
                    int64_t(KfEntrySize(g, true, prev, next)) - int64_t(KfEntrySize(g, true, self, next));
            RemoveAt(leaf, r, k);
            leaf->used = uint32_t(std::max<int64_t>(0, int64_t(leaf->used) + delta));
        }
        bool keep = leaf->Count() > 0 || index->hdr.nodeKeep || !leaf->predecessor || !leaf->successor;
        if (!keep && index->Compressed()) {
            // Removing the parent's last entry would change high keys up the path; a level
            // too full to take a longer key keeps the empty leaf instead.
            for (size_t i = path.size(); i-- > 0;) {
                KfNodeBuffer *p = qzgetnod(0, path[i].pos, index);
                if (!p)
                    return c.lastError;
                if (path[i].entry != p->Count())
                    break;
                if (path[i].overflow) {
                    keep = true;
                    break;
                }
            }
        }
        if (keep) {
            int rc = KfMarkDirty(leaf);
            if (rc == 0)
                KfAdjustEntryCount(index, -1);
            return c.lastError = int16_t(rc);
        }
        if (path.empty())
            return KfDamaged(c, index, 242);
        uint32_t pred = leaf->predecessor, succ = leaf->successor, self = leaf->position;
        KfNodeBuffer *p = qzgetnod(0, pred, index);
        if (!p)
            return c.lastError;
        p->successor = succ;
        if (int rc = KfMarkDirty(p))
            return rc;
        KfNodeBuffer *s = qzgetnod(0, succ, index);
        if (!s)
            return c.lastError;
        s->predecessor = pred;
        if (int rc = KfMarkDirty(s))
            return rc;
        if (int rc = KfFreeNode(leaf))
            return rc;
        int rc = RemoveChild(c, index, path, self, succ, true);
        if (rc == 0)
            KfAdjustEntryCount(index, -1);
        return c.lastError = int16_t(rc);
    }
    return qzcatend(0, 57, index->fileNo, index->hdr.root);
}

} // namespace

// Both keep the record-position table of a record-number index that was valid before: only
// the one key's place is forgotten, the splits and merges in between move no record.
int addkey(KfFileControl *index, const uint8_t *key, uint32_t position, int mode) {
    const bool direct = KfDirectValid(index);
    const int rc = AddKeyNow(index, key, position, mode);
    if (direct && rc == 0)
        KfDirectKeysChanged(index, key, 0, 1);
    return rc;
}

int delkey(KfFileControl *index, const uint8_t *key, uint32_t position, int mode) {
    const bool direct = KfDirectValid(index);
    const int rc = DelKeyNow(index, key, position, mode);
    if (direct && rc == 0)
        KfDirectKeysChanged(index, key, 0, 1);
    return rc;
}

namespace {

// Places in `leaf`, in one pass over its entries, the queued keys from entry `from` of
// `sorted` on that belong there (not above its high key, not present already nor queued
// twice), for as long as the leaf takes each without a split: the same entries, sizes and
// order as adding them one at a time, without moving the leaf's entries once a key. The first
// key goes before entry `at`. Answers how many queue entries it used up (dropped duplicates
// included), 0 when the first key would split the leaf; `added` counts the keys placed.
size_t MergeFitting(KfFileControl *index, KfNodeBuffer *leaf, const uint8_t *sorted, size_t stride,
                    size_t count, size_t from, int at, int &added, int &rc) {
    const int k = index->hdr.keyLength;
    const KfEntryGeometry g = KfGeometry(index);
    const bool compressed = g.lead || g.trail;
    const uint32_t cap = KfNodeCapacity(index, leaf);
    const int n = leaf->Count();
    // The leaf's keys, 0-based: compared in slot form, and made whole for sizes.
    auto slot = [&](int i) { return KfSlotAt(leaf, i + 1); };
    auto before = [&](int i, const uint8_t *key) { return KfCompareSlot(leaf, slot(i), key, 0, k); };
    WholeKeys whole(k);
    const bool bounded = leaf->high.size() == size_t(k);
    struct Planned {
        const uint8_t *key;
        uint32_t position;
        int gap; // leaf entries before it
    };
    thread_local std::vector<Planned> plan;
    plan.clear();
    uint32_t used = leaf->used;
    int total = n, gap = at - 1;
    const uint8_t *nextWhole = nullptr;
    int nextOf = -1;
    size_t j = from;
    for (; j < count; ++j) {
        const uint8_t *key = sorted + j * stride;
        if (j > from) {
            if (std::memcmp(key - stride, key, size_t(k)) == 0)
                continue; // queued twice: the second is a duplicate
            if (bounded && std::memcmp(key, leaf->high.data(), size_t(k)) > 0)
                break;
            while (gap < n && before(gap, key) < 0)
                ++gap;
            if (gap < n && before(gap, key) == 0)
                continue; // present already
        }
        const bool afterPlanned = !plan.empty() && plan.back().gap == gap;
        const uint8_t *prev = afterPlanned            ? plan.back().key
                              : compressed && gap > 0 ? whole.Of(leaf, gap, 0)
                                                      : nullptr;
        // The leaf entry after the gap, made whole once for every key that lands in it.
        if (compressed && gap < n && nextOf != gap) {
            nextWhole = whole.Of(leaf, gap + 1, 1);
            nextOf = gap;
        }
        const uint8_t *next = compressed && gap < n ? nextWhole : nullptr;
        uint32_t delta = KfEntrySize(g, leaf->leaf, compressed ? prev : nullptr, key);
        if (compressed && next)
            delta += KfEntrySize(g, leaf->leaf, key, next) - KfEntrySize(g, leaf->leaf, prev, next);
        if (used + delta > cap || total + 1 > index->hdr.maxKeys)
            break;
        used += delta;
        ++total;
        plan.push_back({key, KfGet32(key + k), gap});
    }
    added = int(plan.size());
    if (plan.empty())
        return 0;
    // The heads stay valid while every new key shares the bytes they start after.
    bool heads = n > 0 && leaf->heads.size() == size_t(n);
    for (size_t p = 0; heads && p < plan.size(); ++p)
        heads = KfCompareSlot(leaf, slot(0), plan[p].key, 0, leaf->headsFrom) == 0;
    for (const Planned &p : plan)
        KfFitSlots(leaf, p.key);
    const size_t w = size_t(leaf->keyWidth);
    KfResizeKeys(leaf, size_t(total) * w);
    uint8_t *keys = leaf->keys.data();
    ReserveEntries(leaf, size_t(total));
    leaf->ptrs.resize(size_t(total));
    if (heads)
        leaf->heads.resize(size_t(total));
    else
        KfKeysChanged(leaf);
    // From the back: each leaf entry moves once, to its place after the new keys before it.
    int src = n, dst = total;
    for (size_t p = plan.size(); p-- > 0;) {
        const int block = src - plan[p].gap;
        src -= block;
        dst -= block;
        if (block > 0 && dst != src) {
            std::memmove(keys + size_t(dst) * w, keys + size_t(src) * w, size_t(block) * w);
            std::memmove(&leaf->ptrs[size_t(dst)], &leaf->ptrs[size_t(src)], size_t(block) * 4);
            if (heads)
                std::memmove(&leaf->heads[size_t(dst)], &leaf->heads[size_t(src)], size_t(block) * 8);
        }
        --dst;
        KfPutSlot(leaf, keys + size_t(dst) * w, plan[p].key);
        leaf->ptrs[size_t(dst)] = plan[p].position;
        if (heads)
            leaf->heads[size_t(dst)] = KfKeyHead(plan[p].key, k, leaf->headsFrom);
    }
    leaf->used = used;
    rc = KfMarkDirty(leaf);
    return j - from;
}

// Adds queued keys in the order given, leaf by leaf. Consecutive keys mostly land in one
// leaf: while a key lies within the leaf the last one went to (at most its high key, and not
// before the last key, which the order guarantees), it is placed there without a new
// descent. A key past that leaf's high key goes to its right neighbour when it lies there
// (the halves of a split, or the next leaf of a run), again without a descent: the branch
// nodes recorded on the way down stay at or left of the new leaf's ancestors, and a split
// finds its parent from them by moving right along the level, as the links allow. Only a
// new root (the recorded path is a level short) or a key further right sends the next key
// down from the root again. The leaves split where adding the keys one at a time in this
// order splits them, so the tree is the same.
int AddInOrder(KfEngineContext &c, KfFileControl *index, const uint8_t *sorted, size_t stride, size_t count) {
    const int k = index->hdr.keyLength;
    std::vector<Level> path, above; // the path of the last descent, kept over splits
    KfNodeBuffer *leaf = nullptr;
    uint32_t leafPos = 0;
    uint32_t pathRoot = 0; // the root when `above` was recorded
    auto drop = [&] {
        if (leaf)
            --leaf->pins;
        leaf = nullptr;
    };
    // The leaf is behind every key still to come.
    auto leave = [&] {
        if (!leaf)
            return;
        KfNodeBuffer *left = leaf;
        drop();
        KfLeaveBuffer(left);
    };
    auto held = [&] { return leaf && leaf->position == leafPos && leaf->index == index && !leaf->Freed(); };
    const uint8_t *prev = nullptr;
    int rc = 0;
    for (size_t i = 0; i < count && rc == 0; ++i) {
        const uint8_t *key = sorted + i * stride;
        const uint32_t position = KfGet32(key + k);
        if (prev && std::memcmp(prev, key, size_t(k)) == 0)
            continue; // queued twice: the second is a duplicate
        prev = key;
        int r = 0;
        if (held()) {
            r = KfNodeSearch(leaf, key, 'L');
            if (r == -1 && leaf->successor && index->hdr.root == pathRoot && !above.empty()) {
                // Past this leaf: the leaf beside it that the parent recorded on the way down
                // routes the key to, when the parent still covers the key; else the right
                // neighbour, when the key lies there. Asking the parent first spares reading
                // a neighbour the key lies beyond, where the keys leave leaves out.
                uint32_t toward = leaf->successor;
                KfNodeBuffer *parent = qzgetnod(0, above.back().pos, index);
                if (!parent) {
                    rc = c.lastError ? c.lastError : KF_NO_LEAF;
                    break;
                }
                if (!parent->leaf && !parent->Freed()) {
                    const int pr = KfNodeSearch(parent, key, 'L');
                    if (pr > 0 && pr <= parent->Count() && parent->ptrs[size_t(pr - 1)])
                        toward = parent->ptrs[size_t(pr - 1)];
                }
                KfNodeBuffer *next = qzgetnod(0, toward, index);
                if (!next) {
                    rc = c.lastError ? c.lastError : KF_NO_LEAF;
                    break;
                }
                r = KfNodeSearch(next, key, 'L');
                if (r != -1 && r != -3 && next->leaf) {
                    leave();
                    leaf = next;
                    ++leaf->pins;
                    leafPos = leaf->position;
                } else {
                    r = -1;
                }
            }
            if (r == -1)
                leave();
            else if (r == -3)
                drop();
        } else {
            drop();
        }
        if (!leaf) {
            if (index->hdr.root == 0) {
                rc = addkey(index, key, position, 0x20);
                continue;
            }
            for (int restarts = 0; !leaf && restarts <= kMaxRestarts; ++restarts) {
                leaf = Descend(c, index, key, 'L', path, "No leaf node found during addkey...", 218);
                if (!leaf && c.lastError != -3)
                    return c.lastError ? c.lastError : KF_NO_LEAF;
            }
            if (!leaf)
                return qzcatend(0, 57, index->fileNo, index->hdr.root);
            ++leaf->pins;
            leafPos = leaf->position;
            r = c.searchResult;
            above = path;
            pathRoot = index->hdr.root;
        }
        if (r > 0 && KfCompareKey(leaf, r, key) == 0)
            continue; // present already: an addition that would report a duplicate
        const int at = r > 0 ? r : (c.curEntry < 1 ? 1 : c.curEntry);
        // The leaf grows in place: the cache's bound is kept here, the leaf pinned.
        if ((rc = KfTrimNodeCache()) != 0)
            break;
        int added = 0;
        if (const size_t merged = MergeFitting(index, leaf, sorted, stride, count, i, at, added, rc)) {
            if (rc == 0)
                KfAdjustEntryCount(index, added);
            i += merged - 1;
            prev = sorted + i * stride;
            continue;
        }
        const int before = leaf->Count();
        path = above; // a split takes the levels it climbs off the path
        rc = InsertEntry(c, index, leaf, at, key, position, path);
        if (rc == 0)
            KfAdjustEntryCount(index, 1);
        if (leaf->Count() != before + 1 && index->hdr.root != pathRoot)
            drop(); // a new root: the recorded path no longer reaches the top
    }
    drop();
    return rc;
}

// A queued key: its first sixteen bytes as two big-endian numbers, its place in the queue
// and its record position.
struct QueuedKey {
    uint64_t head0, head1;
    uint32_t at, position;
};

// Orders queued keys by (head0, head1), keeping the queue order among equal ones: least
// significant byte first, one counting pass for all sixteen bytes, and a byte that every key
// shares costs no pass. `wide` says whether head1 holds key bytes at all (keys longer than
// eight bytes): without them its eight passes are known to be skipped and are not counted.
void RadixOrder(std::vector<QueuedKey> &keys, bool wide) {
    const size_t n = keys.size();
    if (n < 2)
        return;
    std::vector<std::array<uint32_t, 256>> counts(16);
    for (auto &c : counts)
        c.fill(0);
    for (const QueuedKey &e : keys) {
        if (wide)
            for (int b = 0; b < 8; ++b)
                ++counts[size_t(b)][(e.head1 >> (8 * b)) & 0xFFu];
        for (int b = 0; b < 8; ++b)
            ++counts[size_t(8 + b)][(e.head0 >> (8 * b)) & 0xFFu];
    }
    // The scatters go back and forth between the keys and a second array, left unfilled.
    std::unique_ptr<QueuedKey[]> spare(new QueuedKey[n]);
    QueuedKey *from = keys.data(), *to = spare.get();
    // One stable scatter by the byte `shift` bits up of head0 or head1.
    auto pass = [&](std::array<uint32_t, 256> &c, bool high, int shift) {
        const uint64_t first = high ? from[0].head0 : from[0].head1;
        if (c[(first >> shift) & 0xFFu] == n)
            return;
        uint32_t sum = 0;
        for (uint32_t &v : c) {
            const uint32_t here = v;
            v = sum;
            sum += here;
        }
        for (size_t i = 0; i < n; ++i) {
            const QueuedKey &e = from[i];
            to[c[((high ? e.head0 : e.head1) >> shift) & 0xFFu]++] = e;
        }
        std::swap(from, to);
    };
    for (int b = 0; wide && b < 8; ++b)
        pass(counts[size_t(b)], false, 8 * b);
    for (int b = 0; b < 8; ++b)
        pass(counts[size_t(8 + b)], true, 8 * b);
    if (from != keys.data())
        std::memcpy(keys.data(), from, n * sizeof(QueuedKey));
}

// Writes the first `k` (at most sixteen) bytes of a key from its two heads.
void KeyFromHeads(const QueuedKey &e, int k, uint8_t *to) {
    uint8_t whole[16];
    const uint64_t h0 = __builtin_bswap64(e.head0), h1 = __builtin_bswap64(e.head1);
    std::memcpy(whole, &h0, 8);
    std::memcpy(whole + 8, &h1, 8);
    std::memcpy(to, whole, size_t(k));
}

} // namespace

int KfApplyPendingAdds(KfFileControl *index) {
    KfEngineContext &c = KfCtx();
    if (index->pendingAdds.empty())
        return 0;
    std::vector<uint8_t> queued;
    queued.swap(index->pendingAdds);
    KfDropQueueView(index);
    const int k = index->hdr.keyLength;
    const size_t stride = size_t(k) + 4;
    const uint8_t *base = queued.data();
    // Sorted by the first sixteen key bytes as two numbers (all of a posting key), the rest
    // and then the queue order breaking ties: of two equal keys the one queued first is
    // added, as a direct addition would.
    using Entry = QueuedKey;
    std::vector<Entry> entries;
    entries.reserve(queued.size() / stride);
    for (size_t i = 0; i < queued.size() / stride; ++i) {
        const uint8_t *key = base + i * stride;
        entries.push_back(
            {KfKeyHead(key, k, 0), k > 8 ? KfKeyHead(key, k, 8) : 0, uint32_t(i), KfGet32(key + k)});
    }
    if (k <= 16) {
        // The heads are the whole key: a stable byte-wise radix pass over them keeps the queue
        // order among equal keys, at a few passes where a comparison sort takes dozens. Keys
        // often arrive in order already (numbers given out in turn): then nothing moves.
        const bool inOrder =
            std::is_sorted(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
                return a.head0 != b.head0 ? a.head0 < b.head0 : a.head1 < b.head1;
            });
        if (!inOrder)
            RadixOrder(entries, k > 8);
    } else {
        std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
            if (a.head0 != b.head0)
                return a.head0 < b.head0;
            if (a.head1 != b.head1)
                return a.head1 < b.head1;
            if (int d = std::memcmp(base + size_t(a.at) * stride + 16, base + size_t(b.at) * stride + 16,
                                    size_t(k - 16)))
                return d < 0;
            return a.at < b.at;
        });
    }
    // The queue in key order. Keys of up to sixteen bytes are whole in their heads, so the
    // queue is not read again in a scattered order.
    std::vector<uint8_t, KfUninitAllocator<uint8_t>> sorted(queued.size()); // each byte written below
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t *to = sorted.data() + i * stride;
        const Entry &e = entries[i];
        if (k <= 16) {
            KeyFromHeads(e, k, to);
        } else {
            std::memcpy(to, base + size_t(e.at) * stride, size_t(k));
        }
        KfPut32(to + k, e.position);
    }
    entries = {};
    queued = {};
    const bool direct = KfDirectValid(index);
    int rc = AddInOrder(c, index, sorted.data(), stride, sorted.size() / stride);
    if (direct && rc == 0)
        KfDirectKeysChanged(index, sorted.data(), stride, sorted.size() / stride);
    if (rc) {
        // Keys already reported added are missing: the file must not be written clean. A
        // write that found no room is no fault of the file's: it is marked without the
        // fatal-error report, and the bracket can be taken back (KfRollbackFiles).
        if (KfRoomFailure(rc)) {
            index->damaged = true;
            if (index->IsMember() && index->host)
                index->host->damaged = true;
        } else {
            KfDamaged(c, index, 9497);
        }
        return c.lastError = int16_t(rc);
    }
    c.lastError = 0;
    return 0;
}

int KfSetDeferredAdds(int fileNo, int on) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfIndexByNumber(fileNo);
    if (!f)
        return c.lastError;
    f->deferAdds = on != 0;
    return 0;
}

void KfSetQueuedAddLimit(size_t bytes) {
    if (KfEngineContext *c = KfCurrentContext())
        c->queuedAddLimit = bytes;
}

namespace {

// The queues of all indexes together are held to the limit: each time a queue has grown by
// a step, they are counted, and past the limit the largest joins its index. One step is at
// most an eighth of the limit: the queues exceed it by at most a step for each index.
int KeepQueuesWithinLimit(KfEngineContext &c, size_t before, size_t after) {
    const size_t step = std::max<size_t>(1, std::min<size_t>(size_t(64) << 10, c.queuedAddLimit / 8));
    if (before / step == after / step)
        return 0;
    size_t total = 0;
    KfFileControl *largest = nullptr;
    for (auto &fp : c.files) {
        KfFileControl *m = fp.get();
        if (!m || m->pendingAdds.empty() || (m->state != 'y' && m->state != 'v'))
            continue;
        total += m->pendingAdds.size();
        if (!largest || m->pendingAdds.size() > largest->pendingAdds.size())
            largest = m;
    }
    if (total < c.queuedAddLimit || !largest)
        return 0;
    return KfApplyPendingAdds(largest);
}

} // namespace

int KfAddKey(int fileNo, const uint8_t *key, uint32_t position, int mode) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileWithQueue(fileNo);
    if (!f)
        return c.lastError;
    const bool queue =
        f->deferAdds && mode == 0 && f->hdr.fileType == KF_INDEX && f->hdr.role != KF_ROLE_DIRECTORY;
    // A queued addition touches no node: only one made now may have let the nodes grow.
    if (!queue)
        if (int rc = KfTrimNodeCache())
            return rc;
    if (!queue && !f->pendingAdds.empty())
        if (int rc = KfApplyPendingAdds(f))
            return rc;
    int k = f->hdr.keyLength;
    KeyCopy work(key, size_t(k));
    if (f->hdr.duplicates && k > 4)
        KfPutBE32(work.data() + k - 4, position);
    if (!queue)
        return addkey(f, work.data(), position, mode | 0x80);
    if (int rc = KfCheckWritable(f))
        return rc;
    if (position == 0)
        return c.lastError = KF_NO_RECORD_POSITION;
    if (int rc = KfMarkUpdated(f))
        return rc;
    const size_t before = f->pendingAdds.size();
    f->pendingAdds.insert(f->pendingAdds.end(), work.data(), work.data() + k);
    uint8_t pos[4];
    KfPut32(pos, position);
    f->pendingAdds.insert(f->pendingAdds.end(), pos, pos + 4);
    if (f->pendingAdds.size() >= c.queuedAddLimit)
        return KfApplyPendingAdds(f);
    return KeepQueuesWithinLimit(c, before, f->pendingAdds.size());
}

uint32_t KfDeleteKey(int fileNo, const uint8_t *key) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfIndexByNumber(fileNo);
    if (!f)
        return 0;
    if (f->hdr.duplicates) {
        c.lastError = KF_DELETE_DUPLICATES;
        return 0;
    }
    if (f->hdr.role == KF_ROLE_DIRECTORY) {
        c.lastError = KF_DIRECTORY_DELETE;
        return 0;
    }
    KeyCopy work(key, f->hdr.keyLength);
    uint32_t pos = fndkey(f, work.data(), 'E', nullptr);
    if (!pos) {
        if (!c.lastError)
            c.lastError = KF_KEY_NOT_FOUND;
        return 0;
    }
    if (delkey(f, work.data(), pos, 0x81))
        return 0;
    return pos;
}

int KfDeleteKeyAt(int fileNo, const uint8_t *key, uint32_t position) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    int k = f->hdr.keyLength;
    KeyCopy work(key, size_t(k));
    if (f->hdr.duplicates && k > 4)
        KfPutBE32(work.data() + k - 4, position);
    return delkey(f, work.data(), position, 0x81);
}
