// The engine context: all the state of one storage-engine instance (file table, node
// cache, data block cache, error codes, start parameters, search work areas).
// Contract: a context is used from one thread at a time. Nothing in the engine keeps state
// outside its context except the instance registry (kf_instance.cpp), so several engines can
// live in one process; the global entry points act on the current instance.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kf_blockmap.h"
#include "kf_expr.h"
#include "kf_header.h"

struct KfEngineContext;

// The engine's own status log: a file of this name in the current folder.
inline constexpr const char kKfDefaultStatusLog[] = "QZSTATUS.DWS";

// Allocator whose resize leaves new elements default-initialised (bytes: unwritten). A node's
// key area is written in full by the decoder right after it is sized; zero-filling it first
// cost as much as the decoding itself.
template <typename T, typename A = std::allocator<T>> class KfUninitAllocator : public A {
    using Traits = std::allocator_traits<A>;

public:
    template <typename U> struct rebind {
        using other = KfUninitAllocator<U, typename Traits::template rebind_alloc<U>>;
    };
    using A::A;
    template <typename U> void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args> void construct(U *p, Args &&...args) {
        Traits::construct(static_cast<A &>(*this), p, std::forward<Args>(args)...);
    }
};

// The bytes the writes since the last commit replaced in a physical file, once per page,
// within the length the file had then (kf_undo.cpp). `lost` when they could not all be kept:
// the bracket can then not be taken back.
struct KfUndoLog {
    bool on = false;
    bool lost = false;
    uint64_t length = 0;
    std::unordered_map<uint32_t, std::vector<uint8_t>> pages;
    int failure = 0;          // the first write of the bracket that failed: its engine code
    int16_t failureErrno = 0; // and the system's reason
};

// One open (or reserved) engine file. Owned by the context's file table; addressed by number.
struct KfFileControl {
    KfFileHeader hdr; // the file's header, kept in memory while open
    char state = 'n'; // 'n' free, 'y' open, 'v' virtually closed, 'm' reserved member
    int fd = -1;      // operating-system handle of the file (-1 when none)
    std::string name; // file name as given (case kept)
    int fileNo = 0;
    KfFileControl *nextMember = nullptr; // next additional member of the same index file
    KfFileControl *host = nullptr;       // member: superfile host; host: its directory index
    uint32_t headerPosition = 0;         // position of the header in the physical file
    uint32_t bodyPosition = 12;
    // Current key position of an index.
    uint32_t curNode = 0;
    int curEntry = 0;
    std::vector<uint8_t> curKey;
    // Loaded definitions.
    std::vector<uint8_t> layout;    // record layout of a data file (resource slot 1)
    std::vector<uint8_t> collating; // collating table of an index (512 bytes) when stored
    uint16_t openMode = 0;          // mode given at open, kept for reopening
    uint64_t lastUse = 0;           // stamp for least-recently-used virtual closing
    bool counted = false;           // counts against the open-handle budget
    bool damaged = false;           // a structure check failed: no further changes accepted
    uint32_t lastSerial = 0;        // last serial taken (stored into records)
    int serialFieldOffset = 0;      // 1-based offset of the serial field in records, 0 none
    int isamKey = -1;               // ISAM map: key number of an index (-1 none)
    int isamData = -1;              // ISAM map: data file of an index (-1 none)
    // ISAM entry of a file set member.
    int isamKind = 0;     // 0 not in a set, 1 opened through the stored description, 3 with one
    int isamNullMode = 0; // 1: keys of only the empty character are not stored (+16 conditional)
    int isamEmpty = 0;
    bool isamVarPart = false; // a segment lies in the variable part of the record
    std::string isamIndexName, firstField, lastField;
    std::vector<int16_t> segOffset, segLength, segMode; // segment table of an index
    std::vector<int> indexList;                         // indexes of a data file, in order
    uint32_t curRecord = 0, savedRecord = 0;            // data file: current and saved record
    std::vector<uint8_t> curSlot, workSlot;             // index: key of the current record, work key
    bool curValid = false, workValid = false;
    std::map<int, KfExprTree> condExprs; // data file: compiled conditional expressions by key number
    // Leaf directory of an index (kf_search.cpp): its leaves in key order with the number of
    // entries before each (one more element: the total), so that the n-th key is found with
    // one leaf read. Nothing on disk; it is valid while nodeStamp is the stamp it was built
    // under, and every change to the index's nodes bumps nodeStamp (NodesChanged).
    uint64_t nodeStamp = 0;
    uint64_t leafDirStamp = ~uint64_t(0);
    // The leaf the last search descended to, valid while nodeStamp is leafHintStamp
    // (kf_search.cpp, HintedLeaf).
    uint32_t leafHint = 0;
    uint64_t leafHintStamp = 0;
    std::vector<uint32_t> leafDirNode, leafDirStart;
    std::unordered_map<uint32_t, uint32_t> leafDirSlot; // leaf position -> index in leafDirNode
    // An index of unique 4-byte keys read by key (KfReadWholeRecordByKey, the record-number
    // index): the record position each key led to, by the key's value, valid while nodeStamp
    // is directStamp. A position found here is still checked against the record it reaches.
    std::vector<uint32_t> directPos;
    uint64_t directStamp = 0;
    // Read-only view of the whole file (kf_fileio.cpp, MappedRead): reads no dirty block covers
    // are copied from it. mapLength bytes are mapped, the first mapBacked known to be in the file.
    const uint8_t *map = nullptr;
    size_t mapLength = 0, mapBacked = 0;
    // Additions that may wait (KfSetDeferredAdds): each queued key followed by its record
    // position (4 bytes, little-endian). They are added in key order before anything else
    // reads or changes the index, and at the latest when its file is committed or closed.
    bool deferAdds = false;
    std::vector<uint8_t> pendingAdds;
    // The queue as reads that leave it queued see it (kf_queued.cpp): runs of its entries,
    // each in key order with a key queued twice kept once (the first), older runs first,
    // together covering the first queueViewed bytes of pendingAdds. Dropped with the queue.
    std::vector<std::vector<uint8_t>> queueRuns;
    size_t queueViewed = 0;

    // Commit group of a physical file (KfSetCommitGroup): the sentinel's update flag, synced
    // once before the first change of a bracket, stands for every file of the group, and the
    // sentinel's header records the state of the covered data file at each commit.
    int sentinelNo = -1;     // covered file: its sentinel (-1 none)
    int coveredNo = -1;      // sentinel: the data file it covers (-1 none)
    bool markSynced = false; // sentinel: its update flag has been synced since the last commit
    // Sentinel: its clean header was written at the last commit but not synced; the next
    // sync of the file (the next bracket's first change, or the close) makes it durable.
    bool cleanPending = false;
    // Physical file: what the writes since the last commit replaced (kf_undo.cpp), so that a
    // bracket that cannot finish is taken back whole.
    KfUndoLog undo;

    void NodesChanged() { ++nodeStamp; }

    bool IsMember() const { return (hdr.role & 0x2) != 0; } // member or directory
    bool IsSuperPart() const { return hdr.role != KF_ROLE_ORDINARY; }
    bool IsIndex() const { return hdr.fileType == KF_INDEX; }
    bool IsVariable() const { return hdr.fileType == KF_VAR_DATA; }
    bool Compressed() const { return (hdr.keyType & 0x0C) != 0; }
};

// A node of an index held in the node cache, decoded: keys in order, each in slot form (see
// keyWidth); ptrs holds each entry's child pointer (branch) or record position.
struct KfNodeBuffer {
    uint32_t position = 0; // 0 when the buffer is free
    int fileNo = -1;       // the index's own file number
    int hostNo = -1;       // the index file (member 0) whose nodes share the position space
    KfFileControl *index = nullptr;
    bool dirty = false;
    int pins = 0; // pinned buffers are never taken for another node
    // A walk stepped past it and nothing used it since: the first to be reused, before the
    // cache grows, so that a walk over a whole index costs one buffer and not one per leaf.
    bool passed = false;
    size_t bytes = 0;        // heap memory it held when last counted (nodeBytes)
    size_t decodedBytes = 0; // of which its decoded entries (nodeDecodedBytes)
    // The node's bytes as the file holds them (without a member's chunk header), kept while
    // the node is clean, so that a node whose decoded entries were given back (compact) is
    // decoded again from memory rather than read. Valid only while rawValid.
    std::vector<uint8_t> raw;
    bool rawValid = false;
    bool compact = false; // keys, pointers, heads and high key given back; raw holds them
    bool recent = false;  // used since the compacting sweep last passed it
    bool parked = false;  // holds nothing and no memory: out of the LRU list, in nodeParked
    uint64_t usedAt = 0;  // nodeTick when last fetched
    uint32_t successor = 0;
    uint32_t predecessor = 0;
    uint32_t reserved = 0;
    uint8_t member = 0;
    uint8_t leaf = 0;
    uint32_t used = 0;      // bytes of the entry area the entries take when encoded
    uint8_t chunk[18] = {}; // chunk header in front of a superfile member's node
    // Keys in slot form: each takes keyWidth bytes, its first keyWidth - keyTail bytes and then
    // its last keyTail bytes (a duplicates index's record position); the bytes between, all
    // the index's padding, are left out. An index that compresses trailing padding gets
    // slots as wide as its longest key in the node needs, so that a node of long keys mostly
    // blank takes the room its keys' text does; any other has slots of the whole key length.
    std::vector<uint8_t, KfUninitAllocator<uint8_t>> keys;
    int keyLength = 0, keyWidth = 0, keyTail = 0;
    // The first keyLead bytes of every key of the node, held once here and left out of the
    // slots (a node read from its file whose keys share a long start, such as numbers
    // written with leading zeros); a key that does not share them shortens them first.
    // Only where slots may be narrower than the key length.
    int keyLead = 0;
    std::vector<uint8_t> leadBytes;
    uint8_t keyPad = 32;
    bool keySlots = false; // slots narrower than the key length are allowed
    std::vector<uint32_t> ptrs;
    std::vector<uint8_t> high; // leaf high key
    // Eight bytes of each key from headsFrom on, as a big-endian number (KfKeyHead), so that
    // the search inside the node reads one small array rather than a cache line per key; every
    // key of the node begins with the same headsFrom bytes. Valid only while it has one head
    // per entry: code that changes keys other than through the insert and remove of
    // kf_keyupdate.cpp clears it (KfKeysChanged) and the search builds it again.
    std::vector<uint64_t> heads;
    int headsFrom = 0;
    int lruPrev = -1, lruNext = -1;

    int Count() const { return int(ptrs.size()); }
    bool Freed() const { return predecessor == 0xFFFFFFFFu; }
};

// One block of the data block cache.
struct KfCacheBlock {
    std::vector<uint8_t> data;
    int64_t position = -1; // block-aligned file position, -1 when free
    int fileNo = -1;       // physical file (a member's blocks belong to its host)
    uint32_t valid = 0;    // bytes holding file data
    bool dirty = false;
    int lruPrev = -1, lruNext = -1;
};

// State of the one ordered key load an engine may run (kf_loadkey.cpp).
struct KfLoadState {
    int fileNo = -1;
    uint32_t current = 0; // rightmost node of the level being filled
    uint32_t firstLeaf = 0;
    uint32_t lastSupplied = 0; // node supplied last (an old leaf is reused only after it)
    uint32_t reuse = 0;        // next old leaf that may be reused
    std::vector<uint8_t> lastKey;
    std::vector<uint32_t> oldBranches; // branch nodes of an extended index, freed at finish
};

struct KfEngineContext {
    // Identity in the instance registry.
    std::string name;

    // Error state.
    int16_t lastError = 0;
    int16_t systemError = 0;
    int16_t isamError = 0;
    int16_t isamFile = 0;
    int fatalNumber = 0; // internal check that last reported a damaged file (0 none)

    // Start parameters and derived sizes.
    int nodeBuffers = 0, fileCount = 0, sectors = 0, dataBuffers = 0, options = 0;
    uint32_t pageSize = 2048;
    int pageShift = 11;
    int memberNameLength = 255;
    char separator = '!';
    std::string dataExtension = ".dat";
    std::string indexExtension = ".idx";
    std::vector<uint8_t> fill; // 0xFF bytes used to extend files
    int handleBudget = 500;
    int openNonPermanent = 0;
    uint32_t tempSeed = 0;
    bool started = false;
    bool isamStarted = false;
    bool rebuild = false;

    // Bytes of queued additions all indexes hold together before the largest queue is added
    // (KfSetQueuedAddLimit).
    size_t queuedAddLimit = size_t(32) << 20;

    // Counters.
    uint32_t filesOpen = 0, filesInUse = 0;
    uint32_t nodeRequests = 0, nodeHits = 0;
    uint32_t directReads = 0, bytesRead = 0, directWrites = 0, bytesWritten = 0;
    uint32_t cacheLookups = 0, cacheHits = 0;
    uint64_t useClock = 0;

    // Local-directory prefix for relative names (modes 2 and 3).
    int localDirMode = 0;
    std::string localDirPrefix;

    // Where the status log goes and where messages are shown.
    std::string statusLogPath = kKfDefaultStatusLog;
    std::function<void(const std::string &)> messageSink;
    std::string privateTempDir; // created on first need, removed at stop when empty

    // File table.
    std::vector<std::unique_ptr<KfFileControl>> files;

    // Node cache.
    std::vector<KfNodeBuffer> nodes;
    std::unordered_map<uint64_t, int> nodeMap;
    // Direct-mapped hints in front of nodeMap: slot -> buffer index, or -1. A hint is used only
    // when the buffer it names still holds that node; every registration writes its slot.
    // Four slots a buffer (a power of two), so that most lookups never reach the map.
    std::vector<int> nodeHint;
    int nodeHintShift = 64;
    size_t nodeBufferLimit = 0; // node buffers that may be made (nodes holds those made)
    // Memory the decoded nodes hold (KfNodeBuffer::bytes summed) and what they may hold (0: no
    // bound but the buffer count, KfSetNodeMemoryLimit). Past the bound a node read reuses the
    // least recently used buffer and gives back its memory, rather than making a new one.
    size_t nodeBytes = 0, nodeByteLimit = 0;
    // Of nodeBytes, what decoded entries hold. Past half the bound, a sweep over the buffers
    // (nodeSweep, a clock hand) gives back the decoded entries of clean nodes nobody used
    // since it last passed, keeping their bytes as read: a small bound then still holds
    // many nodes, each decoded again when it is next used.
    size_t nodeDecodedBytes = 0;
    size_t nodeSweep = 0;
    // The sweep found nothing to give back over a whole round of the buffers (every node
    // dirty, as in one long write bracket): it rests until this fetch, rather than walking
    // them all again at every read.
    uint64_t nodeSweepRestUntil = 0;
    size_t nodeSweepFruitless = 0;
    // Buffers that hold no node and no memory, out of the LRU list so that trimming never
    // walks them; taken first for the next node.
    std::vector<int> nodeParked;
    uint64_t nodeTick = 0;            // node fetches so far (KfNodeBuffer::usedAt)
    int nodeLruHead = -1;             // most recently used
    int nodeLruTail = -1;             // least recently used
    std::vector<uint8_t> nodeScratch; // raw bytes of the node being read or written
    std::vector<uint8_t> keyScratch;  // whole keys of a node being encoded or sized

    // Data block cache.
    std::vector<KfCacheBlock> blocks; // those made so far (see KfCacheInit)
    size_t blockLimit = 0;            // blocks that may be made
    KfBlockMap blockMap;
    // The block found last: a record's chunk header and its body mostly lie in one block, and
    // the next read asks for the same block before the map. Valid while that block still
    // holds the same place of the same file.
    int blockLast = -1;
    uint32_t dirtyBlocks = 0; // blocks written and not yet flushed, of every file
    int blockLruHead = -1, blockLruTail = -1;
    // Blocks past the end of a read that a miss loads with it (see ReadAt: a record's body
    // follows its chunk header).
    uint32_t readAheadBlocks = 0;

    // Search results of the last node search.
    int curEntry = 0;
    int lastCompare = 0;
    int searchResult = 0; // result of the last KfNodeSearch through KfLocateLeaf
    uint32_t searchEndNode = 0;

    // Work areas of insertion and deletion.
    uint32_t lastNewNode = 0;

    // ISAM layer: key of the last key search and an index whose key check waits for the
    // next whole-record read (-1 none); fault injection for tests of the undo paths.
    std::vector<uint8_t> isamKeyWork;
    int postponedCheck = -1;
    int faultAfter = 0, faultCode = 0;

    KfLoadState load;
    int exprCompileResult = 0, exprEvalError = 0;

    // Rebuild: error and file of the last rebuild step, where report lines go (a callback,
    // else appended to rebuildLogPath when set), and who answers its one question (none: the
    // header's value is kept, so that no program ever waits on a terminal).
    int rebuildError = 0, rebuildFile = 0;
    bool forceDataRebuild = false;
    // Set by a caller whose data file's changes were guarded by another file's update flag
    // (a commit group's sentinel) that was found set: the data file is recovered even when
    // its own header reads clean, since its own flag was not synced before its changes.
    bool distrustCleanData = false;
    std::function<void(const std::string &)> reportSink;
    std::string rebuildLogPath;
    std::function<int()> askYesNo;
    std::string salvagePath;     // damaged stretches of a recovered data file are copied here
    uint32_t sortMemory = 16000; // bytes of memory an external sort may use

    // Told the name of each physical file after a sync of it succeeded: what the file holds
    // at that moment survives a power loss (tests of crash safety take their images here).
    std::function<void(const std::string &)> afterSync;

    // Bytes of replaced pages kept for taking brackets back, and the most they may take.
    size_t undoBytes = 0;
    size_t undoLimit = size_t(256) << 20;
    // Tests: the bytes the file system has left for files to grow (-1: no such limit). A write
    // that would grow a file past them writes what fits and fails as on a full disk.
    int64_t faultRoom = -1;
};

// Registry access (kf_instance.cpp). The current context, or none.
KfEngineContext *KfCurrentContext();
