// Node cache and node codec. Index nodes are read into a fixed pool of buffers, found by
// (index file, position) through a hash table and replaced least-recently-used. A node is
// decoded into full keys when it is read and encoded again when it is written, so the tree
// code works on plain arrays while the disk keeps the compressed entry formats. A clean
// node also keeps its bytes as the file holds them; under a memory bound the decoded
// entries of nodes not used lately are given back and decoded again from those bytes on
// their next use, so that a small bound holds several times more nodes than decoded ones.
#include <algorithm>
#include <bit>
#include <cstring>

#include "kf_internal.h"
#include "kf_lru.h"

// Node layout (little-endian), at the node's position; a superfile member's node is preceded
// by its 18-byte chunk header, which is read and written with it:
//
//   off width field
//     0   4  successor (0 = rightmost on its level)
//     4   4  predecessor (leaves; 0 in branches; -1 marks a freed node)
//     8   2  number of entries
//    10   2  bytes of the entry area in use
//    12   4  reserved, carried unchanged
//    16   1  member number of the index within its file
//    17   1  leaf flag (1 leaf, 0 branch)
//    18   -  entries; a leaf's high key (key length bytes) lies at 18 + leaf capacity
//
// Entry: [pointer 4, little-endian, branches and leaves of unique indexes]
//        [L 1, leading compression] [T 1, trailing compression]
//        compressible part without its first L and last T bytes
//        [4 raw position bytes, big-endian, indexes with duplicates]

namespace {

constexpr int kNodeHeader = 18;

uint64_t NodeKey(int hostNo, uint32_t pos) {
    return (uint64_t(uint32_t(hostNo)) << 32) | pos;
}

size_t HintSlot(const KfEngineContext &c, uint64_t key) {
    return size_t((key * 0x9E3779B97F4A7C15ull) >> c.nodeHintShift);
}

constexpr int kFirstHintBits = 9;
constexpr int kLastHintBits = 24;

// Keeps four hint slots a buffer: when the buffers made outgrow them, the table doubles and
// is filled again from the node map (a hint only spares a map lookup, so none is lost).
void GrowHints(KfEngineContext &c) {
    if (c.nodeHint.empty() || c.nodes.size() * 4 <= c.nodeHint.size())
        return;
    int bits = 64 - c.nodeHintShift;
    if (bits >= kLastHintBits)
        return;
    ++bits;
    c.nodeHint.assign(size_t(1) << bits, -1);
    c.nodeHintShift = 64 - bits;
    for (const auto &[key, index] : c.nodeMap)
        c.nodeHint[HintSlot(c, key)] = index;
}

bool ChunkedNodes(KfEngineContext &c, KfFileControl *index) {
    KfFileControl *owner = KfNodeOwner(c, index);
    return owner && owner->IsMember();
}

void ToFront(KfEngineContext &c, int i) {
    KfLruToFront(c.nodes, c.nodeLruHead, c.nodeLruTail, i);
}

void ToBack(KfEngineContext &c, int i) {
    KfLruToBack(c.nodes, c.nodeLruHead, c.nodeLruTail, i);
}

int IndexOf(KfEngineContext &c, const KfNodeBuffer *b) {
    return int(b - c.nodes.data());
}

// Brings nodeBytes and nodeDecodedBytes up to date with what the buffer holds now.
void Recount(KfEngineContext &c, KfNodeBuffer *b) {
    const size_t decoded = b->keys.capacity() + b->ptrs.capacity() * sizeof(uint32_t) +
                           b->heads.capacity() * sizeof(uint64_t) + b->high.capacity() +
                           b->leadBytes.capacity();
    const size_t now = decoded + b->raw.capacity();
    c.nodeBytes = c.nodeBytes - b->bytes + now;
    c.nodeDecodedBytes = c.nodeDecodedBytes - b->decodedBytes + decoded;
    b->bytes = now;
    b->decodedBytes = decoded;
}

// Gives back a clean node's decoded entries; its bytes as read stay (compact).
void GiveBackDecoded(KfEngineContext &c, KfNodeBuffer *b) {
    decltype(b->keys)().swap(b->keys);
    std::vector<uint32_t>().swap(b->ptrs);
    std::vector<uint64_t>().swap(b->heads);
    std::vector<uint8_t>().swap(b->high);
    std::vector<uint8_t>().swap(b->leadBytes);
    b->keyLead = 0;
    b->compact = true;
    Recount(c, b);
}

bool OverMemory(const KfEngineContext &c) {
    return c.nodeByteLimit && c.nodeBytes > c.nodeByteLimit;
}

// Buffers that may always be made, whatever their memory: more than the nodes any tree
// operation works on at once (a path from the root, its neighbours and a split's new node).
constexpr size_t kAlwaysBuffers = 16;

void Forget(KfEngineContext &c, KfNodeBuffer *b) {
    if (b->hostNo >= 0 && b->position) {
        auto it = c.nodeMap.find(NodeKey(b->hostNo, b->position));
        if (it != c.nodeMap.end() && it->second == IndexOf(c, b))
            c.nodeMap.erase(it);
    }
    b->position = 0;
    b->fileNo = -1;
    b->hostNo = -1;
    b->index = nullptr;
    b->dirty = false;
    b->passed = false;
    b->rawValid = false;
    b->compact = false;
    if (OverMemory(c)) {
        // The buffer's room goes back: the next node it holds takes only what it needs.
        decltype(b->keys)().swap(b->keys);
        std::vector<uint32_t>().swap(b->ptrs);
        std::vector<uint64_t>().swap(b->heads);
        std::vector<uint8_t>().swap(b->high);
        std::vector<uint8_t>().swap(b->raw);
        std::vector<uint8_t>().swap(b->leadBytes);
    }
    b->keys.clear();
    b->ptrs.clear();
    b->keyLead = 0;
    b->leadBytes.clear();
    KfKeysChanged(b);
    Recount(c, b);
}

// Both counts below run eight bytes at a time: index keys are often 255 bytes long with a few
// dozen significant ones, and these two loops are what every encode and size estimate pays.
static_assert(std::endian::native == std::endian::little, "the byte counts read words little-endian");

inline uint64_t Load64(const uint8_t *p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

} // namespace

uint32_t KfPadRun(const uint8_t *key, uint32_t n, uint8_t pad) {
    const uint64_t pattern = 0x0101010101010101ull * pad;
    uint32_t t = 0;
    // Blank tails are usually long: whole 32-byte blocks first.
    while (n - t >= 32) {
        const uint8_t *p = key + n - t - 32;
        if ((Load64(p) ^ pattern) | (Load64(p + 8) ^ pattern) | (Load64(p + 16) ^ pattern) |
            (Load64(p + 24) ^ pattern))
            break;
        t += 32;
    }
    while (n - t >= 8) {
        uint64_t x = Load64(key + n - t - 8) ^ pattern;
        if (x)
            return t + uint32_t(__builtin_clzll(x)) / 8;
        t += 8;
    }
    while (t < n && key[n - 1 - t] == pad)
        ++t;
    return t;
}

namespace {

uint32_t TrailingPad(const KfEntryGeometry &g, const uint8_t *key) {
    return g.trail ? KfPadRun(key, uint32_t(g.compressible), g.padding) : 0;
}

// Bytes at the start of a and b that are equal, at most n.
uint32_t SameStart(const uint8_t *a, const uint8_t *b, uint32_t n) {
    uint32_t l = 0;
    for (; n - l >= 8; l += 8)
        if (const uint64_t x = Load64(a + l) ^ Load64(b + l))
            return l + uint32_t(__builtin_ctzll(x)) / 8;
    if (n >= 8 && l < n) {
        // The last eight bytes at once; those before l are known equal.
        const uint64_t x = Load64(a + n - 8) ^ Load64(b + n - 8);
        return x ? n - 8 + uint32_t(__builtin_ctzll(x)) / 8 : n;
    }
    while (l < n && a[l] == b[l])
        ++l;
    return l;
}

uint32_t LeadCount(const KfEntryGeometry &g, const uint8_t *prev, const uint8_t *key, uint32_t t) {
    if (!g.lead || !prev)
        return 0;
    return SameStart(prev, key, uint32_t(g.compressible) - t);
}

// Decodes the node bytes (starting at the node header) into the buffer's entries.
int Decode(KfEngineContext &c, KfFileControl *index, KfNodeBuffer *b, const uint8_t *raw) {
    const KfFileHeader &h = index->hdr;
    b->successor = KfGet32(raw + 0);
    b->predecessor = KfGet32(raw + 4);
    uint32_t n = KfGet16(raw + 8);
    uint32_t used = KfGet16(raw + 10);
    b->reserved = KfGet32(raw + 12);
    b->member = raw[16];
    b->leaf = raw[17];
    b->keys.clear();
    b->ptrs.clear();
    KfKeysChanged(b);
    if (b->Freed()) {
        b->used = 0;
        return 0;
    }
    KfEntryGeometry g = KfGeometry(index);
    int k = g.keyLength;
    if (b->leaf > 1)
        return KfDamaged(c, index, 233);
    uint32_t area = b->leaf ? h.leafCapacity : uint32_t(h.nodeSize) - kNodeHeader;
    if (used > area || n > h.maxKeys)
        return KfDamaged(c, index, 233);
    bool ptr = !b->leaf || !g.dups;
    KfSetKeyShape(b, index);
    b->ptrs.resize(n);
    const uint8_t *e = raw + kNodeHeader;
    uint32_t off = 0;
    if (!g.lead && !g.trail) {
        // Uncompressed entries all have one size: [pointer] key.
        const uint32_t size = (ptr ? 4 : 0) + uint32_t(k);
        if (uint64_t(n) * size > used)
            return KfDamaged(c, index, 232);
        if (uint64_t(n) * size < used)
            return KfDamaged(c, index, 233);
        b->keys.resize(size_t(n) * k);
        uint8_t *key = b->keys.data();
        for (uint32_t i = 0; i < n; ++i, e += size, key += k) {
            std::memcpy(key, e + (ptr ? 4 : 0), size_t(k));
            b->ptrs[i] = ptr ? KfGet32(e) : KfGetBE32(key + k - 4);
        }
        off = used;
    }
    if (g.lead || g.trail) {
        // First the entries' sizes, which give the slot width the longest key needs, and
        // the bytes every key shares with the one before it, which all keys share.
        uint32_t widest = 0, shared = uint32_t(k);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t need = (ptr ? 4 : 0) + (g.lead ? 1 : 0) + (g.trail ? 1 : 0);
            if (off + need > used)
                return KfDamaged(c, index, 232);
            off += ptr ? 4 : 0;
            uint32_t L = g.lead ? e[off++] : 0;
            uint32_t T = g.trail ? e[off++] : 0;
            if (L + T > uint32_t(g.compressible) || (i == 0 && L > 0))
                return KfDamaged(c, index, 233);
            uint32_t stored = uint32_t(g.compressible) - L - T + (g.dups ? 4 : 0);
            if (off + stored > used)
                return KfDamaged(c, index, 232);
            off += stored;
            widest = std::max(widest, uint32_t(g.compressible) - T);
            if (i > 0)
                shared = std::min(shared, L);
        }
        if (off != used)
            return KfDamaged(c, index, 233);
        // A lead of whole eight-byte steps, so that keys added nearby seldom shorten it.
        const uint32_t lead = b->keySlots && n > 1 ? std::min(shared, widest) & ~7u : 0;
        b->keyLead = int(lead);
        b->leadBytes.resize(lead);
        if (b->keySlots)
            b->keyWidth = std::min(k - int(lead), int(widest - lead + uint32_t(b->keyTail) + 7) & ~7);
        const int w = b->keyWidth, head = w - b->keyTail;
        b->keys.resize(size_t(n) * size_t(w));
        off = 0;
        uint8_t *key = b->keys.data();
        // Padding first, all at once: each key then writes only its text.
        if (head && n)
            std::memset(key, g.padding, size_t(n) * size_t(w));
        for (uint32_t i = 0; i < n; ++i, key += w) {
            uint32_t p = ptr ? KfGet32(e + off) : 0;
            off += ptr ? 4 : 0;
            uint32_t L = g.lead ? e[off++] : 0;
            uint32_t T = g.trail ? e[off++] : 0;
            const uint32_t text = uint32_t(g.compressible) - L - T;
            if (i == 0) {
                // The first key in full: its first `lead` bytes are the node's lead.
                const uint32_t inLead = std::min(text, lead);
                // A node without a lead, or of keys all padding, has no room to copy into:
                // zero-byte copies are left out, as no pointer stands behind them.
                if (lead) {
                    std::memcpy(b->leadBytes.data(), e + off, inLead);
                    std::memset(b->leadBytes.data() + inLead, g.padding, lead - inLead);
                }
                if (head)
                    std::memcpy(key, e + off + inLead, text - inLead);
            } else {
                // The first L bytes are the previous key's: the lead, then its slot's first part.
                const uint32_t at = L - lead;
                if (at)
                    std::memcpy(key, key - w, at);
                if (head)
                    std::memcpy(key + at, e + off, text);
            }
            if (g.dups)
                std::memcpy(key + head, e + off + text, 4);
            off += text + (g.dups ? 4 : 0);
            b->ptrs[i] = ptr ? p : KfGetBE32(key + w - 4);
        }
    }
    if (off != used)
        return KfDamaged(c, index, 233);
    // The keys were just written and are still in cache: their heads cost little now.
    KfBuildHeads(b);
    if (b->leaf)
        b->high.assign(raw + kNodeHeader + h.leafCapacity, raw + kNodeHeader + h.leafCapacity + k);
    // The stored size bounds the encoded size from above (our encoding never takes more bytes
    // than any valid one), which is all the split decisions need.
    b->used = used;
    return 0;
}

// Encodes the entries of a node whose slots leave out the keys' padding, from the slots
// themselves: a key's compressed form only needs where its text ends (the end of the slot's
// text, or of the lead's when the slot is all padding) and the bytes it shares with the key
// before it (the lead, then the two slots' shared start), never the key at full length.
// Answers the bytes written.
uint32_t EncodeSlots(const KfEntryGeometry &g, const KfNodeBuffer *b, bool ptr, uint8_t *e) {
    const uint32_t lead = uint32_t(b->keyLead), w = uint32_t(b->keyWidth), tail = uint32_t(b->keyTail);
    const uint32_t head = w - tail, comp = uint32_t(g.compressible);
    const uint8_t *leadBytes = b->leadBytes.data();
    const uint32_t leadText = lead - KfPadRun(leadBytes, lead, g.padding);
    const uint8_t *slot = b->keys.data(), *prev = nullptr;
    uint32_t off = 0;
    const int count = b->Count();
    for (int i = 0; i < count; ++i, prev = slot, slot += w) {
        if (ptr) {
            KfPut32(e + off, b->ptrs[size_t(i)]);
            off += 4;
        }
        const uint32_t inSlot = head - KfPadRun(slot, head, g.padding);
        const uint32_t len = inSlot ? lead + inSlot : leadText;
        uint32_t L = 0;
        if (g.lead && prev)
            L = len <= lead ? len : lead + SameStart(prev, slot, len - lead);
        if (g.lead)
            e[off++] = uint8_t(L);
        if (g.trail)
            e[off++] = uint8_t(comp - len);
        if (L < lead) {
            const uint32_t n = std::min(len, lead) - L;
            std::memcpy(e + off, leadBytes + L, n);
            off += n;
        }
        if (len > lead) {
            const uint32_t from = L > lead ? L - lead : 0;
            std::memcpy(e + off, slot + from, len - lead - from);
            off += len - lead - from;
        }
        if (g.dups) {
            std::memcpy(e + off, slot + head, 4);
            off += 4;
        }
    }
    return off;
}

void Encode(KfFileControl *index, const KfNodeBuffer *b, uint8_t *raw) {
    const KfFileHeader &h = index->hdr;
    std::memset(raw, 0, h.nodeSize);
    KfPut32(raw + 0, b->successor);
    KfPut32(raw + 4, b->predecessor);
    KfPut16(raw + 8, uint16_t(b->Freed() ? 0 : b->Count()));
    KfPut32(raw + 12, b->reserved);
    raw[16] = b->member;
    raw[17] = b->leaf;
    if (b->Freed())
        return;
    KfEntryGeometry g = KfGeometry(index);
    int k = g.keyLength;
    bool ptr = !b->leaf || !g.dups;
    uint8_t *e = raw + kNodeHeader;
    uint32_t off = 0;
    const int count = b->Count();
    if (!g.lead && !g.trail) {
        const uint32_t size = (ptr ? 4 : 0) + uint32_t(k);
        for (int i = 0; i < count; ++i, off += size) {
            if (ptr)
                KfPut32(e + off, b->ptrs[size_t(i)]);
            KfExpandKey(b, i + 1, e + off + (ptr ? 4 : 0));
        }
    }
    if (b->keySlots && (g.lead || g.trail))
        off = EncodeSlots(g, b, ptr, e);
    // Otherwise slots of the whole key length: each slot is its key.
    for (int i = 0; i < count && (g.lead || g.trail) && !b->keySlots; ++i) {
        const uint8_t *key = KfSlotAt(b, i + 1);
        const uint8_t *prev = i ? KfSlotAt(b, i) : nullptr;
        if (ptr) {
            KfPut32(e + off, b->ptrs[i]);
            off += 4;
        }
        uint32_t T = TrailingPad(g, key);
        uint32_t L = LeadCount(g, prev, key, T);
        if (g.lead)
            e[off++] = uint8_t(L);
        if (g.trail)
            e[off++] = uint8_t(T);
        uint32_t n = uint32_t(g.compressible) - L - T;
        std::memcpy(e + off, key + L, n);
        off += n;
        if (g.dups) {
            std::memcpy(e + off, key + g.compressible, 4);
            off += 4;
        }
    }
    KfPut16(raw + 10, uint16_t(off));
    if (b->leaf && b->high.size() == size_t(k))
        std::memcpy(e + h.leafCapacity, b->high.data(), k);
}

// Decodes a compact node again from its bytes as read.
int Expand(KfEngineContext &c, KfNodeBuffer *b) {
    b->compact = false;
    int rc = Decode(c, b->index, b, b->raw.data());
    Recount(c, b);
    return rc;
}

// Past half the memory bound, gives back the decoded entries of clean nodes that nobody
// used since the sweep last passed them (a clock), never those of the last kAlwaysBuffers
// fetches nor of `keep`, which a tree operation may still be working on. A few steps a call
// keep pace with what one fetch adds.
void SweepDecoded(KfEngineContext &c, const KfNodeBuffer *keep) {
    if (!c.nodeByteLimit || c.nodes.empty() || c.nodeTick < c.nodeSweepRestUntil)
        return;
    const size_t bound = c.nodeByteLimit / 2;
    for (int steps = 32; c.nodeDecodedBytes > bound && steps > 0; --steps) {
        if (c.nodeSweep >= c.nodes.size())
            c.nodeSweep = 0;
        KfNodeBuffer *x = &c.nodes[c.nodeSweep++];
        if (x == keep || !x->position || x->compact || x->dirty || !x->rawValid || x->pins > 0 ||
            c.nodeTick - x->usedAt < kAlwaysBuffers) {
            // A whole round without a node to give back: rest for a quarter round of fetches.
            if (++c.nodeSweepFruitless >= c.nodes.size()) {
                c.nodeSweepFruitless = 0;
                c.nodeSweepRestUntil = c.nodeTick + c.nodes.size() / 4 + 1;
                return;
            }
            continue;
        }
        c.nodeSweepFruitless = 0;
        if (x->recent) {
            x->recent = false;
            continue;
        }
        GiveBackDecoded(c, x);
    }
}

// Takes a buffer that holds no node and no memory out of the LRU list, to be taken first.
void Park(KfEngineContext &c, KfNodeBuffer *b) {
    if (b->parked || b->position || b->bytes || b->pins > 0)
        return;
    KfLruUnlink(c.nodes, c.nodeLruHead, c.nodeLruTail, IndexOf(c, b));
    b->parked = true;
    c.nodeParked.push_back(IndexOf(c, b));
}

// Past the memory bound, the least recently used give their memory back, dirty ones
// written first (nodes grow after they are read, and a buffer made for a small node may hold
// a large one), never `keep` nor a pinned one. A few steps a call keep pace with what one
// node can grow by, without a walk over the free buffers at the back at every read; buffers
// that hold nothing are passed over without counting as a step, so that a tail of them does
// not keep the bound from being met.
int TrimToBound(KfEngineContext &c, const KfNodeBuffer *keep) {
    int spare = int(c.nodes.size()) - int(kAlwaysBuffers);
    int steps = 32;
    for (int j = c.nodeLruTail; OverMemory(c) && j >= 0 && spare-- > 0 && steps > 0;) {
        KfNodeBuffer *x = &c.nodes[size_t(j)];
        j = x->lruPrev;
        if (x == keep || x->pins > 0)
            continue;
        if (!x->position && !x->bytes) {
            Park(c, x); // never walked again
            continue;
        }
        --steps;
        if (x->dirty && KfWriteNode(x))
            return c.lastError;
        Forget(c, x);
        Park(c, x);
    }
    return 0;
}

void MarkUsed(KfEngineContext &c, KfNodeBuffer *b) {
    b->recent = true;
    b->usedAt = ++c.nodeTick;
}

} // namespace

void KfBuildHeads(KfNodeBuffer *n) {
    const int count = n->Count();
    if (!KfUsesHeads(n)) {
        std::vector<uint64_t>().swap(n->heads);
        n->headsFrom = 0;
        return;
    }
    n->heads.resize(size_t(count));
    if (count == 0) {
        n->headsFrom = 0;
        return;
    }
    // Sorted keys: what the first and last share, all share. Their slots have one width, so
    // the slots share what the keys do, the padding between the two parts included.
    const uint8_t *first = KfSlotAt(n, 1), *last = KfSlotAt(n, count);
    const int w = n->keyWidth, head = w - n->keyTail;
    int at = 0;
    while (at < w && first[at] == last[at])
        ++at;
    const int from = at < head ? n->keyLead + at : n->keyLength - (w - at);
    n->headsFrom = from;
    for (int i = 0; i < count; ++i)
        n->heads[size_t(i)] = KfSlotHead(n, first + size_t(i) * w, from);
}

void KfWidenSlots(KfNodeBuffer *n, int width) {
    const int w = n->keyWidth, t = n->keyTail, count = n->Count();
    if (width <= w)
        return;
    KfResizeKeys(n, size_t(count) * size_t(width));
    uint8_t *d = n->keys.data();
    // From the back: each slot moves to a place at or after its own.
    for (int i = count; i-- > 0;) {
        uint8_t *src = d + size_t(i) * w, *dst = d + size_t(i) * width;
        std::memmove(dst + width - t, src + w - t, size_t(t));
        std::memmove(dst, src, size_t(w - t));
        std::memset(dst + w - t, n->keyPad, size_t(width - w));
    }
    n->keyWidth = width;
}

void KfShortenLead(KfNodeBuffer *n, const uint8_t *key) {
    int shared = 0;
    while (shared < n->keyLead && key[shared] == n->leadBytes[size_t(shared)])
        ++shared;
    // Shortened to a multiple of eight, so that keys nearby seldom shorten it again.
    const int lead = shared & ~7, more = n->keyLead - lead;
    const int w = n->keyWidth, t = n->keyTail, width = w + more, count = n->Count();
    KfResizeKeys(n, size_t(count) * size_t(width));
    uint8_t *d = n->keys.data();
    // From the back: each slot moves to a place at or after its own, the lead's bytes before
    // the part it held.
    for (int i = count; i-- > 0;) {
        uint8_t *src = d + size_t(i) * w, *dst = d + size_t(i) * width;
        std::memmove(dst + width - t, src + w - t, size_t(t));
        std::memmove(dst + more, src, size_t(w - t));
        std::memcpy(dst, n->leadBytes.data() + lead, size_t(more));
    }
    n->leadBytes.resize(size_t(lead));
    n->keyLead = lead;
    n->keyWidth = width;
    KfKeysChanged(n);
}

void KfTightenLead(KfNodeBuffer *n) {
    const int count = n->Count();
    if (!n->keySlots || count < 2)
        return;
    // Sorted keys: what the first and last share, all share.
    const uint8_t *first = KfSlotAt(n, 1), *last = KfSlotAt(n, count);
    const int w = n->keyWidth, t = n->keyTail, head = w - t;
    int same = 0;
    while (same < head && first[same] == last[same])
        ++same;
    const int lead = (n->keyLead + same) & ~7, less = lead - n->keyLead;
    if (less < 8)
        return;
    n->leadBytes.resize(size_t(lead));
    std::memcpy(n->leadBytes.data() + n->keyLead, first, size_t(less));
    const int width = w - less;
    uint8_t *d = n->keys.data();
    // From the front: each slot moves to a place at or before its own.
    for (int i = 0; i < count; ++i) {
        const uint8_t *src = d + size_t(i) * w;
        uint8_t *dst = d + size_t(i) * width;
        std::memmove(dst, src + less, size_t(head - less));
        std::memmove(dst + head - less, src + head, size_t(t));
    }
    n->keys.resize(size_t(count) * size_t(width));
    n->keyLead = lead;
    n->keyWidth = width;
    KfKeysChanged(n);
}

KfEntryGeometry KfGeometry(KfFileControl *index) {
    KfEntryGeometry g;
    g.keyLength = index->hdr.keyLength;
    g.dups = index->hdr.duplicates != 0;
    g.compressible = g.dups ? g.keyLength - 4 : g.keyLength;
    g.lead = (index->hdr.keyType & 4) != 0;
    g.trail = (index->hdr.keyType & 8) != 0;
    g.padding = index->hdr.padding;
    return g;
}

uint32_t KfEntrySize(const KfEntryGeometry &g, bool leaf, const uint8_t *prev, const uint8_t *key) {
    uint32_t ptr = (!leaf || !g.dups) ? 4 : 0;
    if (!g.lead && !g.trail)
        return ptr + uint32_t(g.keyLength);
    uint32_t T = TrailingPad(g, key);
    uint32_t L = LeadCount(g, prev, key, T);
    return ptr + (g.lead ? 1 : 0) + (g.trail ? 1 : 0) + uint32_t(g.compressible) - L - T + (g.dups ? 4 : 0);
}

uint32_t KfNodeCapacity(KfFileControl *index, const KfNodeBuffer *n) {
    return n->leaf ? index->hdr.leafCapacity : uint32_t(index->hdr.nodeSize) - kNodeHeader;
}

uint32_t KfEncodedSize(KfFileControl *index, const KfNodeBuffer *n) {
    KfEntryGeometry g = KfGeometry(index);
    int k = g.keyLength;
    if (!g.lead && !g.trail)
        return uint32_t(n->Count()) * (uint32_t(k) + ((!n->leaf || !g.dups) ? 4 : 0));
    std::vector<uint8_t> &whole = KfCtx().keyScratch;
    whole.resize(2 * size_t(k));
    uint32_t total = 0;
    for (int i = 0; i < n->Count(); ++i) {
        uint8_t *key = whole.data() + size_t(i & 1) * k;
        KfExpandKey(n, i + 1, key);
        total += KfEntrySize(g, n->leaf, i ? whole.data() + size_t((i - 1) & 1) * k : nullptr, key);
    }
    return total;
}

void KfNodeCacheInit(KfEngineContext &c, int buffers) {
    // The room for every buffer is taken now, so that a buffer never moves (callers hold
    // pointers to them); the buffers themselves are made as they are first needed, so that a
    // short run that reads a few nodes neither touches nor walks thousands of them.
    c.nodes = std::vector<KfNodeBuffer>();
    c.nodes.reserve(size_t(buffers));
    c.nodeBufferLimit = size_t(buffers);
    c.nodeMap.clear();
    // The hint table starts small and grows with the buffers made (GrowHints): a start that
    // reads a few nodes does not fill a table sized for the whole cache.
    c.nodeHint.assign(size_t(1) << kFirstHintBits, -1);
    c.nodeHintShift = 64 - kFirstHintBits;
    c.nodeLruHead = c.nodeLruTail = -1;
    c.nodeBytes = 0;
    c.nodeParked.clear();
    c.nodeSweepRestUntil = 0;
    c.nodeSweepFruitless = 0;
}

void KfSetNodeMemoryLimit(size_t bytes) {
    KfCtx().nodeByteLimit = bytes;
}

KfNodeBuffer *KfTakeBuffer() {
    KfEngineContext &c = KfCtx();
    while (!c.nodeParked.empty()) {
        const int i = c.nodeParked.back();
        c.nodeParked.pop_back();
        KfNodeBuffer *b = &c.nodes[size_t(i)];
        if (!b->parked)
            continue;
        b->parked = false;
        ToBack(c, i);
        if (b->position || b->pins > 0)
            continue;
        SweepDecoded(c, b);
        if (TrimToBound(c, b))
            return nullptr;
        return b;
    }
    // A free buffer at the back, or one a walk has passed, is taken before a new one is made;
    // a new one before a used one is given up.
    const KfNodeBuffer *tail = c.nodeLruTail >= 0 ? &c.nodes[c.nodeLruTail] : nullptr;
    const bool freeAtBack =
        tail && tail->pins == 0 && (tail->position == 0 || (tail->passed && !tail->dirty));
    const bool canMake = c.nodes.size() < c.nodeBufferLimit && c.nodes.size() < c.nodes.capacity();
    const bool roomLeft =
        !c.nodeByteLimit || c.nodes.size() < kAlwaysBuffers || c.nodeBytes < c.nodeByteLimit;
    if (!freeAtBack && canMake && roomLeft) {
        c.nodes.emplace_back();
        GrowHints(c);
        ToBack(c, int(c.nodes.size() - 1));
    }
    int i = c.nodeLruTail;
    while (i >= 0 && c.nodes[i].pins > 0)
        i = c.nodes[i].lruPrev;
    if (i < 0 && canMake) {
        // Every buffer is pinned: one more, whatever the memory bound says.
        c.nodes.emplace_back();
        GrowHints(c);
        i = int(c.nodes.size() - 1);
        ToBack(c, i);
    }
    if (i < 0) {
        c.lastError = KF_NO_MEMORY;
        return nullptr;
    }
    KfNodeBuffer *b = &c.nodes[i];
    if (b->dirty && KfWriteNode(b))
        return nullptr;
    Forget(c, b);
    SweepDecoded(c, b);
    if (TrimToBound(c, b))
        return nullptr;
    return b;
}

int KfTrimNodeCache() {
    KfEngineContext &c = KfCtx();
    SweepDecoded(c, nullptr);
    return TrimToBound(c, nullptr);
}

void KfReleaseBuffer(KfNodeBuffer *b) {
    KfEngineContext &c = KfCtx();
    if (b->parked)
        return;
    Forget(c, b);
    ToBack(c, IndexOf(c, b));
    Park(c, b);
}

void KfPlaceBuffer(KfNodeBuffer *b) {
    KfEngineContext &c = KfCtx();
    ToFront(c, IndexOf(c, b));
}

void KfLeaveBuffer(KfNodeBuffer *b) {
    if (b->pins > 0 || b->parked || !b->position)
        return;
    ToBack(KfCtx(), IndexOf(KfCtx(), b));
}

void KfPassBuffer(KfNodeBuffer *b) {
    if (b->dirty || b->pins > 0)
        return;
    b->passed = true;
    ToBack(KfCtx(), IndexOf(KfCtx(), b));
}

static void Register(KfEngineContext &c, KfNodeBuffer *b, KfFileControl *index, uint32_t pos) {
    KfFileControl *owner = KfNodeOwner(c, index);
    b->position = pos;
    b->index = index;
    b->fileNo = index->fileNo;
    b->hostNo = owner->fileNo;
    b->passed = false;
    c.nodeMap[NodeKey(b->hostNo, pos)] = IndexOf(c, b);
    if (!c.nodeHint.empty())
        c.nodeHint[HintSlot(c, NodeKey(b->hostNo, pos))] = IndexOf(c, b);
    ToFront(c, IndexOf(c, b));
}

int KfReadNode(KfFileControl *index, KfNodeBuffer *b, uint32_t pos) {
    KfEngineContext &c = KfCtx();
    bool chunked = ChunkedNodes(c, index);
    uint32_t ns = index->hdr.nodeSize;
    uint32_t len = ns + (chunked ? 18 : 0);
    uint32_t at = pos - (chunked ? 18 : 0);
    std::vector<uint8_t> &raw = c.nodeScratch;
    if (raw.size() < len)
        raw.resize(len);
    Register(c, b, index, pos);
    b->dirty = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint32_t got = 0;
        int rc = KfFileIo(KF_IO_READ, index, at, raw.data(), len, &got);
        if (rc) {
            Forget(c, b);
            return c.lastError = int16_t(rc);
        }
        const uint8_t *node = raw.data() + (chunked ? 18 : 0);
        bool freed = KfGet32(node + 4) == 0xFFFFFFFFu && KfGet32(node) != 0xFFFFFFFFu;
        if (node[16] == index->hdr.memberNumber || freed) {
            if (chunked)
                std::memcpy(b->chunk, raw.data(), 18);
            if (int drc = Decode(c, index, b, node)) {
                Forget(c, b);
                return drc;
            }
            b->raw.assign(node, node + ns);
            b->rawValid = true;
            b->compact = false;
            MarkUsed(c, b);
            Recount(c, b);
            return 0;
        }
        if (attempt == 2) {
            KfFileControl *owner = KfNodeOwner(c, index);
            char line[200];
            std::snprintf(line, sizeof line,
                          "E69: f#=%d km=%d bm=%d node=%lxx predsr=%lxx sucesr=%lxx numrec=%lxx",
                          owner->fileNo, index->hdr.memberNumber, node[16], (unsigned long)pos,
                          (unsigned long)KfGet32(node + 4), (unsigned long)KfGet32(node),
                          (unsigned long)KfPhysicalFile(c, index)->hdr.logicalEnd);
            KfStatusLog(KfPhysicalFile(c, index)->name.c_str(), 0);
            KfStatusLog(line, 0);
        }
    }
    Forget(c, b);
    return c.lastError = KF_BAD_NODE;
}

int KfWriteNode(KfNodeBuffer *b) {
    KfEngineContext &c = KfCtx();
    KfFileControl *index = b->index;
    if (!index)
        return 0;
    if (!b->Freed() && b->member != index->hdr.memberNumber)
        return KfDamaged(c, index, 230);
    bool chunked = ChunkedNodes(c, index);
    uint32_t ns = index->hdr.nodeSize;
    uint32_t len = ns + (chunked ? 18 : 0);
    std::vector<uint8_t> &raw = c.nodeScratch;
    if (raw.size() < len)
        raw.resize(len);
    if (chunked)
        std::memcpy(raw.data(), b->chunk, 18);
    uint8_t *node = raw.data() + (chunked ? 18 : 0);
    if (b->compact)
        std::memcpy(node, b->raw.data(), ns); // clean and given back: its bytes stand
    else
        Encode(index, b, node);
    int rc = KfFileIo(KF_IO_WRITE, index, b->position - (chunked ? 18 : 0), raw.data(), len);
    if (rc == 0) {
        b->dirty = false;
        if (!b->compact) {
            b->raw.assign(node, node + ns);
            b->rawValid = true;
        }
    }
    Recount(c, b);
    return c.lastError = int16_t(rc);
}

KfNodeBuffer *qzgetnod(int mode, uint32_t pos, KfFileControl *index) {
    KfEngineContext &c = KfCtx();
    KfFileControl *owner = KfNodeOwner(c, index);
    bool probe = mode == 3;
    if (!probe)
        ++c.nodeRequests;
    if (pos == 0) {
        KfStatusLog("Zero node request (qzgetnod)...", -199);
        KfStatusLog(KfPhysicalFile(c, index)->name.c_str(), -199);
        c.lastError = KF_NO_LEAF;
        return nullptr;
    }
    const uint64_t key = NodeKey(owner->fileNo, pos);
    int unused = -1;
    int &hint = c.nodeHint.empty() ? unused : c.nodeHint[HintSlot(c, key)];
    int held = -1;
    if (hint >= 0 && size_t(hint) < c.nodes.size() && c.nodes[size_t(hint)].position == pos &&
        c.nodes[size_t(hint)].hostNo == owner->fileNo) {
        held = hint;
    } else if (auto it = c.nodeMap.find(key); it != c.nodeMap.end()) {
        held = it->second;
        hint = held;
    }
    if (held >= 0) {
        KfNodeBuffer *b = &c.nodes[size_t(held)];
        if (!probe) {
            ++c.nodeHits;
            b->passed = false;
            ToFront(c, held);
            MarkUsed(c, b);
        }
        b->index = index;
        b->fileNo = index->fileNo;
        if (b->compact) {
            if (int rc = Expand(c, b)) {
                KfReleaseBuffer(b);
                c.lastError = int16_t(rc);
                return nullptr;
            }
            SweepDecoded(c, b);
        }
        return b;
    }
    if (probe)
        return nullptr;
    bool superPart = owner->IsSuperPart();
    bool readOnlyFlagged = (owner->hdr.mode & KF_MODE_READONLY) && (owner->openMode & KF_MODE_OPEN_FLAGGED);
    if (!superPart && !readOnlyFlagged) {
        KfFileControl *phys = KfPhysicalFile(c, index);
        if (uint64_t(pos) + index->hdr.nodeSize - 1 > phys->hdr.logicalEnd) {
            KfStatusLog("node exceeds logical index EOF", KF_NODE_PAST_END);
            KfStatusLog(phys->name.c_str(), KF_NODE_PAST_END);
            c.lastError = KF_NODE_PAST_END;
            return nullptr;
        }
    }
    KfNodeBuffer *b = KfTakeBuffer();
    if (!b)
        return nullptr;
    if (KfReadNode(index, b, pos)) {
        ToBack(c, IndexOf(c, b));
        return nullptr;
    }
    return b;
}

bool KfWalkLeafUncached(KfFileControl *index, uint32_t pos, std::vector<uint8_t> &key, KfKeyVisitor visit,
                        void *context, KfRawLeaf &leaf) {
    KfEngineContext &c = KfCtx();
    if (!pos || qzgetnod(3, pos, index))
        return false;
    KfFileControl *owner = KfNodeOwner(c, index);
    if (!owner)
        return false;
    const KfFileHeader &h = index->hdr;
    const bool chunked = ChunkedNodes(c, index);
    const uint32_t ns = h.nodeSize;
    const uint32_t len = ns + (chunked ? 18 : 0);
    // A node past the file's end, as qzgetnod bounds it: its read says what is wrong.
    const bool readOnlyFlagged =
        (owner->hdr.mode & KF_MODE_READONLY) && (owner->openMode & KF_MODE_OPEN_FLAGGED);
    if (ns <= kNodeHeader || (!owner->IsSuperPart() && !readOnlyFlagged &&
                              uint64_t(pos) + ns - 1 > KfPhysicalFile(c, index)->hdr.logicalEnd))
        return false;
    std::vector<uint8_t> &raw = c.nodeScratch;
    if (raw.size() < len)
        raw.resize(len);
    uint32_t got = 0;
    if (KfFileIo(KF_IO_READ, index, pos - (chunked ? 18 : 0), raw.data(), len, &got) || got != len) {
        c.lastError = 0;
        return false;
    }
    const uint8_t *node = raw.data() + (chunked ? 18 : 0);
    const uint32_t n = KfGet16(node + 8), used = KfGet16(node + 10);
    const bool freed = KfGet32(node + 4) == 0xFFFFFFFFu;
    if (freed || node[16] != h.memberNumber || node[17] != 1 || n == 0 || n > h.maxKeys ||
        used > h.leafCapacity)
        return false;
    const KfEntryGeometry g = KfGeometry(index);
    const uint32_t k = uint32_t(g.keyLength);
    const bool ptr = !g.dups;
    const uint8_t *e = node + kNodeHeader;
    // The entries are measured first, as Decode checks them, so that a damaged leaf hands
    // over nothing.
    if (!g.lead && !g.trail) {
        if (uint64_t(n) * ((ptr ? 4 : 0) + k) != used)
            return false;
    } else {
        uint32_t off = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t need = (ptr ? 4 : 0) + (g.lead ? 1 : 0) + (g.trail ? 1 : 0);
            if (off + need > used)
                return false;
            off += ptr ? 4 : 0;
            const uint32_t L = g.lead ? e[off++] : 0;
            const uint32_t T = g.trail ? e[off++] : 0;
            if (L + T > uint32_t(g.compressible) || (i == 0 && L > 0))
                return false;
            off += uint32_t(g.compressible) - L - T + (g.dups ? 4 : 0);
            if (off > used)
                return false;
        }
        if (off != used)
            return false;
    }
    leaf.successor = KfGet32(node);
    leaf.count = int(n);
    leaf.stoppedAt = 0;
    key.resize(k);
    uint8_t *out = key.data();
    // The key's bytes past `written` are padding already: the next key writes only up to
    // where the longer of the two ends.
    uint32_t off = 0, written = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t position = 0;
        if (!g.lead && !g.trail) {
            position = ptr ? KfGet32(e + off) : 0;
            std::memcpy(out, e + off + (ptr ? 4 : 0), k);
            off += (ptr ? 4 : 0) + k;
            if (!ptr)
                position = KfGetBE32(out + k - 4);
        } else {
            position = ptr ? KfGet32(e + off) : 0;
            off += ptr ? 4 : 0;
            const uint32_t L = g.lead ? e[off++] : 0;
            const uint32_t T = g.trail ? e[off++] : 0;
            const uint32_t stored = uint32_t(g.compressible) - L - T;
            std::memcpy(out + L, e + off, stored);
            const uint32_t end = L + stored;
            if (i == 0)
                std::memset(out + end, g.padding, uint32_t(g.compressible) - end);
            else if (written > end)
                std::memset(out + end, g.padding, written - end);
            written = end;
            off += stored;
            if (g.dups) {
                std::memcpy(out + g.compressible, e + off, 4);
                off += 4;
                position = KfGetBE32(out + k - 4);
            }
        }
        if (!visit(context, out, position)) {
            leaf.stoppedAt = int(i + 1);
            return true;
        }
    }
    return true;
}

void KfInitNode(KfNodeBuffer *b, KfFileControl *index, uint32_t pos) {
    KfEngineContext &c = KfCtx();
    Register(c, b, index, pos);
    b->successor = b->predecessor = 0;
    b->reserved = 0;
    b->member = uint8_t(index->hdr.memberNumber);
    b->leaf = 0;
    b->used = 0;
    b->keys.clear();
    KfSetKeyShape(b, index);
    b->ptrs.clear();
    KfKeysChanged(b);
    b->high.assign(index->hdr.keyLength, 0xFF);
    std::memset(b->chunk, 0, 18);
    b->rawValid = false;
    b->compact = false;
    MarkUsed(c, b);
    b->dirty = true;
    index->NodesChanged();
    Recount(c, b);
}

int KfMarkDirty(KfNodeBuffer *b) {
    KfEngineContext &c = KfCtx();
    if (b->Count() > 32767)
        return KfDamaged(c, b->index, 216);
    // Its bytes as read no longer stand: their room goes back (as much as a node's decoded
    // keys), rather than stay counted against the bound while it is dirty.
    b->rawValid = false;
    if (!b->compact && b->raw.capacity())
        std::vector<uint8_t>().swap(b->raw);
    b->dirty = true;
    b->index->NodesChanged();
    ToFront(c, IndexOf(c, b));
    Recount(c, b);
    KfFileControl *phys = KfPhysicalFile(c, b->index);
    if ((b->index->hdr.mode & KF_MODE_WRITETHROUGH) || (phys && (phys->hdr.mode & KF_MODE_WRITETHROUGH)))
        return KfWriteNode(b);
    return 0;
}

int KfFlushIndexNodes(KfEngineContext &c, KfFileControl *f, bool release) {
    int first = 0;
    for (auto &b : c.nodes) {
        if (!b.position || !b.index)
            continue;
        bool mine = false;
        for (KfFileControl *m = f; m && !mine; m = m->nextMember)
            mine = (b.index == m);
        if (!mine)
            continue;
        if (b.dirty) {
            int rc = KfWriteNode(&b);
            if (rc && !first)
                first = rc;
            if (rc)
                continue;
        }
        if (release)
            KfReleaseBuffer(&b);
    }
    return first;
}

KfNodeWalk::KfNodeWalk(KfFileControl *index) : fIndex(index) {
    KfEngineContext &c = KfCtx();
    KfFileControl *phys = index ? KfPhysicalFile(c, index) : nullptr;
    uint32_t nodeSize = index && index->hdr.nodeSize ? index->hdr.nodeSize : 1;
    fLeft = (phys ? uint64_t(phys->hdr.logicalEnd) : 0) / nodeSize + 2;
}

bool KfNodeWalk::Step() {
    if (fLeft == 0) {
        KfDamaged(KfCtx(), fIndex, 249);
        return false;
    }
    --fLeft;
    return true;
}
