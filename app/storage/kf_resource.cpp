// Resource records: typed, numbered, named records chained in (type, number) order beside a
// file's ordinary records, and the "DW!DEF" definition resource whose slots hold a file's
// own definitions (file-set description, record layout, field names, collating tables).
#include <algorithm>
#include <cstring>

#include "kf_internal.h"

// Resource record layout (little-endian):
//
//   off width field
//     0   2  mark 0xFEFE
//     2   4  total length of the space held, header included
//     6   4  body length
//    10   4  member number (superfile members; 0 otherwise)
//    14   4  position of the next resource
//    18   4  position of the previous resource
//    22   4  body: type
//    26   4  body: number
//    30   n  body: name, zero-terminated (under 64 characters)
//     …   …  body: data
//
// Definition resource body ("DW!DEF", type 0, number 1 in data files, 3 in index files):
//
//     0   4  type 0            16   4  bytes of the body in use (280 + slot data)
//     4   4  number            20   4  time of the last change
//     8   7  "DW!DEF" + NUL    24 256  32 slots: offset (4), bytes allocated (2), bytes used (2)
//    15   1  padding          280   …  slot data, each allocation a multiple of 8 bytes

namespace {

constexpr uint32_t kResHeader = 22;
constexpr uint32_t kNameArea = 64; // name bytes that a header read brings (72 body bytes - 8)
// 24 bytes of fixed fields plus 32 slot entries of 8 bytes: 24 + 256 = 280. Slot data starts here,
// so an offset below 280 marks a slot that has no room yet.
constexpr uint32_t kDefHead = 280;
constexpr uint32_t kDefMinimum = 2026;
constexpr const char *kDefName = "DW!DEF";

struct ResHeader {
    // Filled by ReadRes for comparison; WriteResHeader writes the constant mark whatever this
    // holds.
    uint16_t mark = KF_MARK_RESOURCE;
    uint32_t total = 0, body = 0, member = 0, next = 0, prev = 0;
    uint32_t type = 0, number = 0;
    std::string name;
    // True when the terminator was seen inside the bytes read. A name cut off by the read or by
    // the body length stays false and so cannot match in a search by name.
    bool nameComplete = false;
};

// Reads and checks one record header at pos. The key (type, number) lies in the first 8 body
// bytes, so it is read along with the 22 header bytes, and 64 more bytes come in when the name is
// wanted.
int ReadRes(KfFileControl *f, uint32_t pos, ResHeader &r, bool withName) {
    KfEngineContext &c = KfCtx();
    uint8_t raw[kResHeader + 8 + kNameArea] = {};
    uint32_t want = kResHeader + 8 + (withName ? kNameArea : 0);
    uint32_t got = 0;
    int rc = KfFileIo(KF_IO_READ, f, pos, raw, want, &got);
    // The length decides, not the return code: a record near the end of the file may yield fewer
    // than the 94 bytes asked for and is still good once its 30 fixed bytes have arrived. That is
    // also why the error code is cleared below.
    if (got < kResHeader + 8)
        return rc ? rc : (c.lastError = KF_SHORT_READ);
    c.lastError = 0;
    r.mark = KfGet16(raw);
    if (r.mark != KF_MARK_RESOURCE)
        return c.lastError = KF_NOT_A_RESOURCE;
    r.total = KfGet32(raw + 2);
    r.body = KfGet32(raw + 6);
    r.member = KfGet32(raw + 10);
    r.next = KfGet32(raw + 14);
    r.prev = KfGet32(raw + 18);
    r.type = KfGet32(raw + 22);
    r.number = KfGet32(raw + 26);
    r.name.clear();
    r.nameComplete = false;
    if (withName) {
        // Bounded: a name without its terminator inside the area is never read past it.
        uint32_t avail = got > kResHeader + 8 ? got - kResHeader - 8 : 0;
        // Keeps the name inside its own body: with a body of 20 bytes at most 12 can belong to the
        // name, even though 64 were read.
        if (r.body > 8)
            avail = std::min(avail, r.body - 8);
        const char *p = reinterpret_cast<const char *>(raw + kResHeader + 8);
        size_t n = strnlen(p, avail);
        r.name.assign(p, n);
        r.nameComplete = n < avail;
    }
    return 0;
}

// Writes the 22 header bytes and leaves the body alone. Type and number belong to the body, so
// changing them in r has no effect here.
int WriteResHeader(KfFileControl *f, uint32_t pos, const ResHeader &r) {
    uint8_t raw[kResHeader];
    KfPut16(raw, KF_MARK_RESOURCE);
    KfPut32(raw + 2, r.total);
    KfPut32(raw + 6, r.body);
    KfPut32(raw + 10, r.member);
    KfPut32(raw + 14, r.next);
    KfPut32(raw + 18, r.prev);
    return KfFileIo(KF_IO_WRITE, f, pos, raw, kResHeader);
}

// Rewrites the two link fields at offsets 14 and 18 together and leaves the rest of the header as
// it is. A caller that wants to change one link must pass the other's present value, which is why
// callers read the header first.
int WriteLinks(KfFileControl *f, uint32_t pos, uint32_t next, uint32_t prev) {
    uint8_t raw[8];
    KfPut32(raw, next);
    KfPut32(raw + 4, prev);
    return KfFileIo(KF_IO_WRITE, f, pos + 14, raw, 8);
}

// Strict order by type, then number: (1, 9) comes before (2, 0), and equal keys are not before
// each other. The chain is kept in this order, so a search can stop at the first record that is
// not before its key.
bool Before(uint32_t t1, uint32_t n1, uint32_t t2, uint32_t n2) {
    return t1 < t2 || (t1 == t2 && n1 < n2);
}

// Result of a chain walk: the resource found (or 0) and where a new one would be linked.
struct Walk {
    uint32_t found = 0;
    ResHeader hdr;
    uint32_t prev = 0, next = 0; // neighbours of the insertion point
    ResHeader prevHdr;
};

// Goes once round the ring from the record after the anchor, stopping at the first record that
// settles the question. A return of 0 means the walk ended properly, not that something was found:
// callers must look at w.found. The anchor itself is never compared, so its key (0, 0) cannot be
// found this way.
int WalkChain(KfEngineContext &c, KfFileControl *f, const KfResourceKey &key, int mode, Walk &w) {
    uint32_t anchor = f->hdr.resourceAnchor;
    if (!anchor)
        return c.lastError = KF_NO_RESOURCES;
    ResHeader a;
    if (int rc = ReadRes(f, anchor, a, false))
        return rc;
    // Reads the given position directly without following the chain. The resource mark is checked,
    // but not that the record is linked, and the neighbours in w stay 0, so this result is no use
    // for an insertion.
    if (mode == KF_RES_AT_POSITION) {
        ResHeader r;
        if (int rc = ReadRes(f, key.position, r, true))
            return rc;
        w.found = key.position;
        w.hdr = r;
        return 0;
    }
    KfFileControl *phys = KfPhysicalFile(c, f);
    // A record takes at least its 22 header bytes, so a chain cannot hold more records than the
    // file has room for. With a logical end of 2200 the bound is 102; going past it means the
    // links run in a circle that misses the anchor. The physical file is measured because f may be
    // a part inside another file.
    uint64_t bound = uint64_t(phys->hdr.logicalEnd) / kResHeader + 2;
    uint32_t prev = anchor, pos = a.next;
    ResHeader prevHdr = a;
    for (uint64_t steps = 0; pos != anchor; ++steps) {
        // The chain is a ring, so its last record points back to the anchor. A zero link is damage
        // and not an end.
        if (steps > bound || pos == 0)
            return KfDamaged(c, f, 407);
        ResHeader r;
        // The name is read just for the mode that compares it; in the other ring modes the name in
        // hdr stays empty.
        if (int rc = ReadRes(f, pos, r, mode == KF_RES_BY_NAME))
            return rc;
        bool stop = false, hit = false;
        switch (mode) {
        case KF_RES_EXACT:
            // Stops on an equal or later key. With (1, 1), (2, 5), (4, 0) in the chain, a search
            // for (3, 0) stops at (4, 0) without a hit, leaving (2, 5) and (4, 0) as the
            // neighbours for an insertion.
            stop = !Before(r.type, r.number, key.type, key.number);
            hit = stop && r.type == key.type && r.number == key.number;
            break;
        case KF_RES_FIRST_OF_TYPE:
            stop = r.type >= key.type;
            hit = stop && r.type == key.type;
            break;
        case KF_RES_FIRST_NONZERO:
            stop = hit = r.type != 0;
            break;
        case KF_RES_BY_NAME:
            // Names are not in chain order, so nothing but a match stops this mode and a missing
            // name costs a full round.
            stop = hit = r.nameComplete && r.name == key.name;
            break;
        case KF_RES_NEXT:
            // The key given need not exist: the first record after it in order is taken, so a
            // caller can go on from a record that has since been removed.
            stop = hit = Before(key.type, key.number, r.type, r.number);
            break;
        }
        if (stop) {
            w.prev = prev;
            w.prevHdr = prevHdr;
            w.next = pos;
            if (hit) {
                w.found = pos;
                w.hdr = r;
            }
            return 0;
        }
        prev = pos;
        prevHdr = r;
        pos = r.next;
    }
    // Every record was passed over, so a new one belongs at the end of the ring, between the last
    // record and the anchor. In a chain holding just the anchor, both neighbours are the anchor.
    w.prev = prev;
    w.prevHdr = prevHdr;
    w.next = anchor;
    return 0;
}

KfFileControl *ResFile(int fileNo) {
    return KfFileByNumber(fileNo);
}

// The file of a definition slot (0 to 31); none, with the code set, for a wrong file or slot.
KfFileControl *SlotFile(KfEngineContext &c, int fileNo, int slot) {
    c.lastError = 0;
    KfFileControl *f = ResFile(fileNo);
    if (f && (slot < 0 || slot > 31)) {
        c.lastError = KF_BAD_SLOT;
        return nullptr;
    }
    return f;
}

// Space for a resource record of total bytes: chunks in variable-length files and superfile
// parts, whole pages in index files, whole records at the end of fixed-length files.
uint32_t AllocResourceSpace(KfEngineContext &c, KfFileControl *f, uint32_t want, uint32_t &total) {
    if (f->IsVariable() || f->IsSuperPart()) {
        uint32_t hs = uint32_t(KfChunkHeaderSize(f));
        // The resource header is written at the chunk's own position, over the chunk header. The
        // request is therefore reduced by the chunk header's size, and the chunk's total length
        // has to be read before it is overwritten.
        uint32_t pos = KfAllocSpace(f, f->fileNo, want - hs, false, false);
        if (!pos)
            return 0;
        KfChunkHeader ch;
        if (KfReadChunkHeader(f, pos, ch))
            return 0;
        total = ch.total;
        return pos;
    }
    if (f->hdr.fileType == KF_INDEX) {
        uint32_t ps = f->hdr.nodeSize;
        // Rounds up to whole nodes: 2328 bytes with a node size of 1024 take 3 nodes, 3072 bytes.
        total = (want + ps - 1) / ps * ps;
        return KfExtendFile(f, total, ps);
    }
    uint32_t rl = f->hdr.recordLength;
    // Whole records keep the positions of the ordinary records after it in step, and let
    // KfFreeResourceSpace give the space back record by record. With a record length of 100, 2328
    // bytes become 2400.
    total = (want + rl - 1) / rl * rl;
    uint32_t oldPhysical = f->hdr.physicalEnd;
    uint32_t pos = KfExtendFile(f, total, 0);
    // When the file grew by exactly the space asked for, the new bytes are written with the fill
    // pattern, in pieces no longer than the pattern, before the resource goes in.
    if (pos && f->hdr.extensionSize == 0 && f->hdr.physicalEnd == oldPhysical + total) {
        for (uint32_t p = 0; p < total;) {
            uint32_t n = std::min<uint32_t>(uint32_t(c.fill.size()), total - p);
            if (KfFileIo(KF_IO_WRITE | KF_IO_THROUGH, f, pos + p, c.fill.data(), n))
                return 0;
            p += n;
        }
    }
    return pos;
}

// Allocates and writes a record that already carries its own links, but changes no neighbour.
// Until the caller links it the chain does not lead to it, so a failure here leaves the ring as it
// was.
int WriteNewResource(KfEngineContext &c, KfFileControl *f, const uint8_t *body, uint32_t bodyLength,
                     uint32_t next, uint32_t prev, uint32_t &pos) {
    uint32_t total = 0;
    pos = AllocResourceSpace(c, f, kResHeader + bodyLength, total);
    if (!pos)
        return c.lastError ? c.lastError : KF_NO_MEMORY;
    ResHeader r;
    r.total = total;
    r.body = bodyLength;
    r.member = f->IsSuperPart() ? f->hdr.superMemberNumber : 0;
    // A zero neighbour means the record itself, which makes a ring of one. KfEnableResources
    // relies on this for the anchor, whose position is not known before the allocation.
    r.next = next ? next : pos;
    r.prev = prev ? prev : pos;
    KfMarkUpdated(f);
    if (int rc = WriteResHeader(f, pos, r))
        return rc;
    return KfFileIo(KF_IO_WRITE, f, pos + kResHeader, const_cast<uint8_t *>(body), bodyLength);
}

// Links a written record between prev and next (one header write when they are the same).
int LinkBetween(KfFileControl *f, uint32_t pos, uint32_t prev, uint32_t next, const ResHeader &prevHdr) {
    // Equal neighbours mean the ring held a single record. It now has the new one on both sides;
    // two separate writes would each have to allow for the other's change.
    if (prev == next)
        return WriteLinks(f, prev, pos, pos);
    if (int rc = WriteLinks(f, prev, pos, prevHdr.prev))
        return rc;
    ResHeader n;
    // The walk does not hand over the header of the next record, so it is read here to keep that
    // record's own next link.
    if (int rc = ReadRes(f, next, n, false))
        return rc;
    return WriteLinks(f, next, n.next, pos);
}

} // namespace

// Gives back the space of a resource the chain no longer leads to. Unlinking is the caller's task
// and must come first. Reading the header checks the mark, so a position that holds no resource is
// refused before anything is freed.
int KfFreeResourceSpace(KfFileControl *f, uint32_t pos) {
    KfEngineContext &c = KfCtx();
    ResHeader r;
    if (int rc = ReadRes(f, pos, r, false))
        return rc;
    if (f->IsVariable() || f->IsSuperPart())
        return KfFreeSpace(f->fileNo, -1, pos);
    if (f->hdr.fileType == KF_INDEX)
        return WriteLinks(f, pos, 0, 0);
    uint32_t rl = f->hdr.recordLength;
    // The space was allocated in whole records, so it goes back the same way: a total of 2400 with
    // a record length of 100 makes 24 deletions.
    for (uint32_t p = 0; p + rl <= r.total; p += rl)
        if (int rc = KfDeleteFixedRecord(f->fileNo, pos + p, false))
            return rc;
    c.lastError = 0;
    return 0;
}

// Starts the resource chain of a file by writing its anchor, an empty resource linked to itself.
// The other resource functions need it: without an anchor, WalkChain answers KF_NO_RESOURCES. A
// file opened shared or read-only is refused.
int KfEnableResources(int fileNo) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = ResFile(fileNo);
    if (!f)
        return c.lastError;
    if (f->hdr.resourceAnchor)
        return c.lastError = KF_RESOURCES_ENABLED;
    if (f->hdr.mode & (KF_MODE_SHARED | KF_MODE_READONLY))
        return c.lastError = KF_RESOURCES_NOT_ALLOWED;
    // Nine zero bytes are the smallest body: type 0, number 0 and an empty name's terminator. The
    // key (0, 0) sorts before all others, so the anchor is the fixed start of the order.
    uint8_t body[9] = {};
    uint32_t pos = 0;
    if (int rc = WriteNewResource(c, f, body, 9, 0, 0, pos))
        return c.lastError = int16_t(rc);
    // Set after the record has been written, so the file header does not point at a resource that
    // is not there.
    f->hdr.resourceAnchor = pos;
    KfMarkUpdated(f);
    return c.lastError = int16_t(KfWriteHeader(f));
}

// Returns the position of the resource found, or 0. A position can come together with an error
// code when the buffer is too small, so callers that want the data must check lastError as well.
uint32_t KfFindResource(int fileNo, const KfResourceKey &key, uint8_t *buffer, uint32_t bufferLength,
                        int mode) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = ResFile(fileNo);
    if (!f)
        return 0;
    bool identity = (mode & KF_RES_IDENTITY) != 0;
    int m = mode & ~(0x01 | 0x100 | KF_RES_IDENTITY);
    switch (m) {
    case KF_RES_EXACT:
        // Key (0, 0) belongs to the anchor, which the walk does not compare.
        if (key.type == 0 && key.number == 0)
            return c.lastError = KF_RESOURCE_KEY_INCOMPLETE, 0;
        break;
    case KF_RES_FIRST_OF_TYPE:
        if (key.type == 0)
            return c.lastError = KF_RESOURCE_KEY_INCOMPLETE, 0;
        break;
    case KF_RES_BY_NAME:
        // Stored names are shorter than 64 characters; a longer one cannot name a resource.
        if (key.name.empty() || key.name.size() >= kNameArea)
            return c.lastError = KF_RESOURCE_KEY_INCOMPLETE, 0;
        break;
    case KF_RES_FIRST_NONZERO:
    case KF_RES_AT_POSITION:
    case KF_RES_NEXT:
        break;
    default:
        c.lastError = KF_BAD_RESOURCE_MODE;
        return 0;
    }
    Walk w;
    if (WalkChain(c, f, key, m, w))
        return 0;
    if (!w.found) {
        c.lastError = KF_RESOURCE_NOT_FOUND;
        return 0;
    }
    if (identity) {
        // The identity takes 12 bytes: type, number and body length. With less room nothing is
        // written, yet the position is still returned.
        if (!buffer || bufferLength < 12) {
            c.lastError = KF_RESOURCE_BUFFER_SHORT;
            return w.found;
        }
        KfPut32(buffer, w.hdr.type);
        KfPut32(buffer + 4, w.hdr.number);
        KfPut32(buffer + 8, w.hdr.body);
        return w.found;
    }
    if (!buffer)
        return w.found;
    // The copy starts at the body, so its first 8 bytes are the type and number. A body of 40
    // bytes read into a buffer of 30 gives 30 bytes, the position and KF_RESOURCE_BUFFER_SHORT.
    uint32_t n = std::min(bufferLength, w.hdr.body);
    if (n) {
        uint32_t got = 0;
        KfFileIo(KF_IO_READ, f, w.found + kResHeader, buffer, n, &got);
        if (got < n)
            return 0;
    }
    c.lastError = w.hdr.body > bufferLength ? KF_RESOURCE_BUFFER_SHORT : 0;
    return w.found;
}

// Adds a resource whose key stands in the first 8 bytes of body, and returns its position or 0. A
// key already in the chain is refused. The body may be changed: a number of 0xFFFFFFFF asks for
// the next free one, which is written back into it.
uint32_t KfAddResource(int fileNo, uint8_t *body, uint32_t bodyLength) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = ResFile(fileNo);
    if (!f)
        return 0;
    if (!body || bodyLength < 9) {
        c.lastError = KF_RESOURCE_KEY_INCOMPLETE;
        return 0;
    }
    if (KfCheckWritable(f))
        return 0;
    KfResourceKey key;
    key.type = KfGet32(body);
    key.number = KfGet32(body + 4);
    Walk w;
    if (WalkChain(c, f, key, KF_RES_EXACT, w))
        return 0;
    if (w.found) {
        c.lastError = KF_RESOURCE_EXISTS;
        return 0;
    }
    if (key.number == 0xFFFFFFFFu) {
        // The walk for the highest number stopped behind the last record of this type, so prevHdr
        // holds the highest number in use. With numbers 0, 1 and 7 the new one is 8; a type
        // without records starts at 0.
        key.number =
            (w.prev != f->hdr.resourceAnchor && w.prevHdr.type == key.type) ? w.prevHdr.number + 1 : 0;
        // Type 0 starts at 1, because (0, 0) is the anchor.
        if (w.prev == f->hdr.resourceAnchor && key.type == 0)
            key.number = 1;
        KfPut32(body + 4, key.number);
        // Walks again with the number that will be stored, so the duplicate check and the
        // neighbours belong to the final key.
        w = Walk();
        if (WalkChain(c, f, key, KF_RES_EXACT, w))
            return 0;
        if (w.found) {
            c.lastError = KF_RESOURCE_EXISTS;
            return 0;
        }
    }
    uint32_t pos = 0;
    if (int rc = WriteNewResource(c, f, body, bodyLength, w.next, w.prev, pos)) {
        c.lastError = int16_t(rc);
        return 0;
    }
    if (int rc = LinkBetween(f, pos, w.prev, w.next, w.prevHdr)) {
        c.lastError = int16_t(rc);
        return 0;
    }
    c.lastError = 0;
    return pos;
}

// Replaces the body of an existing resource, in place when it fits and otherwise through a new
// record. The position may change, so one kept from an earlier call must not be used afterwards.
int KfUpdateResource(int fileNo, const uint8_t *body, uint32_t bodyLength) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = ResFile(fileNo);
    if (!f)
        return c.lastError;
    if (!body || bodyLength < 9)
        return c.lastError = KF_RESOURCE_KEY_INCOMPLETE;
    if (int rc = KfCheckWritable(f))
        return rc;
    KfResourceKey key;
    key.type = KfGet32(body);
    key.number = KfGet32(body + 4);
    Walk w;
    if (WalkChain(c, f, key, KF_RES_EXACT, w))
        return c.lastError;
    if (!w.found)
        return c.lastError = KF_RESOURCE_NOT_FOUND;
    uint32_t old = w.found;
    // The space held decides, not the old body length: a total of 2400 takes bodies of up to 2378
    // bytes. The total is kept, so a body that shrinks can grow again in the same place.
    if (w.hdr.total >= kResHeader + bodyLength) {
        KfMarkUpdated(f);
        ResHeader r = w.hdr;
        r.body = bodyLength;
        if (int rc = WriteResHeader(f, old, r))
            return rc;
        return KfFileIo(KF_IO_WRITE, f, old + kResHeader, const_cast<uint8_t *>(body), bodyLength);
    }
    // The new copy is written in full before the chain is touched, then takes the old one's
    // place with a single link write: a failure at any step leaves exactly one copy linked.
    uint32_t prev = w.hdr.prev, next = w.hdr.next;
    uint32_t pos = 0;
    if (int rc =
            WriteNewResource(c, f, body, bodyLength, next == old ? 0 : next, prev == old ? 0 : prev, pos))
        return c.lastError = int16_t(rc);
    // One other record is in the ring, and both of its links must lead to the new copy.
    if (prev == next) {
        if (int rc = WriteLinks(f, prev, pos, pos))
            return rc;
    } else {
        ResHeader p;
        // The neighbour's other link is read first because WriteLinks always writes both.
        if (int rc = ReadRes(f, prev, p, false))
            return rc;
        if (int rc = WriteLinks(f, prev, pos, p.prev))
            return rc;
        ResHeader n;
        if (int rc = ReadRes(f, next, n, false))
            return rc;
        if (int rc = WriteLinks(f, next, n.next, pos))
            return rc;
    }
    if (f->hdr.resourceAnchor == old) {
        f->hdr.resourceAnchor = pos;
        KfWriteHeader(f);
    }
    // Freed last, when the neighbours no longer point to the old record.
    return c.lastError = int16_t(KfFreeResourceSpace(f, old));
}

static uint32_t DefinitionNumber(KfFileControl *f) {
    return f->hdr.fileType == KF_INDEX ? 3 : 1;
}

// Reads the whole definition resource body of a file; 408 when there is none.
static int ReadDefinition(KfEngineContext &c, KfFileControl *f, uint32_t number, std::vector<uint8_t> &body) {
    KfResourceKey key;
    key.number = number;
    Walk w;
    if (int rc = WalkChain(c, f, key, KF_RES_EXACT, w))
        return rc;
    if (!w.found)
        return c.lastError = KF_RESOURCE_NOT_FOUND;
    // A body must at least hold the slot table, and a length above 1 MiB is taken as damage before
    // memory is set aside for it. Callers may therefore use GetSlot on the result without checking
    // its size.
    if (w.hdr.body < kDefHead || w.hdr.body > (1u << 20))
        return KfDamaged(c, f, 434);
    body.assign(w.hdr.body, 0);
    uint32_t got = 0;
    KfFileIo(KF_IO_READ, f, w.found + kResHeader, body.data(), w.hdr.body, &got);
    if (got < w.hdr.body)
        return c.lastError = KF_SHORT_READ;
    c.lastError = 0;
    return 0;
}

struct Slot {
    uint32_t offset;
    uint16_t alloc, used;
};
// Needs a body of at least 280 bytes and a slot from 0 to 31; the entry of slot 31 fills bytes 272
// to 279.
static Slot GetSlot(const std::vector<uint8_t> &b, int slot) {
    const uint8_t *p = b.data() + 24 + slot * 8;
    return Slot{KfGet32(p), KfGet16(p + 4), KfGet16(p + 6)};
}
static void PutSlot(std::vector<uint8_t> &b, int slot, const Slot &s) {
    uint8_t *p = b.data() + 24 + slot * 8;
    KfPut32(p, s.offset);
    KfPut16(p + 4, s.alloc);
    KfPut16(p + 6, s.used);
}

// Stores one slot by reading the whole definition resource, changing it in memory and writing it
// back, creating it when there is none. KfEnableResources must have been called, since
// KF_NO_RESOURCES is passed on as an error. Null data empties the slot but keeps its room.
int KfStoreDefinition(int fileNo, int slot, const void *data, uint32_t length, uint32_t number) {
    KfEngineContext &c = KfCtx();
    KfFileControl *f = SlotFile(c, fileNo, slot);
    if (!f)
        return c.lastError;
    if ((number == 1 && f->hdr.fileType == KF_INDEX) || (number == 3 && f->hdr.fileType != KF_INDEX))
        return c.lastError = KF_WRONG_FILE_TYPE;
    if (!data)
        length = 0;
    // Rounds up to a multiple of 8: 13 bytes take 16. The allocated size is kept in 16 bits, so
    // 65528 is the largest that fits.
    uint32_t rounded = (length + 7) / 8 * 8;
    if (rounded >= 65536)
        return c.lastError = KF_DEFINITION_TOO_LARGE;
    std::vector<uint8_t> body;
    int rc = ReadDefinition(c, f, number, body);
    bool exists = rc == 0;
    if (rc && rc != KF_RESOURCE_NOT_FOUND)
        return rc;
    if (!exists) {
        // A new resource gets 2306 bytes, 280 of header and 2026 of room for slot data, so the
        // first definitions can be added without moving the record.
        body.assign(kDefHead + kDefMinimum, 0);
        KfPut32(body.data(), 0);
        KfPut32(body.data() + 4, number);
        std::memcpy(body.data() + 8, kDefName, 7);
        KfPut32(body.data() + 16, kDefHead);
    }
    uint32_t inUse = KfGet32(body.data() + 16);
    if (inUse < kDefHead || inUse > body.size())
        return KfDamaged(c, f, 434);
    Slot s = GetSlot(body, slot);
    // A slot that is new, too small or outside the body gets fresh room at the end of the part in
    // use. With 304 bytes in use, 20 bytes for a slot of 16 go to offset 304 with 24 allocated,
    // and 328 are then in use. A slot with enough room is overwritten where it is.
    if (s.alloc < rounded || s.offset < kDefHead || uint64_t(s.offset) + s.alloc > body.size()) {
        s.offset = inUse;
        s.alloc = uint16_t(rounded);
        inUse += rounded;
        if (inUse > body.size())
            body.resize(inUse, 0);
        KfPut32(body.data() + 16, inUse);
    }
    if (length)
        std::memcpy(body.data() + s.offset, data, length);
    s.used = uint16_t(length);
    PutSlot(body, slot, s);
    KfPut32(body.data() + 20, KfNow());
    if (exists)
        rc = KfUpdateResource(fileNo, body.data(), uint32_t(body.size()));
    else
        rc = KfAddResource(fileNo, body.data(), uint32_t(body.size())) ? 0 : c.lastError;
    if (rc)
        return c.lastError = int16_t(rc);
    // Slot 1 of a data file is the record layout, which is also held in memory. It is refreshed
    // after the write has succeeded, so KfSetPadding and KfFieldsBeyondFixed work with what the
    // file holds; null data clears it.
    if (slot == 1 && number == 1) {
        const uint8_t *p = static_cast<const uint8_t *>(data);
        f->layout.assign(p, p + length);
    }
    return c.lastError = 0;
}

// Copies one slot's bytes to out, which is left as it was on failure. A slot emptied by storing
// null data answers KF_EMPTY_SLOT, the same as one never used.
int KfGetDefinition(int fileNo, int slot, std::vector<uint8_t> &out) {
    KfEngineContext &c = KfCtx();
    KfFileControl *f = SlotFile(c, fileNo, slot);
    if (!f)
        return c.lastError;
    std::vector<uint8_t> body;
    if (int rc = ReadDefinition(c, f, DefinitionNumber(f), body))
        return rc;
    Slot s = GetSlot(body, slot);
    if (s.used == 0)
        return c.lastError = KF_EMPTY_SLOT;
    if (uint64_t(s.offset) + s.used > body.size())
        return KfDamaged(c, f, 434);
    out.assign(body.begin() + s.offset, body.begin() + s.offset + s.used);
    return 0;
}

int KfLoadDefinition(int fileNo, int slot, void *buffer, uint32_t bufferLength) {
    KfEngineContext &c = KfCtx();
    if (slot < 0 || slot > 31)
        return c.lastError = KF_BAD_SLOT;
    if (!buffer)
        return c.lastError = KF_NO_SLOT_BUFFER;
    std::vector<uint8_t> out;
    if (int rc = KfGetDefinition(fileNo, slot, out))
        return rc;
    // Unlike KfFindResource, this copies nothing when the buffer is too small. The length is not
    // reported, so a caller that needs it should use KfGetDefinition.
    if (bufferLength < out.size())
        return c.lastError = KF_DEFINITION_TOO_LARGE;
    std::memcpy(buffer, out.data(), out.size());
    return 0;
}

// The table of 512 bytes goes into the owner's definition resource, with the index's member number
// as the slot, so members sharing a file keep separate tables. Member numbers above 31 are refused
// as bad slots. A null table removes the stored one and clears the copy in memory.
int KfSetCollatingTable(int indexNo, const uint8_t *table) {
    KfEngineContext &c = KfCtx();
    KfFileControl *f = KfIndexByNumber(indexNo);
    if (!f)
        return c.lastError;
    KfFileControl *owner = KfNodeOwner(c, f);
    int rc = KfStoreDefinition(owner->fileNo, f->hdr.memberNumber, table, table ? 512 : 0, 3);
    if (rc == 0)
        f->collating.assign(table ? table : nullptr, table ? table + 512 : nullptr);
    return rc;
}

// The buffer must have room for 512 bytes. It is filled from the file, not from the table held in
// memory.
int KfLoadCollatingTable(int indexNo, uint8_t *buffer) {
    KfEngineContext &c = KfCtx();
    KfFileControl *f = KfFileByNumber(indexNo);
    if (!f)
        return c.lastError;
    KfFileControl *owner = KfNodeOwner(c, f);
    return KfLoadDefinition(owner->fileNo, f->hdr.memberNumber, buffer, 512);
}

int KfSetPadding(int fileNo, const char chars[2]) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    // An index has one padding byte in its header, so the second character is not used.
    if (f->hdr.fileType == KF_INDEX) {
        f->hdr.padding = uint8_t(chars[0]);
        if (int rc = KfWriteHeader(f))
            return rc;
        return KfOsFlush(f);
    }
    // Works on a copy, so the layout in memory stays unchanged if the store fails; on success
    // KfStoreDefinition replaces it.
    std::vector<uint8_t> layout = f->layout;
    if (layout.size() < 16) {
        // Without a layout, a header of 16 bytes is made to carry the padding. Its field count at
        // offset 8 is zero, so KfFieldsBeyondFixed still finds no fields in it.
        layout.assign(16, 0);
        layout[0] = 2;
        layout[1] = 8;
    }
    // The order is reversed in the layout: the first character goes to byte 3, the second to byte
    // 2.
    layout[3] = uint8_t(chars[0]);
    layout[2] = uint8_t(chars[1]);
    return KfStoreDefinition(fileNo, 1, layout.data(), uint32_t(layout.size()), 1);
}

// Tells whether the first fieldCount fields plus extraBytes go past the fixed record length: 1 if
// so, 0 if they fit, or a negative error code. With a record length of 20 and two fields of 8
// bytes, 4 extra bytes give 0 and 5 give 1.
int KfFieldsBeyondFixed(int dataNo, int fieldCount, int extraBytes) {
    KfEngineContext &c = KfCtx();
    KfFileControl *f = KfFileByNumber(dataNo);
    if (!f)
        return -c.lastError;
    const std::vector<uint8_t> &lay = f->layout;
    if (lay.size() < 16) {
        KfSetIsamError(KF_NO_LAYOUT, dataNo);
        return -KF_NO_LAYOUT;
    }
    int fields = KfGet16(lay.data() + 8);
    // The count must be below the number of fields in the layout; asking for all of them is
    // refused too.
    if (fieldCount >= fields) {
        KfSetIsamError(KF_FIELD_NUMBER, dataNo);
        return -KF_FIELD_NUMBER;
    }
    long sum = extraBytes;
    int seen = 0;
    // Entries of 4 bytes follow the 16-byte header: length (2), type (1) and further repeats (1).
    // A length of 4 with a repeat byte of 2 stands for three fields, 12 bytes, and the count may
    // end in the middle of such a run.
    for (size_t off = 16; off + 4 <= lay.size() && seen < fieldCount; off += 4) {
        uint16_t len = KfGet16(&lay[off]);
        uint8_t type = lay[off + 2];
        int repeat = 1 + lay[off + 3];
        for (int r = 0; r < repeat && seen < fieldCount; ++r, ++seen) {
            // A field of one of these four types settles the answer, whatever the lengths add up
            // to.
            if (type == 0x92 || type == 0x9A || type == 0xA2 || type == 0xAA)
                return 1;
            sum += len;
        }
    }
    return f->hdr.recordLength < sum ? 1 : 0;
}

// Brings the stored definitions into memory: collating tables for an index and its members, or the
// record layout and conditional expressions for a data file.
int KfLoadFileDefinitions(KfFileControl *f) {
    KfEngineContext &c = KfCtx();
    // A file need not have definitions, so their absence is no error; damage and read errors still
    // are. These codes remain in lastError, which is why the successful ways out clear it.
    auto ignorable = [](int rc) {
        return rc == 0 || rc == KF_NO_RESOURCES || rc == KF_RESOURCE_NOT_FOUND || rc == KF_EMPTY_SLOT;
    };
    if (f->hdr.fileType == KF_INDEX) {
        KfFileControl *owner = KfNodeOwner(c, f);
        if (!owner->hdr.resourceAnchor)
            return c.lastError = 0;
        std::vector<uint8_t> body;
        int rc = ReadDefinition(c, owner, 3, body);
        if (!ignorable(rc))
            return rc;
        if (rc == 0) {
            // One read of the resource serves the whole member chain. A slot that does not hold
            // exactly 512 bytes within the body is passed over, and that member keeps the table it
            // had.
            for (KfFileControl *m = f; m; m = m->nextMember) {
                Slot s = GetSlot(body, m->hdr.memberNumber);
                if (s.used == 512 && uint64_t(s.offset) + 512 <= body.size())
                    m->collating.assign(body.begin() + s.offset, body.begin() + s.offset + 512);
            }
        }
        return c.lastError = 0;
    }
    if (!f->hdr.resourceAnchor)
        return c.lastError = 0;
    std::vector<uint8_t> lay;
    int rc = KfGetDefinition(f->fileNo, 1, lay);
    if (!ignorable(rc))
        return rc;
    if (rc == 0)
        f->layout = lay;
    // Runs even when no layout was stored, since the two are separate; a file without a resource
    // anchor has already returned above.
    if (int erc = KfLoadCondExprs(f->fileNo))
        return erc;
    return c.lastError = 0;
}
