// Data file recovery and index rebuild steps. Recovery walks a data file chunk by chunk (or
// slot by slot), turns every damaged stretch into free space so that the records after it
// survive, and makes the free-space index, delete chain and resource chain again. Index
// rebuild sorts the keys of all records and loads them bottom up.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <map>

#include "kf_internal.h"
#include "kf_isam.h"
#include "kf_load.h"
#include "kf_rebuild.h"

namespace {

// Set while a data file is recovered under a header made anew: its node size is a guess, so
// free-space index nodes are taken as free space whatever their length.
bool gNodeSizeGuessed = false;

// The text is built in a fixed buffer of 512 bytes, so a longer message is cut at 511 characters
// instead of running over. A long file name can therefore lose the end of its message.
std::string Format(const char *fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Leaves the code and the file number in the context for the caller's report and hands the code
// back, so that a failing step can record and return in one statement.
int RebuildFail(KfEngineContext &c, int code, int fileNo) {
    c.rebuildError = code;
    c.rebuildFile = fileNo;
    c.lastError = int16_t(code);
    return code;
}

// Opens a file for recovery without trusting anything in it beyond its header bytes.
int OpenRaw(KfEngineContext &c, KfFileControl *f, const std::string &name, uint16_t mode) {
    // openMode keeps the mode as the caller gave it; the permanent bit is added only for the
    // system open below and, further on, to the decoded header.
    f->name = name;
    f->openMode = mode;
    if (KfOsOpen(f, name, uint16_t(mode | KF_MODE_PERMANENT)) < 0)
        return KF_OPEN_FAILED;
    f->state = 'y';
    uint8_t raw[KF_HEADER_SIZE];
    uint32_t got = 0;
    KfFileIo(KF_IO_READ | KF_IO_BYPASS, f, 0, raw, KF_HEADER_SIZE, &got);
    // Success is judged by the count of bytes read, not by the result of the read, so a file
    // shorter than a header ends here as a bad header before anything is decoded.
    if (got < KF_HEADER_SIZE)
        return KF_BAD_HEADER;
    f->hdr = KfDecodeHeader(raw);
    // The mode in the header describes how the file was last used. Recovery writes to the file, so
    // the shared and read-only bits are taken out before other routines act on them.
    f->hdr.mode = uint16_t((f->hdr.mode | KF_MODE_PERMANENT) & ~(KF_MODE_SHARED | KF_MODE_READONLY));
    f->headerPosition = 0;
    f->bodyPosition = 12;
    // The key length comes from a header that may be damaged: a value of 256 or more gives an
    // empty current key instead of a buffer sized by a wrong number.
    f->curKey.assign(f->hdr.keyLength < 256 ? f->hdr.keyLength : 0, 0);
    KfTouchFile(f);
    return 0;
}

// Gives up a file opened by OpenRaw. Cached pages and node buffers go first because they refer to
// the file block, which is freed last. No header is written here, so header changes made only in
// memory are lost.
void DropRaw(KfEngineContext &c, KfFileControl *f) {
    KfCacheDropFile(c, f->fileNo);
    for (auto &b : c.nodes)
        if (b.index == f)
            KfReleaseBuffer(&b);
    KfOsClose(f);
    KfFreeBlock(c, f);
}

struct FoundResource {
    uint32_t pos, body;
};

using ResourceMap = std::map<std::pair<uint32_t, uint32_t>, FoundResource>;

// Of two chunks with the same type and number, the one with the longer body is kept; with equal
// bodies the one met first stays. The walks run upwards through the file, so that is the one at
// the lower address.
void NoteResource(ResourceMap &found, uint32_t type, uint32_t number, uint32_t pos, uint32_t body) {
    auto key = std::make_pair(type, number);
    auto it = found.find(key);
    if (it == found.end() || it->second.body < body)
        found[key] = {pos, body};
}

// Relinks the resources found in (type, number) order, the anchor first.
int Relink(KfEngineContext &c, KfFileControl *f, const ResourceMap &found) {
    // The anchor is cleared first and set again only after the last link is written, so that an
    // empty map or a failed write leaves no anchor into a chain that is half linked.
    f->hdr.resourceAnchor = 0;
    if (found.empty())
        return 0;
    // The map is ordered by type and then number, so the anchor resource (0, 0) can only be its
    // first entry. Any other first entry means that it was not found.
    if (found.begin()->first != std::make_pair(0u, 0u))
        return KF_NO_RESOURCES;
    std::vector<uint32_t> order;
    for (auto &[key, r] : found)
        order.push_back(r.pos);
    // The chain is a ring linked both ways. With resources at 1000, 2000 and 3000, the first gets
    // next 2000 and previous 3000, and the last gets next 1000. A single resource points to itself
    // both ways.
    for (size_t i = 0; i < order.size(); ++i) {
        uint32_t next = order[(i + 1) % order.size()], prev = order[(i + order.size() - 1) % order.size()];
        uint8_t links[8];
        KfPut32(links, next);
        KfPut32(links + 4, prev);
        // The two links fill bytes 14 to 21 of a resource chunk, right before the type and number
        // that ResourceHeaderAt reads at 22 and 26.
        if (int rc = KfFileIo(KF_IO_WRITE, f, order[i] + 14, links, 8))
            return rc;
    }
    f->hdr.resourceAnchor = order[0];
    return 0;
}

// Reads the fixed front of a resource chunk: mark at 0, total length at 2, body length at 6, type
// at 22, number at 26. The four results are set only when it returns true; after false they hold
// whatever the caller had in them.
bool ResourceHeaderAt(KfFileControl *f, uint32_t pos, uint32_t &type, uint32_t &number, uint32_t &body,
                      uint32_t &total) {
    uint8_t raw[30];
    uint32_t got = 0;
    KfFileIo(KF_IO_READ, f, pos, raw, 30, &got);
    if (got < 30 || KfGet16(raw) != KF_MARK_RESOURCE)
        return false;
    total = KfGet32(raw + 2);
    body = KfGet32(raw + 6);
    type = KfGet32(raw + 22);
    number = KfGet32(raw + 26);
    return true;
}

// Declared ahead of its body because TotalLengthOverran probes with it, while the body stands with
// the other header checks further down.
bool PlausibleChunkAt(KfFileControl *f, uint64_t pos, uint64_t end, uint32_t hs, KfChunkHeader &ch);

// True when the chunk at pos (sound by itself) has a total length that was changed upwards:
// the place it says its successor starts holds no chunk's start (by total length alone, as
// the successor's mark or used length may be damaged themselves), while a sound chunk starts
// right after its used bytes; or it reaches from before the header's end of the chunks
// (`logicalEnd`, 0 when the header cannot say) into the filler after it. Trusting such a
// chunk would lose every record it swallows; a damaged successor leaves it trusted.
bool TotalLengthOverran(KfFileControl *f, uint64_t pos, const KfChunkHeader &ch, uint64_t end, uint32_t hs,
                        uint64_t logicalEnd) {
    // The sum is made in 64 bits, since a damaged 32-bit total could otherwise wrap round to a
    // small address and look like a successor inside the file.
    const uint64_t next = pos + ch.total;
    // A chunk that reaches the end of the file, or leaves less than a chunk header after it, has
    // no successor to judge by and is left trusted.
    if (next + hs > end)
        return false;
    KfChunkHeader after;
    if (KfReadChunkHeader(f, uint32_t(next), after))
        return false;
    const bool filler = (after.mark == 0 && after.total == 0 && after.used == 0) ||
                        (after.mark == 0xFFFF && after.total == 0xFFFFFFFFu && after.used == 0xFFFFFFFFu);
    // Filler after a chunk is normal where the chunks end. It speaks against the chunk only when
    // the chunk starts before that end and reaches beyond it.
    if (filler)
        return logicalEnd != 0 && pos < logicalEnd && next > logicalEnd;
    // A successor's total is believed when it fits in the file, and also when it does not but is
    // at most 64 MB: such a chunk probably starts here and has a damaged length of its own, which
    // says nothing against the chunk before it.
    constexpr uint32_t kLongestChunk = 64u << 20;
    if (after.total >= hs && (next + after.total <= end || after.total <= kLongestChunk))
        return false;
    constexpr uint64_t kSlack = 4096;
    // The probe covers the bytes after the used ones, at most 4096 of them and not past the
    // claimed successor. With pos 1000, a 10-byte header, used 50 and total 5000, it tries 1060 to
    // 5155.
    const uint64_t from = pos + hs + ch.used, to = std::min<uint64_t>(next, from + kSlack);
    KfChunkHeader probe;
    for (uint64_t q = from; q < to; ++q)
        if (PlausibleChunkAt(f, q, end, hs, probe))
            return true;
    return false;
}

} // namespace

void KfResetFreeSpaceIndex(KfFileControl *f) {
    KfFileHeader &h = f->hdr;
    // Only the header in memory changes; old index nodes still lie in the file. RecoverVariable
    // turns them into free space and then fills the index again with addkey, which relies on the
    // values set here.
    h.root = h.entryCount = h.freeHead = h.firstLeaf = 0;
    h.keyLength = 12;
    h.duplicates = 1;
    h.keyType = 0;
    h.nodeKeep = 2;
    // Leaf capacity is a whole number of 12-byte keys with one key less than fits. A node of 2048
    // bytes leaves 2030 after the 18 set aside; that holds 169 keys or 2028 bytes, so the capacity
    // is 2016. The branch capacity stays at 2030.
    h.leafCapacity = uint16_t((h.nodeSize - 18) / 12 * 12 - 12);
    h.branchCapacity = uint16_t(h.nodeSize - 18);
    h.maxKeys = uint16_t(h.nodeSize / 4);
    f->curKey.assign(12, 0);
}

namespace {

// Works in two walks. The first settles what each chunk is and joins neighbouring free ones; the
// second enters the free chunks in the index. They cannot be one walk, because an index key holds
// the chunk's total length, which grows while later free chunks are merged into it.
int RecoverVariable(KfEngineContext &c, KfFileControl *f, ResourceMap &found) {
    KfFileHeader &h = f->hdr;
    uint32_t hs = uint32_t(KfChunkHeaderSize(f));
    // The chunks start at the node size, so a value out of range would start the walk in the wrong
    // place; it is refused before anything in the file is changed.
    if (h.nodeSize > c.pageSize || h.nodeSize < 20)
        return KF_NODE_TOO_BIG;
    // The free-space index starts again from nothing.
    KfResetFreeSpaceIndex(f);
    uint64_t end = KfOsFileSize(f);
    uint64_t pos = h.nodeSize;
    // A kept or freed chunk is at least hs bytes long, so a walk that moves forward cannot take
    // more than end / hs steps. The bound stops one that does not.
    uint64_t steps = 0, bound = end / hs + 2;
    // One past the last byte the header counts as used, or 0 when that lies before the first chunk
    // or beyond the file. The sum is widened first, so a logical end of 0xFFFFFFFF does not wrap
    // to 0 and pass as small.
    const uint64_t chunksEnd =
        uint64_t(h.logicalEnd) + 1 >= h.nodeSize && uint64_t(h.logicalEnd) + 1 <= end ? uint64_t(h.logicalEnd) + 1 : 0;
    uint64_t lastFree = 0; // free chunk that a following free chunk merges into
    uint32_t lastFreeTotal = 0;
    // Writes a free chunk, or widens the one right before it. A free chunk of 100 bytes at 2000
    // followed by one of 60 at 2100 becomes a single header at 2000 with total 160; the old header
    // at 2100 is then just bytes inside it.
    auto makeFree = [&](uint64_t at, uint32_t total) -> int {
        KfChunkHeader fh;
        fh.mark = KF_MARK_FREE;
        fh.total = total;
        fh.member = h.superMemberNumber;
        // A merged length must still fit the 32-bit total field; when it would not, a new free
        // chunk is started instead.
        if (lastFree && uint64_t(lastFreeTotal) + total <= 0xFFFFFFFFull) {
            lastFreeTotal += total;
            fh.total = lastFreeTotal;
            return KfWriteChunkHeader(f, uint32_t(lastFree), fh);
        }
        lastFree = at;
        lastFreeTotal = total;
        return KfWriteChunkHeader(f, uint32_t(at), fh);
    };
    while (pos + hs <= end) {
        if (++steps > bound)
            return 512;
        KfChunkHeader ch;
        if (int rc = KfReadChunkHeader(f, uint32_t(pos), ch))
            return rc;
        // The order of the tests matters: TotalLengthOverran looks past the chunk and expects one
        // whose own lengths already fit. The used length must be below the total, as the total
        // also covers the chunk header.
        bool bad = ch.used >= ch.total || ch.total < hs || pos + ch.total > end ||
                   TotalLengthOverran(f, pos, ch, end, hs, chunksEnd);
        int action = 0; // 0 keep, 1 free, 2 bad
        if (!bad) {
            switch (ch.mark) {
            case KF_MARK_ACTIVE:
                // An active chunk without used bytes holds no record and is given back as free
                // space.
                action = ch.used ? 0 : 1;
                break;
            case KF_MARK_FREE_NODE:
                // A node chunk is one node plus its chunk header. Another length contradicts the
                // node size in the header, on which the whole walk rests, so recovery stops unless
                // that size was only guessed.
                if (ch.total != h.nodeSize + hs && !gNodeSizeGuessed)
                    return KF_NODE_TOO_BIG;
                action = 1;
                break;
            case KF_MARK_MEMBER_FREE:
            case KF_MARK_FREE:
                action = 1;
                break;
            case KF_MARK_RESOURCE: {
                uint32_t type, number, body, total;
                if (ResourceHeaderAt(f, uint32_t(pos), type, number, body, total))
                    NoteResource(found, type, number, uint32_t(pos), body);
                action = 0;
                break;
            }
            default:
                action = 2;
            }
        } else {
            action = 2;
        }
        if (action == 0) {
            // A kept chunk ends the current free run. Without this the next free chunk would be
            // added to the length of one lying before the kept chunk, and that free chunk would
            // then cover the record.
            lastFree = 0;
            pos += ch.total;
            continue;
        }
        if (action == 1) {
            if (int rc = makeFree(pos, ch.total))
                return rc;
            pos += ch.total;
            continue;
        }
        KfReport(
            Format("\nBad record mark/lengths at file address %ld.\nScanning for EOF or next valid mark.",
                   long(pos)));
        KfReport(
            "\nIf EOF is hit, then file is OK. If valid mark found, rebuild skipped\nunknown data which has "
            "been marked deleted:");
        // Probe every following byte for the start of a plausible active chunk or resource.
        uint64_t found = 0;
        std::vector<uint8_t> window;
        const uint64_t step = 65536;
        // Each window is read hs bytes longer than the step, so a header lying across two windows
        // is seen whole in the first one. The inner limit of q < step keeps a place from being
        // tried twice.
        for (uint64_t base = pos + 10; base + hs <= end && !found; base += step) {
            uint64_t n = std::min<uint64_t>(step + hs, end - base);
            window.assign(size_t(n), 0);
            uint32_t got = 0;
            KfFileIo(KF_IO_READ, f, uint32_t(base), window.data(), uint32_t(n), &got);
            for (uint64_t q = 0; q + hs <= got && q < step; ++q) {
                const uint8_t *p = window.data() + q;
                uint16_t mark = KfGet16(p);
                uint32_t total = KfGet32(p + 2), used = KfGet32(p + 6);
                // Only active and resource marks end the scan. Free chunks on the way are absorbed
                // by the damaged stretch, which loses nothing as the stretch becomes free space
                // too.
                if ((mark == KF_MARK_ACTIVE || mark == KF_MARK_RESOURCE) && total >= hs && total > used &&
                    base + q + total <= end) {
                    found = base + q;
                    break;
                }
            }
        }
        // The damaged bytes are kept (position, length, bytes) before they become free space.
        auto salvage = [&](uint64_t to) {
            if (c.salvagePath.empty() || to <= pos)
                return;
            std::vector<uint8_t> stretch(size_t(to - pos));
            uint32_t got = 0;
            KfFileIo(KF_IO_READ, f, uint32_t(pos), stretch.data(), uint32_t(stretch.size()), &got);
            std::ofstream out(c.salvagePath, std::ios::binary | std::ios::app);
            uint8_t head[8];
            KfPut32(head, uint32_t(pos));
            // The length noted is the count really read, not the one asked for, so that each head
            // matches the bytes behind it even after a short read and the appended entries can be
            // told apart.
            KfPut32(head + 4, got);
            out.write(reinterpret_cast<const char *>(head), 8);
            out.write(reinterpret_cast<const char *>(stretch.data()), std::streamsize(got));
        };
        if (!found) {
            // A damaged last chunk (not the filler after it) is kept up to where the chunks
            // ended before the file is cut there.
            const bool filler = (ch.mark == 0 && ch.total == 0 && ch.used == 0) ||
                                (ch.mark == 0xFFFF && ch.total == 0xFFFFFFFFu && ch.used == 0xFFFFFFFFu);
            // Without a usable logical end beyond this chunk, what is kept is limited to 64 MB or
            // the end of the file, whichever comes first.
            if (!filler)
                salvage(chunksEnd > pos ? chunksEnd : std::min<uint64_t>(end, pos + (64u << 20)));
            KfReport("\n\t\t\tHit EOF, File is OK.\n");
            // The cut is made through the logical end set after the loop: nothing from pos on
            // belongs to the chunks any longer.
            end = pos;
            break;
        }
        salvage(found);
        // The stretch gets a free chunk of its own and is not joined to a free one before it. An
        // empty active chunk found right after it may still be merged into it.
        lastFree = 0;
        if (int rc = makeFree(pos, uint32_t(found - pos)))
            return rc;
        KfReport(Format("\n\t\t\tValid mark at %ld. ", long(found)));
        pos = found;
    }
    if (pos > end)
        pos = end;
    // Both ends are the address of the last byte in use, while pos is the first one after it.
    // Chunks up to 5000 bytes give 4999.
    h.logicalEnd = h.physicalEnd = uint32_t(pos - 1);
    // Second walk: every free chunk goes into the free-space index.
    for (uint64_t p = h.nodeSize; p + hs <= pos;) {
        // The loop ends at pos as it stood after the first walk, so anything appended beyond that
        // address while keys are added is not walked.
        KfChunkHeader ch;
        if (int rc = KfReadChunkHeader(f, uint32_t(p), ch))
            return rc;
        // A total shorter than a header, above all 0, would keep p where it is and the loop would
        // never end.
        if (ch.total < hs)
            return KF_UNKNOWN_MARK;
        if (ch.mark == KF_MARK_FREE) {
            uint8_t key[12];
            KfSpaceKey(f, key, ch.total, uint32_t(p));
            if (int rc = addkey(f, key, uint32_t(p), 0x20))
                return rc;
        }
        p += ch.total;
    }
    return 0;
}

int RecoverFixed(KfEngineContext &c, KfFileControl *f, ResourceMap &found) {
    KfFileHeader &h = f->hdr;
    uint32_t rl = h.recordLength;
    // A deleted slot holds the byte 0xFF and a 4-byte link to the next deleted slot, so a slot of
    // fewer than 5 bytes could not carry the delete chain.
    if (rl < 5)
        return KF_RECORD_TOO_SHORT;
    h.freeHead = 0;
    h.entryCount = 0;
    uint64_t end = KfOsFileSize(f);
    // Slots start at the first multiple of the record length that clears the 128-byte header:
    // length 50 gives 150, length 200 gives 200. KfRebuildIndex works out the same start and has
    // to agree with it.
    uint64_t pos = uint64_t(rl) * ((128 + rl - 1) / rl);
    std::vector<uint8_t> slot(rl);
    uint64_t steps = 0;
    while (pos + rl <= end) {
        if (++steps > end / rl + 2)
            return 512;
        if (int rc = KfFileIo(KF_IO_READ, f, uint32_t(pos), slot.data(), rl))
            return rc;
        if (slot[0] == 0xFF) {
            // Each deleted slot is put in front of the chain. With deleted slots at 150 and 250,
            // the first links to 0 and the second to 150, and the head ends up at 250. Old links
            // are overwritten without being followed, so a damaged chain does no harm.
            uint8_t link[5] = {0xFF};
            KfPut32(link + 1, h.freeHead);
            if (int rc = KfFileIo(KF_IO_WRITE, f, uint32_t(pos), link, 5))
                return rc;
            h.freeHead = uint32_t(pos);
            pos += rl;
            continue;
        }
        // These two bytes alone could also begin a record. The slot counts as a resource only when
        // its header reads as one and its total fills at least one slot; otherwise it falls
        // through and is counted as a record.
        if (slot[0] == 0xFE && slot[1] == 0xFE) {
            uint32_t type, number, body, total;
            if (ResourceHeaderAt(f, uint32_t(pos), type, number, body, total) && total >= rl) {
                NoteResource(found, type, number, uint32_t(pos), body);
                // A resource takes up whole slots: a total of 120 with records of 50 bytes moves
                // the walk on by 150.
                pos += (uint64_t(total) + rl - 1) / rl * rl;
                continue;
            }
        }
        h.entryCount++;
        pos += rl;
    }
    h.logicalEnd = h.physicalEnd = uint32_t(pos - 1);
    return 0;
}

// True when the header can describe a variable-length data file the engine made.
bool VariableHeaderUsable(const KfEngineContext &c, const KfFileHeader &h) {
    // A header that fails one of these tests is replaced as a whole by KfExamineDataFile, since
    // its node size or role could not be relied on to walk the chunks.
    return h.format == KF_FORMAT_WORD && h.fileType == KF_VAR_DATA && h.role == KF_ROLE_ORDINARY &&
           h.nodeSize >= 20 && h.nodeSize <= c.pageSize && h.members == 0 && h.memberNumber == 0;
}

// The bounds test comes first so that no header is read across the end. On true the caller has the
// header in ch and can step by ch.total, which is at least hs; on false ch is not to be used.
bool PlausibleChunkAt(KfFileControl *f, uint64_t pos, uint64_t end, uint32_t hs, KfChunkHeader &ch) {
    if (pos + hs > end || KfReadChunkHeader(f, uint32_t(pos), ch) || KfCheckMark(ch))
        return false;
    return ch.total >= hs && ch.used < ch.total && pos + ch.total <= end;
}

// The first place after the 128-byte header where two chunks follow each other with valid
// marks and lengths (or one ends the file): where the records of a file with an unreadable
// header can be walked from. 0 when there is none.
uint64_t FirstChunkChain(KfFileControl *f, uint64_t end, uint32_t hs) {
    KfChunkHeader a, b;
    for (uint64_t q = KF_HEADER_SIZE; q + hs <= end; ++q) {
        if (!PlausibleChunkAt(f, q, end, hs, a))
            continue;
        // One plausible header can turn up by chance inside record bytes; a second one exactly
        // where the first ends makes that much less likely. A first chunk of 100 bytes at 512
        // needs another at 612, or the file to end there.
        if (q + a.total == end || PlausibleChunkAt(f, q + a.total, end, hs, b))
            return q;
    }
    return 0;
}

// A variable-length file whose header says it was closed cleanly is taken as it is only when
// the file agrees: its logical end lies within the file, the resource anchor (if any) is a
// resource chunk, and the chunks from the first node follow one another with valid marks and
// lengths up to that end. A flag can be clean while a byte of the header or of a chunk's
// framing is damaged; such a file is recovered, never passed on to the index rebuild.
bool CleanVariableFileHolds(KfFileControl *f) {
    const KfFileHeader &h = f->hdr;
    uint64_t end = uint64_t(h.logicalEnd) + 1;
    if (h.nodeSize < 20 || end > KfOsFileSize(f) || end < h.nodeSize)
        return false;
    uint32_t type, number, body, total;
    if (h.resourceAnchor && !ResourceHeaderAt(f, h.resourceAnchor, type, number, body, total))
        return false;
    uint32_t hs = uint32_t(KfChunkHeaderSize(f));
    KfChunkHeader ch;
    // PlausibleChunkAt fills ch before the step is taken, and keeps each chunk within end. The
    // loop can therefore leave only with pos equal to end, which means the chunks fill the range
    // without gap or overrun.
    for (uint64_t pos = h.nodeSize; pos < end; pos += ch.total)
        if (!PlausibleChunkAt(f, pos, end, hs, ch))
            return false;
    return true;
}

// Without a callback to ask, the answer is no, so an unattended run keeps the values in the file's
// header.
bool Ask(KfEngineContext &c) {
    return c.askYesNo ? c.askYesNo() != 0 : false;
}

} // namespace

void KfReport(const std::string &text) {
    KfEngineContext *c = KfCurrentContext();
    if (!c)
        return;
    // A sink takes the text in place of the log file, not in addition to it. The log is opened for
    // each piece and appended to, so what was reported so far is in the file if the run breaks
    // off.
    if (c->reportSink) {
        c->reportSink(text);
    } else if (!c->rebuildLogPath.empty()) {
        std::ofstream out(c->rebuildLogPath, std::ios::app);
        out << text;
    }
}

int KfAskYesNo() {
    KfEngineContext *c = KfCurrentContext();
    return c && c->askYesNo ? (c->askYesNo() ? 1 : 0) : 0;
}

int KfRecoverDataFile(KfFileControl *f) {
    KfEngineContext &c = KfCtx();
    if (f->hdr.fileType == KF_INDEX)
        return 122;
    ResourceMap found;
    // The walk collects the resources and Relink then joins them. Relink also runs after a failed
    // walk, with the resources found up to that point; the walk's error is the one returned.
    int rc = f->hdr.fileType == KF_VAR_DATA ? RecoverVariable(c, f, found) : RecoverFixed(c, f, found);
    int link = Relink(c, f, found);
    if (link == KF_NO_RESOURCES) {
        // The anchor was in a damaged stretch: the file starts a new resource chain.
        KfReport("\nThe resource anchor was lost; the resources found are left unlinked.");
        f->hdr.resourceAnchor = 0;
        link = 0;
    }
    return rc ? rc : link;
}

int KfExamineDataFile(int fileNo, const char *nameIn, int recordLength, int extensionSize, int mode) {
    KfEngineContext &c = KfCtx();
    c.rebuildError = 0;
    c.rebuildFile = fileNo;
    std::string name = nameIn ? nameIn : "";
    KfReport(Format("\n\nExamining data file %s.", name.c_str()));
    if (KfMemberName(name, nullptr) > 0) {
        // A member shares its file with others, so the raw recovery below is not used for it. It
        // is opened for sole writing use and closed again, and the result of the open decides.
        KfReport(Format("\n%s is a superfile member.", name.c_str()));
        int rc = KfOpenFile(fileNo, name.c_str(), mode & ~(KF_MODE_SHARED | KF_MODE_READONLY));
        if (rc == 0)
            KfCloseFile(fileNo, 0);
        return rc ? RebuildFail(c, rc, fileNo) : 0;
    }
    KfFileControl *f = KfBlock(c, fileNo);
    if (!f || fileNo >= c.fileCount)
        return RebuildFail(c, KF_BAD_FILE_NUMBER, fileNo);
    if (f->state != 'n')
        return RebuildFail(c, KF_FILE_NUMBER_IN_USE, fileNo);
    if (int rc = OpenRaw(c, f, name, uint16_t(mode))) {
        DropRaw(c, f);
        return RebuildFail(c, rc, fileNo);
    }
    // From here until the normal close, every failure has to leave through this, or the file would
    // stay open and its number in use.
    auto fail = [&](int code) {
        DropRaw(c, f);
        return RebuildFail(c, code, fileNo);
    };
    KfFileHeader &h = f->hdr;
    bool changed = false;
    bool guessed = false;
    if ((mode & KF_MODE_VARIABLE) && !VariableHeaderUsable(c, h)) {
        // The records carry their own framing: a header made anew from the description lets
        // the recovery walk them, unless nothing in the file looks like a record at all.
        uint64_t end = KfOsFileSize(f);
        // The fresh header is put in place before the search because the length of a chunk header
        // is worked out from the file's header.
        KfFileHeader fresh;
        fresh.fileType = KF_VAR_DATA;
        fresh.physicalEnd = fresh.logicalEnd = uint32_t(end ? end - 1 : 0);
        h = fresh; // reads below are bounded by the file, not by the damaged ends
        uint32_t hs = uint32_t(KfChunkHeaderSize(f));
        uint64_t first = FirstChunkChain(f, end, hs);
        if (!first) {
            KfReport("\nData file header unreadable and no record found: the file is left as it is.");
            return fail(KF_BAD_HEADER);
        }
        KfReport(Format("\nData file header unreadable: a new header is written and the records are found "
                        "by their marks from file address %ld.",
                        long(first)));
        // RecoverVariable begins at the node size, so that is set to where the records start: a
        // first chunk at 512 gives a node size of 512. A start beyond the page size is capped, and
        // the bytes between are then treated as a damaged stretch. It cannot be below 128, where
        // the search begins.
        fresh.nodeSize = uint16_t(std::min<uint64_t>(first, c.pageSize));
        fresh.recordLength = uint16_t(recordLength);
        fresh.extensionSize = uint16_t(extensionSize);
        fresh.creationMode = uint16_t(mode & (KF_MODE_VARIABLE | KF_MODE_BIGEXT | KF_MODE_NO_RESOURCES));
        fresh.mode = uint16_t(fresh.creationMode | KF_MODE_PERMANENT);
        // The flag is up, so the header made here cannot pass as that of a clean file and the
        // recovery below is carried out.
        fresh.updateFlag = KF_FLAG_UPDATING;
        h = fresh;
        changed = true;
        guessed = true;
    }
    if (h.format != KF_FORMAT_WORD) {
        KfReport("\nData file version incompatibility detected.");
        return fail(KF_BAD_FORMAT_WORD);
    }
    if (h.role == KF_ROLE_HOST) {
        KfReport("\nSuperfile must carry SUPERFILE in filmod parm.");
        return fail(KF_WRONG_FILE_TYPE);
    }
    bool variable = (mode & KF_MODE_VARIABLE) != 0;
    if (variable != ((h.mode & KF_MODE_VARIABLE) != 0 || h.fileType == KF_VAR_DATA)) {
        KfReport("\nAttempt to change fixed/variable length status.");
        return fail(122);
    }
    if (h.members || h.memberNumber) {
        h.members = 0;
        h.memberNumber = 0;
        changed = true;
    }
    if (h.updateFlag == KF_FLAG_COMPACTED) {
        // Compacting moves records, so addresses held in indexes are stale, but the data itself
        // may be sound. The flag is lowered, and the checks further down decide whether the data
        // file needs recovery.
        KfReport("\nData File has been compacted. Associated indices must be rebuilt.");
        h.updateFlag = 0;
        changed = true;
    } else if (h.updateFlag != 0) {
        KfReport(Format("\nData File is corrupt (flag = %d).", h.updateFlag));
    }
    // Works on the header field itself. A no leaves the field alone; a yes stores the given value
    // and, where `forces` is set, makes a rebuild certain even if the file is flagged clean. The
    // value is compared after being cut to 16 bits, as it would be stored.
    auto compare = [&](const char *what, uint16_t &field, int given, bool forces) {
        if (field == uint16_t(given))
            return;
        KfReport(Format("\n\nWARNING: %s discrepancy.", what));
        KfReport(Format("\nParameter file %s = %d", what, given));
        KfReport(Format("\n        Header %s = %d", what, field));
        KfReport("\n\nUse parameter file value? (y or n)>> ");
        if (Ask(c)) {
            field = uint16_t(given);
            changed = true;
            if (forces)
                c.forceDataRebuild = true;
        }
    };
    // Reset before the comparisons because they may set it; a value left from an earlier file
    // would rebuild this one for no reason.
    c.forceDataRebuild = false;
    compare("data record length", h.recordLength, recordLength, true);
    compare("file extension size", h.extensionSize, extensionSize, false);
    uint16_t type = variable ? KF_VAR_DATA : KF_FIXED_DATA;
    if (h.fileType != type || h.headerPosition != 0) {
        h.fileType = type;
        h.headerPosition = 0;
        changed = true;
    }
    // Written before the check for a clean file, so that corrected fields are in the file even
    // when no rebuild follows.
    if (changed)
        if (int rc = KfWriteHeader(f))
            return fail(rc);
    if (h.updateFlag == 0 && c.distrustCleanData) {
        KfReport("\nData file marked clean, but the file that guards it was left flagged.");
        c.forceDataRebuild = true;
    }
    // Only variable-length files can be checked like this: their chunks carry marks and lengths,
    // while the slots of a fixed file have no framing to compare.
    if (h.updateFlag == 0 && !c.forceDataRebuild && variable && !CleanVariableFileHolds(f)) {
        KfReport("\nData file marked clean, but its header or record framing is damaged.");
        c.forceDataRebuild = true;
    }
    if (h.updateFlag == 0 && !c.forceDataRebuild) {
        KfReport("\n\nNo data file rebuild necessary.");
        KfCloseFile(fileNo, 0);
        return 0;
    }
    KfReport("\n\nRebuilding data file.\n");
    h.format = KF_FORMAT_WORD;
    // The flag reaches the file before the first chunk is altered, so a recovery that breaks off
    // leaves a file that is seen as unfinished. The anchor is zeroed with it, as Relink sets it
    // again from what is found.
    h.updateFlag = KF_FLAG_UPDATING;
    h.resourceAnchor = 0;
    if (int rc = KfWriteHeader(f))
        return fail(rc);
    // Raised only around this call: a later file with a readable header must have its node chunks
    // checked against its own node size.
    gNodeSizeGuessed = guessed;
    int rc = KfRecoverDataFile(f);
    gNodeSizeGuessed = false;
    if (rc)
        return fail(rc);
    if (!h.resourceAnchor && !(mode & KF_MODE_NO_RESOURCES)) {
        rc = KfEnableResources(fileNo);
        if (rc)
            return fail(rc);
    }
    if (h.fileType == KF_VAR_DATA)
        KfReport(Format("\nData file rebuild complete (%ld bytes).", long(h.logicalEnd) + 1));
    else
        KfReport(Format("\nData file rebuild complete (%ld bytes / %ld active records).",
                        long(h.logicalEnd) + 1, long(h.entryCount)));
    // The file is closed whether or not the header could be written. If both fail, the error of
    // the write is reported, being the earlier one.
    rc = KfWriteHeader(f);
    int closeRc = KfCloseFile(fileNo, 0);
    if (rc || closeRc)
        return RebuildFail(c, rc ? rc : closeRc, fileNo);
    return 0;
}

// Empties an index file so that it can be loaded again. Returns 0 when done, or at once for a
// superfile member, which is left alone; -1 when the file cannot be opened; -2 when a node cannot
// be read or freed.
int KfResetIndexFile(int fileNo, const char *nameIn) {
    KfEngineContext &c = KfCtx();
    std::string name = nameIn ? nameIn : "";
    if (KfMemberName(name, nullptr) > 0)
        return 0;
    if (KfOpenFile(fileNo, name.c_str(), KF_MODE_OPEN_FLAGGED | KF_MODE_IGNORE_MIRROR | KF_MODE_AUTO_HOST)) {
        c.lastError = 0;
        return -1;
    }
    KfFileControl *f = KfBlock(c, fileNo);
    // Every index of the file starts empty; its nodes go on the free chain.
    for (KfFileControl *m = f; m; m = m->nextMember) {
        m->hdr.root = 0;
        m->hdr.entryCount = 0;
        m->hdr.firstLeaf = 0;
    }
    // The old free chain is forgotten, not followed. Every node in the walk below is freed anew,
    // including those that were free already, so keeping the old head would put them on the chain
    // twice.
    f->hdr.freeHead = 0;
    uint32_t ns = f->hdr.nodeSize;
    // The headers of the host and its members come first, 128 bytes each, rounded up to whole
    // nodes. Two members and nodes of 256 bytes make 384 bytes, so the nodes start at 512.
    uint64_t start = uint64_t(ns) * ((128u * (f->hdr.members + 1u) + ns - 1) / ns);
    uint64_t end = uint64_t(f->hdr.logicalEnd) + 1;
    for (uint64_t p = start; p + ns <= end;) {
        uint8_t head[18];
        if (KfFileIo(KF_IO_READ | KF_IO_BYPASS, f, uint32_t(p), head, 18)) {
            KfCloseFile(fileNo, 0);
            return -2;
        }
        if (KfGet16(head) == KF_MARK_RESOURCE) {
            uint32_t total = KfGet32(head + 2);
            // A resource is stepped over in whole nodes and stays as it is. The lower limit of one
            // node keeps the walk moving when the total reads as 0.
            p += std::max<uint64_t>(ns, (uint64_t(total) + ns - 1) / ns * ns);
            continue;
        }
        int member = head[16];
        // Byte 16 of a node names the index it belongs to, 0 being the host. A number above the
        // member count has no owner here, and such a node is passed over without being freed.
        KfFileControl *owner = member <= f->hdr.members ? KfBlock(c, fileNo + member) : nullptr;
        if (owner) {
            KfNodeBuffer *b = KfTakeBuffer();
            if (!b) {
                KfCloseFile(fileNo, 0);
                return -2;
            }
            // The buffer is set up for the owner and address without reading the rest of the node,
            // so damaged contents do not matter.
            KfInitNode(b, owner, uint32_t(p));
            if (KfFreeNode(b)) {
                KfCloseFile(fileNo, 0);
                return -2;
            }
        }
        p += ns;
    }
    // The host and each member have a header of their own, and each must be written for its
    // emptied root and counts to reach the file.
    for (KfFileControl *m = f; m; m = m->nextMember) {
        m->hdr.updateFlag = KF_FLAG_UPDATING;
        KfWriteHeader(m);
    }
    KfCloseFile(fileNo, 0);
    return 0;
}

int KfRebuildIndex(int dataNo, const char *dataName, int indexNo, const char *purgePath, bool purge,
                   long *rejected) {
    // Runs in three stages: each record gives a key to the sort, the sorted keys are loaded, and
    // flags and serial number are settled. The count of refused keys is handed out only on
    // success; after an error the caller sees 0.
    KfEngineContext &c = KfCtx();
    if (rejected)
        *rejected = 0;
    KfFileControl *idx = KfFileByNumber(indexNo);
    if (!idx)
        return RebuildFail(c, c.lastError, indexNo);
    // Stays -1 when no segment of the key has this mode, and the search for the highest serial
    // number is then left out.
    int serialOffset = -1;
    for (size_t i = 0; i < idx->segMode.size(); ++i)
        if ((idx->segMode[i] & 0x10F) == 3)
            serialOffset = idx->segOffset[i];
    bool openedHere = false;
    if (dataName && *dataName) {
        if (int rc = KfOpenFile(dataNo, dataName, 0x2002))
            return RebuildFail(c, rc, dataNo);
        openedHere = true;
    }
    KfFileControl *data = KfFileByNumber(dataNo);
    if (!data)
        return RebuildFail(c, c.lastError, dataNo);
    int k = idx->hdr.keyLength;
    bool unique = !idx->hdr.duplicates;
    // In an index without duplicates the record's address is sorted along with the key. Equal keys
    // then come out by address, so the record nearest the start of the file is loaded and the
    // later ones are refused.
    int recLen = unique ? k + 4 : k;
    KfSort *sort = KfSortOpen(recLen, 5);
    if (!sort)
        return RebuildFail(c, c.lastError, indexNo);
    // The one way out once the sort is open. It closes the data file only if this call opened it;
    // a file the caller had open stays open.
    auto finish = [&](int rc) {
        if (sort)
            KfSortClose(sort);
        if (openedHere)
            KfCloseFile(dataNo, 0);
        return rc ? RebuildFail(c, rc, indexNo) : 0;
    };
    uint32_t hs = uint32_t(KfChunkHeaderSize(data));
    // A member's records lie in the file of its host, so the limit is taken from the header of the
    // physical file.
    uint64_t end = uint64_t(KfPhysicalFile(c, data)->hdr.logicalEnd) + 1;
    std::vector<uint8_t> rec, key(static_cast<size_t>(recLen));
    uint32_t maxSerial = data->hdr.serial;
    auto feed = [&](uint32_t pos) -> int {
        if (serialOffset >= 0 && rec.size() >= size_t(serialOffset) + 4) {
            uint32_t s = KfGet32(rec.data() + serialOffset);
            // This value is reported but not taken as the highest: no number follows it, and
            // raising the header to it would leave none for new records.
            if (s == 0xFFFFFFFFu)
                KfReport(
                    Format("\nWARNING: record at offset %ld has a serial number of 0xFFFFFFFF", long(pos)));
            else if (s > maxSerial)
                maxSerial = s;
        }
        c.isamError = 0;
        int n = KfBuildKey(indexNo, rec.data(), key.data(), pos, uint32_t(rec.size()));
        // No key is not always a failure. If isamError is still 0, the record simply has none for
        // this index and feed returns 0, so the walk goes on.
        if (n <= 0)
            return c.isamError;
        // Stored with the high byte first, so that comparing bytes gives the same order as
        // comparing addresses. Low byte first, 256 would sort before 1.
        if (unique)
            KfPutBE32(key.data() + k, pos);
        return KfSortAdd(sort, key.data()) ? c.lastError : 0;
    };
    if (data->IsVariable() || data->IsSuperPart()) {
        // A member's chunks are linked and the walk follows the chain until it reads 0. Other
        // files are walked by length from the first chunk, which starts at the node size.
        uint64_t pos = data->IsMember() ? data->hdr.memberCountOrChain : data->hdr.nodeSize;
        // The divisor is the chunk header's length, 18 for a member and 10 otherwise, which limits
        // how many chunks there can be. For a member this also ends a chain that runs in a circle.
        uint64_t steps = 0, bound = end / (data->IsMember() ? 18 : 10) + 2;
        while (pos && pos + hs <= end) {
            if (++steps > bound)
                return finish(512);
            KfChunkHeader ch;
            if (int rc = KfReadChunkHeader(data, uint32_t(pos), ch))
                return finish(rc);
            if (KfCheckMark(ch) || ch.total < hs)
                return finish(KF_UNKNOWN_MARK);
            // A superfile holds the records of several files; those carrying another member's
            // number are passed over.
            if (ch.mark == KF_MARK_ACTIVE && ch.used &&
                (!data->IsSuperPart() || ch.member == data->hdr.superMemberNumber)) {
                // Stricter than the recovery, which only asks that used be below total. With a
                // 10-byte header, used 95 and total 100 passes there, but the record would run 5
                // bytes into the next chunk and is refused here.
                if (uint64_t(ch.used) + hs > ch.total || pos + ch.total > end) {
                    // A record whose length runs past its own space is damaged: it gives no
                    // key (its bytes stay in the file) and the walk goes on to the next one.
                    KfReport(
                        Format("\nRecord at file address %ld has a damaged length: no key made.", long(pos)));
                    pos = data->IsMember() ? ch.chain : pos + ch.total;
                    continue;
                }
                rec.assign(ch.used, 0);
                if (int rc = KfFileIo(KF_IO_READ, data, uint32_t(pos) + hs, rec.data(), ch.used))
                    return finish(rc);
                if (int rc = feed(uint32_t(pos)))
                    return finish(rc);
            }
            pos = data->IsMember() ? ch.chain : pos + ch.total;
        }
    } else {
        uint32_t rl = data->hdr.recordLength;
        for (uint64_t pos = uint64_t(rl) * ((128 + rl - 1) / rl); pos + rl <= end;) {
            rec.assign(rl, 0);
            if (int rc = KfFileIo(KF_IO_READ, data, uint32_t(pos), rec.data(), rl))
                return finish(rc);
            if (rec[0] == 0xFF) {
                pos += rl;
                continue;
            }
            if (rec[0] == 0xFE && rec[1] == 0xFE) {
                uint32_t total = KfGet32(rec.data() + 2);
                // Steps over a resource as RecoverFixed does. A total with its top bit set is
                // taken as damage and ends the rebuild.
                if (int32_t(total) < 0)
                    return finish(KF_UNKNOWN_MARK);
                pos += std::max<uint64_t>(rl, (uint64_t(total) + rl - 1) / rl * rl);
                continue;
            }
            if (int rc = feed(uint32_t(pos)))
                return finish(rc);
            pos += rl;
        }
    }
    std::ofstream dup;
    if (purge && purgePath)
        dup.open(purgePath, std::ios::binary | std::ios::app);
    long loaded = 0, refused = 0;
    std::vector<uint8_t> next(static_cast<size_t>(recLen));
    int rc;
    while ((rc = KfSortNext(sort, next.data())) == 0) {
        // The address sits behind the key in an index without duplicates and in the key's own last
        // 4 bytes otherwise. With a key of 10 bytes these are bytes 10 to 13 and 6 to 9.
        uint32_t pos = unique ? KfGetBE32(next.data() + k) : KfGetBE32(next.data() + k - 4);
        // The first call passes 0 and later ones 1, and the call after the loop passes 2 to
        // finish. The count of loaded keys decides, not the turn of the loop, so 0 is passed until
        // a key has really gone in.
        int lrc = KfLoadKey(indexNo, next.data(), pos, loaded == 0 ? 0 : 1, nullptr);
        if (lrc == 0) {
            ++loaded;
            continue;
        }
        // As the keys arrive sorted, one that is out of order for the loader is a repeat of a key
        // it already has. That is counted and passed over; any other error ends the load.
        if (lrc != KF_LOAD_ORDER) {
            rc = lrc;
            break;
        }
        ++refused;
        if (purge && purgePath) {
            // The refused record itself is kept: nothing a user stored is dropped unseen.
            std::vector<uint8_t> whole;
            KfChunkHeader ch;
            if (data->IsVariable() && KfReadChunkHeader(data, pos, ch) == 0 && ch.used) {
                whole.assign(ch.used, 0);
                KfFileIo(KF_IO_READ, data, pos + hs, whole.data(), ch.used);
            } else if (!data->IsVariable()) {
                whole.assign(data->hdr.recordLength, 0);
                KfFileIo(KF_IO_READ, data, pos, whole.data(), data->hdr.recordLength);
            }
            uint8_t head[8];
            // The head is written even when the record could not be read or is empty, with length
            // 0, so the address of every refused record is in the file.
            KfPut32(head, pos);
            KfPut32(head + 4, uint32_t(whole.size()));
            dup.write(reinterpret_cast<const char *>(head), 8);
            dup.write(reinterpret_cast<const char *>(whole.data()), std::streamsize(whole.size()));
            if (!dup) {
                KfStatusLog("Could not write rebuild-duplicate-key temporary file", KF_SHORT_WRITE);
                rc = KF_SHORT_WRITE;
                break;
            }
        } else {
            if (refused == 1)
                KfReport(
                    Format("\nDuplicate key(s) found for %s, keyno=%d:\n", data->name.c_str(), idx->isamKey));
            KfReport(Format("key value rejected for recpos=%ld (%lxx)\n", long(pos), (unsigned long)pos));
            // Shows the key 16 bytes to a line, in hex and as characters, with a dot for what
            // cannot be printed. A key of 20 bytes takes lines of 16 and 4; an address sorted
            // along with the key is not shown.
            for (int off = 0; off < k; off += 16) {
                std::string line = "\t", chars;
                for (int b = off; b < std::min(k, off + 16); ++b) {
                    line += Format("%02x ", next[size_t(b)]);
                    chars += (next[size_t(b)] >= 32 && next[size_t(b)] <= 126) ? char(next[size_t(b)]) : '.';
                }
                KfReport(line + "   " + chars + "\n");
            }
            KfReport("\n");
        }
    }
    sort = nullptr; // released by its last KfSortNext, or closed below on an error
    // The loop ends with a result other than 0: 1 is the normal end of the sorted keys, a greater
    // one an error.
    if (rc > 1)
        return finish(rc);
    // With no key loaded there is no load to finish, and the index is left as it was.
    if (loaded) {
        long count = 0;
        if (int frc = KfLoadKey(indexNo, nullptr, 0, 2, &count))
            return finish(frc);
    }
    // A rebuilt index is sound again: its flag is cleared when it is closed.
    for (KfFileControl *m = KfNodeOwner(c, idx); m; m = m->nextMember)
        if (m->hdr.updateFlag == KF_FLAG_REOPENED)
            m->hdr.updateFlag = KF_FLAG_UPDATING;
    if (idx->hdr.updateFlag == KF_FLAG_REOPENED)
        idx->hdr.updateFlag = KF_FLAG_UPDATING;
    // The serial number in the header is only ever raised, so that numbers given out later do not
    // repeat those found in the records.
    if (maxSerial > data->hdr.serial) {
        data->hdr.serial = maxSerial;
        KfWriteHeader(data);
    }
    if (rejected)
        *rejected = refused;
    c.lastError = 0;
    c.isamError = 0;
    return finish(0);
}

int KfRebuildHostIndex(int dataNo, const char *dataName, int indexNo, const char *purgePath, bool purge,
                       long *rejected) {
    KfEngineContext &c = KfCtx();
    KfReport("\n\nRebuilding index file.");
    long refused = 0;
    int rc = KfRebuildIndex(dataNo, dataName, indexNo, purgePath, purge, &refused);
    if (rejected)
        *rejected = refused;
    if (rc)
        return rc;
    KfFileControl *idx = KfBlock(c, indexNo);
    KfReport(Format("\nIndex file rebuild complete (%ld entries added).", long(idx->hdr.entryCount)));
    if (refused)
        KfReport(Format("\nkeyno=%d: %ld entries rejected (duplicates).", idx->isamKey, refused));
    // The index is loaded by now, without the refused keys. Without a purge path this still counts
    // as an error, so the caller learns that records are missing from the index; with a path the
    // count in `rejected` is the only sign.
    if (refused && !purgePath)
        return RebuildFail(c, KF_DUPLICATE_KEY, indexNo);
    return 0;
}

int KfRebuildIndexMember(int dataNo, const char *dataName, int indexNo, int member, const char *purgePath,
                         bool purge, long *rejected) {
    KfEngineContext &c = KfCtx();
    KfFileControl *host = KfBlock(c, indexNo);
    // Members are numbered from 1 and use the file numbers right after the host's; 0 would be the
    // host itself, which KfRebuildHostIndex handles.
    if (!host || member < 1 || member > host->hdr.members)
        return RebuildFail(c, KF_BAD_MEMBER, indexNo);
    KfReport(Format("\n\nRebuilding additional index #%d ", member));
    long refused = 0;
    // The same rebuild as for the host, under the member's own file number, with refused keys
    // treated the same way. A host with number 5 and member 2 loads index 7.
    int rc = KfRebuildIndex(dataNo, dataName, indexNo + member, purgePath, purge, &refused);
    if (rejected)
        *rejected = refused;
    if (rc)
        return rc;
    KfFileControl *idx = KfBlock(c, indexNo + member);
    KfReport(
        Format("\nAdditional index member rebuild complete (%ld entries added).", long(idx->hdr.entryCount)));
    if (refused)
        KfReport(Format("\nkeyno=%d: %ld entries rejected (duplicates).", idx->isamKey, refused));
    if (refused && !purgePath)
        return RebuildFail(c, KF_DUPLICATE_KEY, indexNo + member);
    return 0;
}
