// Ordered key loading: an index is built bottom up from keys given in ascending order. Keys
// fill the rightmost leaf to capacity, a new leaf is chained after a full one, and the branch
// levels are made at the end from the high keys of the nodes below.
#include <algorithm>
#include <cstring>

#include "kf_internal.h"
#include "kf_load.h"

namespace {

using LoadState = KfLoadState;

KfNodeBuffer *Supply(KfEngineContext &c, LoadState &st, KfFileControl *idx, bool leaf) {
    if (st.reuse) {
        KfNodeBuffer *old = qzgetnod(0, st.reuse, idx);
        if (old && !old->Freed() && old->predecessor == st.lastSupplied && old->leaf) {
            uint32_t pos = old->position;
            st.reuse = old->successor;
            uint8_t chunk[18];
            std::memcpy(chunk, old->chunk, 18);
            KfInitNode(old, idx, pos);
            std::memcpy(old->chunk, chunk, 18);
            old->leaf = leaf ? 1 : 0;
            st.lastSupplied = pos;
            return old;
        }
        st.reuse = 0;
    }
    KfNodeBuffer *n = KfNewNode(idx, leaf);
    if (n)
        st.lastSupplied = n->position;
    return n;
}

bool Overfull(KfFileControl *idx, KfNodeBuffer *n) {
    return n->used > KfNodeCapacity(idx, n) || n->Count() > idx->hdr.maxKeys;
}

// Appends (key, ptr) to the node at `current`; a full node is closed and a new one chained
// after it. Returns the error or 0; `current` follows the level's rightmost node.
int Append(KfEngineContext &c, LoadState &st, KfFileControl *idx, uint32_t &current, const uint8_t *key,
           uint32_t ptr, const uint8_t *prevKey) {
    int k = idx->hdr.keyLength;
    KfEntryGeometry g = KfGeometry(idx);
    KfNodeBuffer *n = qzgetnod(0, current, idx);
    if (!n)
        return c.lastError ? c.lastError : KF_BAD_NODE;
    KfPin pin(n);
    std::vector<uint8_t> &last = c.keyScratch;
    if (n->Count()) {
        last.resize(size_t(k));
        KfExpandKey(n, n->Count(), last.data());
    }
    uint32_t size = KfEntrySize(g, n->leaf, n->Count() ? last.data() : nullptr, key);
    KfFitSlots(n, key);
    const size_t w = size_t(n->keyWidth);
    KfResizeKeys(n, n->keys.size() + w);
    KfPutSlot(n, n->keys.data() + n->keys.size() - w, key);
    KfKeysChanged(n);
    n->ptrs.push_back(ptr);
    n->used += size;
    if (!Overfull(idx, n)) {
        n->dirty = true;
        return 0;
    }
    n->keys.resize(n->keys.size() - w);
    n->ptrs.pop_back();
    n->used = KfEncodedSize(idx, n);
    if (n->leaf && prevKey)
        n->high.assign(prevKey, prevKey + k);
    if (int rc = KfWriteNode(n))
        return rc;
    KfNodeBuffer *m = Supply(c, st, idx, n->leaf != 0);
    if (!m)
        return c.lastError ? c.lastError : KF_NO_MEMORY;
    KfPin pinM(m);
    if (m->leaf)
        m->predecessor = n->position;
    m->keys.clear();
    KfFitSlots(m, key);
    KfResizeKeys(m, size_t(m->keyWidth));
    KfPutSlot(m, m->keys.data(), key);
    KfKeysChanged(m);
    m->ptrs.assign(1, ptr);
    m->used = KfEncodedSize(idx, m);
    m->dirty = true;
    n->successor = m->position;
    if (int rc = KfWriteNode(n))
        return rc;
    current = m->position;
    return 0;
}

} // namespace

int KfLoadKey(int fileNo, const uint8_t *keyIn, uint32_t position, int action, long *countOut) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    LoadState &st = c.load;
    KfFileControl *idx = KfFileByNumber(fileNo);
    if (!idx)
        return c.lastError;
    int k = idx->hdr.keyLength;
    idx->NodesChanged(); // leaves are filled and chained below without passing KfMarkDirty
    std::vector<uint8_t> key;
    if (keyIn) {
        key.assign(keyIn, keyIn + k);
        if (idx->hdr.duplicates && k > 4)
            KfPutBE32(key.data() + k - 4, position);
    }
    if (action == 0) {
        if (idx->hdr.mode & (KF_MODE_SHARED | KF_MODE_READONLY))
            return c.lastError = KF_LOAD_SHARED;
        if (idx->hdr.fileType != KF_INDEX)
            return c.lastError = KF_WRONG_FILE_TYPE;
        if (st.fileNo >= 0)
            return c.lastError = KF_LOAD_STATE;
        if (key.empty())
            return c.lastError = KF_NO_BUFFER;
        st = LoadState();
        if (idx->hdr.root) {
            std::vector<uint8_t> last(static_cast<size_t>(k));
            if (!lstkey(fileNo, last.data()) && c.lastError)
                return c.lastError;
            if (idx->hdr.entryCount && KfCompareKeys(key.data(), last.data(), k) <= 0)
                return c.lastError = KF_LOAD_ORDER;
            // Note the branch nodes: the levels above are made again at finish.
            uint32_t levelStart = idx->hdr.root;
            for (int level = 0;; ++level) {
                KfNodeBuffer *n = qzgetnod(0, levelStart, idx);
                if (!n)
                    return c.lastError;
                if (n->leaf)
                    break;
                if (level >= 10)
                    return KfDamaged(c, idx, 247);
                uint32_t first = n->Count() ? n->ptrs[0] : 0;
                KfNodeWalk walk(idx);
                for (uint32_t p = levelStart; p;) {
                    if (!walk.Step())
                        return c.lastError;
                    KfNodeBuffer *b = qzgetnod(0, p, idx);
                    if (!b)
                        return c.lastError;
                    st.oldBranches.push_back(p);
                    p = b->successor;
                }
                if (!first)
                    return KfDamaged(c, idx, 248);
                levelStart = first;
            }
            uint32_t p = idx->hdr.firstLeaf;
            KfNodeWalk walk(idx);
            while (p) {
                if (!walk.Step())
                    return c.lastError;
                KfNodeBuffer *n = qzgetnod(0, p, idx);
                if (!n)
                    return c.lastError;
                if (!n->successor)
                    break;
                p = n->successor;
            }
            st.current = p;
            st.firstLeaf = idx->hdr.firstLeaf;
            st.lastKey = last;
            st.fileNo = fileNo;
            KfMarkUpdated(idx);
        } else {
            st.reuse = idx->hdr.firstLeaf;
            idx->hdr.firstLeaf = 0;
            KfNodeBuffer *leaf = Supply(c, st, idx, true);
            if (!leaf)
                return c.lastError ? c.lastError : KF_NO_MEMORY;
            leaf->predecessor = 0;
            leaf->high.assign(size_t(k), 0xFF);
            idx->hdr.firstLeaf = leaf->position;
            st.current = st.firstLeaf = leaf->position;
            KfMarkUpdated(idx);
            if (int rc = KfWriteHeader(idx))
                return rc;
            KfOsFlush(idx);
            st.fileNo = fileNo;
            int rc = Append(c, st, idx, st.current, key.data(), position, nullptr);
            if (rc)
                return c.lastError = int16_t(rc);
            idx->hdr.entryCount++;
            st.lastKey = key;
            return 0;
        }
        action = 1;
    }
    if (st.fileNo != fileNo)
        return c.lastError = KF_LOAD_STATE;
    if (action == 1) {
        if (key.empty())
            return c.lastError = KF_NO_BUFFER;
        if (!st.lastKey.empty() && KfCompareKeys(key.data(), st.lastKey.data(), k) <= 0)
            return c.lastError = KF_LOAD_ORDER;
        int rc = Append(c, st, idx, st.current, key.data(), position,
                        st.lastKey.empty() ? nullptr : st.lastKey.data());
        if (rc)
            return c.lastError = int16_t(rc);
        idx->hdr.entryCount++;
        KfMarkUpdated(idx);
        st.lastKey = key;
        return 0;
    }
    if (action != 2)
        return c.lastError = KF_BAD_SELECTOR;
    // Finish: close the leaf level and build the branch levels from it.
    KfNodeBuffer *leaf = qzgetnod(0, st.current, idx);
    if (!leaf)
        return c.lastError;
    leaf->high.assign(size_t(k), 0xFF);
    if (int rc = KfWriteNode(leaf))
        return rc;
    for (uint32_t p : st.oldBranches) {
        KfNodeBuffer *b = qzgetnod(0, p, idx);
        if (b && !b->Freed())
            if (int rc = KfFreeNode(b))
                return rc;
    }
    st.reuse = 0;
    uint32_t levelFirst = st.firstLeaf;
    long levelNodes = 0;
    KfNodeWalk walk(idx);
    for (uint32_t p = levelFirst; p;) {
        if (!walk.Step())
            return c.lastError;
        KfNodeBuffer *n = qzgetnod(0, p, idx);
        if (!n)
            return c.lastError;
        ++levelNodes;
        p = n->successor;
    }
    while (levelNodes > 1) {
        KfNodeBuffer *top = Supply(c, st, idx, false);
        if (!top)
            return c.lastError ? c.lastError : KF_NO_MEMORY;
        uint32_t upperFirst = top->position, current = top->position;
        long upperNodes = 1;
        std::vector<uint8_t> high(static_cast<size_t>(k));
        for (uint32_t p = levelFirst; p;) {
            KfNodeBuffer *n = qzgetnod(0, p, idx);
            if (!n)
                return c.lastError;
            if (n->leaf)
                high = n->high;
            else
                high = KfKeyCopy(n, n->Count());
            uint32_t next = n->successor;
            uint32_t before = current;
            if (int rc = Append(c, st, idx, current, high.data(), p, nullptr))
                return c.lastError = int16_t(rc);
            if (current != before)
                ++upperNodes;
            p = next;
        }
        KfNodeBuffer *last = qzgetnod(0, current, idx);
        if (!last)
            return c.lastError;
        if (int rc = KfWriteNode(last))
            return rc;
        levelFirst = upperFirst;
        levelNodes = upperNodes;
    }
    idx->hdr.root = levelFirst;
    KfMarkUpdated(idx);
    if (int rc = KfWriteHeader(idx))
        return rc;
    KfNodeBuffer *root = qzgetnod(0, levelFirst, idx);
    if (countOut)
        *countOut = root && root->leaf ? root->Count() : 0;
    st = LoadState();
    return 0;
}
