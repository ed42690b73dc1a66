// Internal operations shared by the engine's source files: node cache and node codec, tree
// search steps, control-block helpers. Not for use outside app/storage.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "kf_engine.h"

// Engine lifetime (kf_start.cpp).
int KfStopEngineInternal(KfEngineContext &c);

// Marks a file damaged and reports internal check number; returns KF_FILE_DAMAGED.
int KfDamaged(KfEngineContext &c, KfFileControl *file, int number);

// The current context; engine entry points check it is there first.
inline KfEngineContext &KfCtx() {
    return *KfCurrentContext();
}

// Control-block helpers (kf_files.cpp).
KfFileControl *KfBlock(KfEngineContext &c, int fileNo);               // any state, none when out of range
KfFileControl *KfPhysicalFile(KfEngineContext &c, KfFileControl *f);  // owner of the OS handle
KfFileControl *KfNodeOwner(KfEngineContext &c, KfFileControl *index); // holds free chain / ends
void KfFreeBlock(KfEngineContext &c, KfFileControl *f);
// The open sentinel of the commit group of physical file f (f itself when it is one), or none.
KfFileControl *KfCommitSentinel(KfEngineContext &c, KfFileControl *phys);
// Syncs a sentinel whose clean header the last commit left unsynced (kf_commit.cpp).
int KfSyncPendingClean(KfFileControl *f);
// Creation at a given place: host is the superfile host for a member (else none) and
// headerPos the member's header position.
int KfCreateDataAt(KfEngineContext &c, int fileNo, const std::string &name, int recordLength,
                   int extensionSize, int mode, KfFileControl *host, uint32_t headerPos,
                   uint32_t superMember);
int KfCreateIndexAt(KfEngineContext &c, int fileNo, const std::string &name, int keyLength, int keyType,
                    int duplicates, int members, int extensionSize, int mode, KfFileControl *host,
                    uint32_t headerPos, uint32_t superMember);
// Finds the open superfile host named by the host part of a member name; -1 when none.
int KfFindOpenHost(KfEngineContext &c, const std::string &memberName);
int KfSetKeyParameters(KfEngineContext &c, KfFileHeader &h, int keyLength, int keyType, int duplicates,
                       uint32_t nodeSize, bool transactionRequest);

// Data block cache (kf_fileio.cpp).
void KfCacheInit(KfEngineContext &c, int blocks);
void KfCacheDropFile(KfEngineContext &c, int physicalNo);

// Node cache (kf_node.cpp).
KfNodeBuffer *qzgetnod(int mode, uint32_t position, KfFileControl *index);
int KfReadNode(KfFileControl *index, KfNodeBuffer *buffer, uint32_t position);
int KfWriteNode(KfNodeBuffer *buffer);
KfNodeBuffer *KfTakeBuffer();
void KfInitNode(KfNodeBuffer *buffer, KfFileControl *index, uint32_t position);
void KfReleaseBuffer(KfNodeBuffer *buffer);
void KfPlaceBuffer(KfNodeBuffer *buffer);
// A walk has stepped from this node to its neighbour: a clean node it read for itself goes
// to the back of the cache to be reused first.
void KfPassBuffer(KfNodeBuffer *buffer);
// A run of additions in key order has left this node for good: it goes to the back of the
// cache, dirty or not, to be given up first. A run over more nodes than the cache holds then
// keeps the nodes it will meet next, as the last run left them, rather than the ones behind
// it, which least recently used order would keep and the next run meets last.
void KfLeaveBuffer(KfNodeBuffer *buffer);
int KfMarkDirty(KfNodeBuffer *buffer);
// Brings the node cache back within its memory bound after nodes grew in place (additions
// that found every node cached take no buffer, where the bound is otherwise kept). Only
// where no node buffer is held unpinned: at the start of a key operation.
int KfTrimNodeCache();
void KfNodeCacheInit(KfEngineContext &c, int buffers);
// Writes every dirty node of the index file (and its members) and, with release, forgets them.
int KfFlushIndexNodes(KfEngineContext &c, KfFileControl *host, bool release);

// A leaf walked from its bytes (KfWalkLeafUncached): its successor, its entry count and the
// entry at which the visitor stopped the walk (0 when it went through).
struct KfRawLeaf {
    uint32_t successor = 0;
    int count = 0;
    int stoppedAt = 0;
};
// Hands the entries of the leaf at `pos` to `visit` in key order, each key decoded in turn
// into `key` (which holds the last key handed over afterwards), without taking a node
// buffer: a walk over a whole index would otherwise decode every leaf into full-length keys
// and give them back at once. Answers false, having handed over nothing, when the leaf must
// be read through the node cache instead: a buffer holds it, it is freed, empty, a branch or
// another index's, or its bytes are in any doubt (the cache's read reports the damage).
bool KfWalkLeafUncached(KfFileControl *index, uint32_t pos, std::vector<uint8_t> &key, KfKeyVisitor visit,
                        void *context, KfRawLeaf &leaf);

// Entry geometry of an index.
struct KfEntryGeometry {
    int keyLength = 0;
    int compressible = 0; // bytes subject to compression
    bool lead = false, trail = false, dups = false;
    uint8_t padding = 32;
};
KfEntryGeometry KfGeometry(KfFileControl *index);
// Encoded size of entry `key` after `prev` (none for entry 1) in a leaf or branch.
uint32_t KfEntrySize(const KfEntryGeometry &g, bool leaf, const uint8_t *prev, const uint8_t *key);
uint32_t KfNodeCapacity(KfFileControl *index, const KfNodeBuffer *n);
uint32_t KfEncodedSize(KfFileControl *index, const KfNodeBuffer *n);
// Length of the run of `pad` bytes that ends the n bytes at key.
uint32_t KfPadRun(const uint8_t *key, uint32_t n, uint8_t pad);

// Decoded keys in slot form (KfNodeBuffer::keys). Positions below are those of the whole key.
// Sets a node's slot shape from its index: no keys yet.
inline void KfSetKeyShape(KfNodeBuffer *n, const KfFileControl *index) {
    const int k = index->hdr.keyLength;
    n->keyLength = k;
    n->keySlots = (index->hdr.keyType & 8) != 0;
    n->keyTail = index->hdr.duplicates ? 4 : 0;
    n->keyPad = index->hdr.padding;
    n->keyWidth = n->keySlots ? n->keyTail : k;
    n->keyLead = 0;
    n->leadBytes.clear();
}
inline const uint8_t *KfSlotAt(const KfNodeBuffer *n, int entry) {
    return n->keys.data() + size_t(entry - 1) * size_t(n->keyWidth);
}
inline uint8_t *KfSlotAt(KfNodeBuffer *n, int entry) {
    return n->keys.data() + size_t(entry - 1) * size_t(n->keyWidth);
}
// The slot width a whole key needs in node n (a multiple of eight, so that a node's slots
// seldom need widening).
// A slot holds the key's bytes from keyLead on, keyWidth - keyTail of them, then its last
// keyTail bytes; the bytes before keyLead are the node's leadBytes.
inline int KfSlotWidthFor(const KfNodeBuffer *n, const uint8_t *key) {
    const int k = n->keyLength;
    if (!n->keySlots)
        return k;
    const int body = k - n->keyTail;
    const int text = body - int(KfPadRun(key, uint32_t(body), n->keyPad));
    const int need = std::max(0, text - n->keyLead) + n->keyTail;
    return std::min(k - n->keyLead, (need + 7) & ~7);
}
// Writes a whole key into a slot of node n (the key fits its width and shares its lead).
inline void KfPutSlot(const KfNodeBuffer *n, uint8_t *slot, const uint8_t *key) {
    const int head = n->keyWidth - n->keyTail;
    std::memcpy(slot, key + n->keyLead, size_t(head));
    std::memcpy(slot + head, key + n->keyLength - n->keyTail, size_t(n->keyTail));
}
// Writes the whole key of a slot of node n to out (key length bytes).
inline void KfExpandSlot(const KfNodeBuffer *n, const uint8_t *slot, uint8_t *out) {
    const int lead = n->keyLead, head = n->keyWidth - n->keyTail, padEnd = n->keyLength - n->keyTail;
    if (lead)
        std::memcpy(out, n->leadBytes.data(), size_t(lead));
    std::memcpy(out + lead, slot, size_t(head));
    std::memset(out + lead + head, n->keyPad, size_t(padEnd - lead - head));
    std::memcpy(out + padEnd, slot + head, size_t(n->keyTail));
}
inline void KfExpandKey(const KfNodeBuffer *n, int entry, uint8_t *out) {
    KfExpandSlot(n, KfSlotAt(n, entry), out);
}
inline std::vector<uint8_t> KfKeyCopy(const KfNodeBuffer *n, int entry) {
    std::vector<uint8_t> key(size_t(n->keyLength));
    KfExpandKey(n, entry, key.data());
    return key;
}
// Compares the key of a slot of node n with a whole key over positions [from, to): below
// zero when the slot's key is smaller, as memcmp does.
inline int KfCompareSlot(const KfNodeBuffer *n, const uint8_t *slot, const uint8_t *key, int from, int to) {
    const int lead = n->keyLead, headEnd = lead + n->keyWidth - n->keyTail,
              padEnd = n->keyLength - n->keyTail;
    if (from < lead) {
        const int end = std::min(lead, to);
        if (int r = std::memcmp(n->leadBytes.data() + from, key + from, size_t(end - from)))
            return r;
        from = end;
    }
    if (from < headEnd) {
        const int end = std::min(headEnd, to);
        if (int r = std::memcmp(slot + (from - lead), key + from, size_t(end - from)))
            return r;
        from = end;
    }
    const uint8_t pad = n->keyPad;
    const int padTo = std::min(padEnd, to);
    if (from < padTo) {
        const uint64_t pattern = 0x0101010101010101ull * pad;
        for (; padTo - from >= 8; from += 8) {
            uint64_t v;
            std::memcpy(&v, key + from, 8);
            if (v != pattern)
                break;
        }
        for (; from < padTo; ++from)
            if (key[from] != pad)
                return pad < key[from] ? -1 : 1;
    }
    if (from < to)
        return std::memcmp(slot + (headEnd - lead) + (from - padEnd), key + from, size_t(to - from));
    return 0;
}
inline int KfCompareKey(const KfNodeBuffer *n, int entry, const uint8_t *key) {
    return KfCompareSlot(n, KfSlotAt(n, entry), key, 0, n->keyLength);
}
// Widens every slot of node n to `width` bytes (the keys stay as they are).
void KfWidenSlots(KfNodeBuffer *n, int width);
// Shortens node n's lead to the bytes a whole key shares with it, its slots taking the rest.
void KfShortenLead(KfNodeBuffer *n, const uint8_t *key);
// Takes into node n's lead the further bytes all its keys share, when that spares a few
// bytes of every slot (the halves of a split, whose keys are closer than the whole's).
void KfTightenLead(KfNodeBuffer *n);
// Makes room in node n's slots for a whole key.
inline void KfFitSlots(KfNodeBuffer *n, const uint8_t *key) {
    if (n->keySlots) {
        if (n->keyLead && std::memcmp(key, n->leadBytes.data(), size_t(n->keyLead)) != 0)
            KfShortenLead(n, key);
        const int w = KfSlotWidthFor(n, key);
        if (w > n->keyWidth)
            KfWidenSlots(n, w);
    }
}
// Replaces the key of an entry of node n by a whole key.
inline void KfSetKey(KfNodeBuffer *n, int entry, const uint8_t *key) {
    KfFitSlots(n, key);
    KfPutSlot(n, KfSlotAt(n, entry), key);
}
// Sizes a node's key area. Growth copies the keys with one memcpy (the area's allocator would
// copy them byte by byte) and leaves room to grow a little (the cache bound counts the room);
// new bytes are left unwritten. The area always has room, so a node of zero-width slots (keys
// all padding) still has an address for the copies of no bytes.
inline void KfResizeKeys(KfNodeBuffer *n, size_t size) {
    auto &keys = n->keys;
    if (size <= keys.capacity() && keys.capacity() != 0) {
        keys.resize(size);
        return;
    }
    std::remove_reference_t<decltype(keys)> grown;
    grown.reserve(std::max(size, keys.capacity() + keys.capacity() / 4 + 64));
    grown.resize(size);
    if (!keys.empty())
        std::memcpy(grown.data(), keys.data(), std::min(keys.size(), size));
    keys.swap(grown);
}
// Eight bytes of a key from byte `from` on (fewer at its end, zero-filled) as a big-endian
// number: two keys equal before `from` whose heads differ compare as their heads do.
inline uint64_t KfKeyHead(const uint8_t *key, int k, int from) {
    if (k - from >= 8) {
        uint64_t v;
        std::memcpy(&v, key + from, 8);
        return __builtin_bswap64(v); // the eight bytes as stored, read big-endian
    }
    uint64_t h = 0;
    const int n = k - from < 8 ? k - from : 8;
    for (int i = 0; i < n; ++i)
        h |= uint64_t(key[from + i]) << (56 - 8 * i);
    return h;
}
// The head of a slot's key of node n from position `from` on, as KfKeyHead of the whole key.
inline uint64_t KfSlotHead(const KfNodeBuffer *n, const uint8_t *slot, int from) {
    const int lead = n->keyLead, head = n->keyWidth - n->keyTail, padEnd = n->keyLength - n->keyTail;
    if (from >= lead && from - lead + 8 <= head)
        return KfKeyHead(slot, head, from - lead);
    uint64_t h = 0;
    for (int i = 0; i < 8 && from + i < n->keyLength; ++i) {
        const int p = from + i;
        const uint8_t b = p < lead          ? n->leadBytes[size_t(p)]
                          : p < lead + head ? slot[p - lead]
                          : p < padEnd      ? n->keyPad
                                            : slot[head + p - padEnd];
        h |= uint64_t(b) << (56 - 8 * i);
    }
    return h;
}
// Nodes whose slots are at most this wide keep no heads: their keys lie as close together
// as heads would, and heads would double what the node holds.
constexpr int kKfNarrowSlots = 16;
inline bool KfUsesHeads(const KfNodeBuffer *n) {
    return n->keyWidth > kKfNarrowSlots;
}
// Builds a node's key heads after the bytes all its keys share (none for narrow slots).
void KfBuildHeads(KfNodeBuffer *n);
// Drops a node's key heads after its keys changed in place or were replaced.
inline void KfKeysChanged(KfNodeBuffer *n) {
    n->heads.clear();
}

// Pins a node buffer for the life of the guard so that fetching other nodes cannot reuse it.
struct KfPin {
    KfNodeBuffer *n;
    explicit KfPin(KfNodeBuffer *b) : n(b) {
        if (n)
            ++n->pins;
    }
    ~KfPin() {
        if (n)
            --n->pins;
    }
    KfPin(const KfPin &) = delete;
    KfPin &operator=(const KfPin &) = delete;
};

// Bounds a walk over the nodes of an index (a descent, a run along a level, a chain of
// successors or predecessors): no walk meets more nodes than the file has room for, so one
// that goes on longer runs in a circle. Step answers false once that many steps were taken and
// reports the file damaged (check 249), so that a damaged file never makes a walk hang.
class KfNodeWalk {
public:
    explicit KfNodeWalk(KfFileControl *index);
    bool Step();

private:
    KfFileControl *fIndex;
    uint64_t fLeft;
};

// Tree helpers (kf_search.cpp).
int KfNodeSearch(KfNodeBuffer *node, const uint8_t *key, char mode);
KfNodeBuffer *KfLocateLeaf(const uint8_t *key, KfFileControl *index, KfNodeBuffer *leaf, char mode);
uint32_t KfStepFromIsamKey(int index, uint8_t *buffer, int direction);

// Record-position table of a record-number index (kf_record.cpp). A change to the index's
// nodes drops the table, except a change made by adding or removing known keys while it was
// valid: then KfDirectKeysChanged forgets just those keys' places and the table stays.
bool KfDirectValid(const KfFileControl *idx);
void KfDirectKeysChanged(KfFileControl *idx, const uint8_t *keys, size_t stride, size_t count);

// The physical files a commit of these files covers: each named file's, and a commit group's
// partner (kf_commit.cpp).
std::vector<KfFileControl *> KfCommitSet(KfEngineContext &c, const int *fileNos, int count);

// Taking back a bracket (kf_undo.cpp). KfUndoBeforeWrite keeps what a write to the physical
// file is about to replace; KfUndoNoteFailure records the bracket's first failed write (its
// engine code and the system's reason); KfUndoForget drops both once committed or closed.
void KfUndoInit(KfEngineContext &c);
void KfUndoBeforeWrite(KfEngineContext &c, KfFileControl *phys, uint32_t pos, uint32_t len);
void KfUndoNoteFailure(KfFileControl *phys, int code, int systemError);
void KfUndoForget(KfEngineContext &c, KfFileControl *phys);
// How much of a write of len bytes at pos the test room limit lets through (all of it when
// none is set), the room taken.
uint32_t KfFaultRoomFor(KfEngineContext &c, KfFileControl *phys, uint32_t pos, uint32_t len);
// The largest logical end a file may reach (KfSetFileEndLimit).
uint32_t KfFileEndLimit();
// True for the codes of a write that found no room: a short write, a file at its largest
// size, a sync that failed.
bool KfRoomFailure(int code);

// Key insertion helpers (kf_keyupdate.cpp).
// Adds the index's queued additions in key order; a failure leaves the index marked damaged.
int KfApplyPendingAdds(KfFileControl *index);
// The open file of that number as KfFileByNumber finds it, its queued additions still queued.
KfFileControl *KfFileWithQueue(int fileNo);
// The current thread's engine when it has been started; null otherwise, with
// KF_NO_FILE_TABLE kept as the last error of an engine that was not started.
KfEngineContext *KfStartedContext();
// Gives a control block the place of a file whose header stands at `headerPos` (in `host`'s
// file when there is one): its header, name, host and header and body positions.
void KfPlaceFile(KfFileControl *f, const KfFileHeader &h, const std::string &name, KfFileControl *host,
                 uint32_t headerPos);
// KfFileByNumber's file when it is an index; null with the last error set otherwise
// (KF_WRONG_FILE_TYPE for a data file).
KfFileControl *KfIndexByNumber(int fileNo);
// Queued additions seen without adding them (kf_queued.cpp). KfVisitQueuedFrom walks an
// index with a queue as KfVisitKeysFrom would once the queue were added; KfVisitTreeFrom
// walks the tree alone (kf_range.cpp). KfDropQueueView forgets the sorted view of a queue
// that was added or dropped.
int KfVisitQueuedFrom(KfFileControl *index, const uint8_t *start, KfKeyVisitor visit, void *context);
int KfVisitTreeFrom(KfFileControl *index, const uint8_t *start, KfKeyVisitor visit, void *context);
void KfDropQueueView(KfFileControl *index);
int KfNewRoot(KfFileControl *index, uint32_t left, uint32_t right, const uint8_t *key);
KfNodeBuffer *KfNewNode(KfFileControl *index, bool leaf);
int KfFreeNode(KfNodeBuffer *node);

// Record schema (kf_keybuild.cpp): the offset at which a fixed-length field of the given type
// starts when the fields before it end at `offset`, with the layout's alignment.
uint64_t KfAlignSchemaField(uint64_t offset, uint8_t type, int alignment);

// Resources (kf_resource.cpp).
int KfFreeResourceSpace(KfFileControl *f, uint32_t position);
