/*
 * Keeps records of varying length in a data file of 256-byte blocks and finds them through a table
 * file that maps each id to a block and slot. By length a record goes into a block of equal
 * chunks, a block shared by packed items, or a chain of whole blocks whose tail may lie in a
 * shared one. Freed ids, blocks and chunks, and packed blocks with room, hang on lists whose heads
 * are held in memory and written by writeHeader. Data calls need an open store, and changed heads
 * reach the files on a flush, sync or close.
 */
#include "foreign/legacy/Vl6RecordStore.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"

#include <algorithm>
#include <cstring>

namespace legacy {

namespace {

constexpr std::size_t kHeaderBytes = kHeaderBlocks * kBlockBytes;
// Byte 0 of a block tells its use: these three codes, or 1 to 15 for a block of chunks holding
// records of that length.
constexpr std::uint8_t kFreeBlock = 0;
constexpr std::uint8_t kPackedBlock = 0xFE;
constexpr std::uint8_t kLargeBlock = 0xFF;
// The list links fill the last six bytes of a packed block. They lie in its free space, which is
// why only blocks with more than 16 free bytes are linked.
constexpr std::size_t kPrevAt = 0xFA, kNextAt = 0xFD;
constexpr std::uint32_t kLastBlock = 0xFFFFFE;

// Vl6RawFile gives -1 for a file that ends too early, which counts as damage, and a positive errno
// for a failed call.
int fileStatus(int r) {
    return r == 0 ? kOk : (r < 0 ? kMalformed : kIoError);
}

Vl6RecordAddress getAddress(const std::uint8_t *p) {
    return {getId3(p), p[3]};
}
void putAddress(std::uint8_t *p, Vl6RecordAddress a) {
    putId3(p, a.block);
    p[3] = a.slot;
}

// A free chunk holds the four-byte address of the next free one, so records of 1 to 3 bytes still
// take chunks of 4.
std::size_t chunkSize(std::size_t cls) {
    return std::max<std::size_t>(cls, 4);
}
// 255 is the block without its type byte. Records of up to 4 bytes get 63 chunks a block, the
// highest slot number entry() accepts besides 0xFF; records of 15 bytes get 17.
std::size_t chunkCount(std::size_t cls) {
    return 255 / chunkSize(cls);
}

// Finds slot `slot` of a packed block: the offset of its length byte.
bool findItem(const std::array<std::uint8_t, kBlockBytes> &b, std::size_t slot, std::size_t &off) {
    // b[1] counts the free bytes at the end of the block; 254 means that nothing but the two
    // leading bytes is used.
    const std::size_t f = b[1];
    if (f > 254 || slot == 0)
        return false;
    const std::size_t end = kBlockBytes - f;
    off = 2;
    for (std::size_t k = 1;; ++k) {
        // Both the length byte and the characters must lie before the free space, so a damaged
        // length cannot lead outside the block.
        if (off >= end || off + 1 + b[off] > end)
            return false;
        if (k == slot)
            return true;
        off += 1 + b[off];
    }
}

} // namespace

Vl6RecordStore::~Vl6RecordStore() {
    // The status of this close is lost; a caller that needs it has to call close() itself.
    if (isOpen())
        close();
}

int Vl6RecordStore::create(const std::string &dataPath, const std::string &tablePath) {
    if (isOpen())
        return kInconsistent;
    if (int r = data_.create(dataPath))
        return fileStatus(r);
    if (int r = table_.create(tablePath)) {
        data_.close();
        return fileStatus(r);
    }
    smallHeads_.fill(Vl6RecordAddress{});
    packedHeads_.fill(kNilId);
    freeBlockHead_ = kNilId;
    freeIdHead_ = kNilId;
    blocks_ = kHeaderBlocks;
    // Entry 0 of the table holds the head of the free ids, so the first record gets id 1.
    ids_ = 1;
    // Writes both the data header and table entry 0, without which open() would reject the new
    // files.
    int s = writeHeader();
    dirty_ = false;
    if (s) {
        data_.close();
        table_.close();
    }
    return s;
}

int Vl6RecordStore::open(const std::string &dataPath, const std::string &tablePath) {
    if (isOpen())
        return kInconsistent;
    if (int r = table_.open(tablePath))
        return fileStatus(r);
    // From here on a failure closes both files, so the store is left not open.
    auto fail = [&](int s) {
        table_.close();
        data_.close();
        return s;
    };
    std::int64_t tableSize = table_.size();
    if (tableSize < 0)
        return fail(kIoError);
    // Entry 0 has to be there, and the number of entries must stay within what a three-byte id can
    // name.
    if (tableSize < 4 || tableSize / 4 > kNilId)
        return fail(kMalformed);
    ids_ = static_cast<std::uint32_t>(tableSize / 4);
    std::array<std::uint8_t, 4> e0{};
    if (int r = table_.readAt(0, e0))
        return fail(fileStatus(r));
    freeIdHead_ = getId3(e0.data());
    // Id 0 is not a record, and an id beyond the table would make add() read past its end.
    if (freeIdHead_ != kNilId && (freeIdHead_ == 0 || freeIdHead_ >= ids_))
        return fail(kMalformed);
    if (int r = data_.open(dataPath))
        return fail(fileStatus(r));
    std::int64_t dataSize = data_.size();
    if (dataSize < 0)
        return fail(kIoError);
    if (dataSize < static_cast<std::int64_t>(kHeaderBytes) || dataSize / kBlockBytes > kLastBlock)
        return fail(kMalformed);
    blocks_ = static_cast<std::uint32_t>(dataSize / kBlockBytes);
    std::vector<std::uint8_t> h(kHeaderBytes);
    if (int r = data_.readAt(0, h))
        return fail(fileStatus(r));
    // The header holds 15 chunk heads of 4 bytes from 0, 238 packed heads of 3 bytes from 60, a
    // second table of the same size from 774, and the head of the free blocks at 1488.
    for (std::size_t c = 0; c < smallHeads_.size(); ++c)
        smallHeads_[c] = getAddress(h.data() + 4 * c);
    for (std::size_t n = 0; n < packedHeads_.size(); ++n)
        packedHeads_[n] = getId3(h.data() + 60 + 3 * n);
    freeBlockHead_ = getId3(h.data() + 1488);
    dirty_ = false;
    return kOk;
}

// Rebuilds the whole header from zeros, so bytes outside the heads do not survive. dirty_ is left
// alone here: once set, it stays set until the next open or create, and later flushes write the
// heads again.
int Vl6RecordStore::writeHeader() {
    std::vector<std::uint8_t> h(kHeaderBytes, 0);
    for (std::size_t c = 0; c < smallHeads_.size(); ++c)
        putAddress(h.data() + 4 * c, smallHeads_[c]);
    for (std::size_t n = 0; n < packedHeads_.size(); ++n) {
        putId3(h.data() + 60 + 3 * n, packedHeads_[n]);
        putId3(h.data() + 774 + 3 * n, kNilId); // second table: kept nil
    }
    putId3(h.data() + 1488, freeBlockHead_);
    if (int r = data_.writeAt(0, h))
        return fileStatus(r);
    std::array<std::uint8_t, 4> e0{};
    putId3(e0.data(), freeIdHead_);
    return fileStatus(table_.writeAt(0, e0));
}

int Vl6RecordStore::close() {
    if (!isOpen())
        return kNotOpen;
    int s = dirty_ ? writeHeader() : kOk;
    // Both files are closed even when the header could not be written; the header's status is the
    // one reported.
    int r1 = data_.close(), r2 = table_.close();
    if (s == kOk && (r1 || r2))
        s = kIoError;
    return s;
}

int Vl6RecordStore::flush() {
    if (!isOpen())
        return kNotOpen;
    if (!dirty_)
        return kOk;
    return writeHeader();
}

int Vl6RecordStore::sync() {
    if (!isOpen())
        return kNotOpen;
    // The heads have to be written before the files are synced, or the sync would miss them.
    if (int s = flush())
        return s;
    if (data_.sync() || table_.sync())
        return kIoError;
    return kOk;
}

int Vl6RecordStore::readBlock(std::uint32_t n, Block &b) {
    // Block numbers come from the files, so one that points into the header or past the end is
    // treated as damage.
    if (n < kHeaderBlocks || n >= blocks_)
        return kMalformed;
    return fileStatus(data_.readAt(std::uint64_t{n} * kBlockBytes, b));
}

int Vl6RecordStore::writeBlock(std::uint32_t n, const Block &b) {
    if (n < kHeaderBlocks || n >= blocks_)
        return kInconsistent;
    return fileStatus(data_.writeAt(std::uint64_t{n} * kBlockBytes, b));
}

// Takes the head of the free blocks, or else a number just past the end. The block's old content
// is not cleared and a new number has no bytes in the file yet, so the caller must fill and write
// the whole block.
int Vl6RecordStore::allocBlock(std::uint32_t &n) {
    if (freeBlockHead_ != kNilId) {
        Block b;
        if (int s = readBlock(freeBlockHead_, b))
            return s;
        // Keeps a damaged chain from handing out a block that is in use.
        if (b[0] != kFreeBlock)
            return kMalformed;
        n = freeBlockHead_;
        freeBlockHead_ = getId3(b.data() + 1);
        return kOk;
    }
    if (blocks_ > kLastBlock)
        return kNoMemory;
    n = blocks_++;
    return kOk;
}

// The block is overwritten with zeros apart from its link, and the head moves only after that
// write succeeded.
int Vl6RecordStore::freeBlock(std::uint32_t n) {
    Block b{};
    b[0] = kFreeBlock;
    putId3(b.data() + 1, freeBlockHead_);
    if (int s = writeBlock(n, b))
        return s;
    freeBlockHead_ = n;
    return kOk;
}

int Vl6RecordStore::entry(std::uint32_t id, Vl6RecordAddress &a) {
    if (id == 0 || id >= ids_)
        return kMalformed;
    std::array<std::uint8_t, 4> e{};
    if (int r = table_.readAt(std::uint64_t{id} * 4, e))
        return fileStatus(r);
    a = getAddress(e.data());
    // A free entry (slot 0) names no record.
    if (a.nil() || a.slot == 0 || (a.slot > 63 && a.slot != 0xFF))
        return kMalformed;
    return kOk;
}

// Does not check the id; writing at the first unused id makes the table one entry longer.
int Vl6RecordStore::setEntry(std::uint32_t id, std::uint32_t block, std::uint8_t slot) {
    std::array<std::uint8_t, 4> e{};
    putId3(e.data(), block);
    e[3] = slot;
    return fileStatus(table_.writeAt(std::uint64_t{id} * 4, e));
}

// ---- storing ----

int Vl6RecordStore::add(const std::vector<std::uint8_t> &data, std::uint32_t &id) {
    if (!isOpen())
        return kNotOpen;
    if (data.empty() || data.size() > kMaxRecordBytes)
        return kMalformed;
    // Set before storing, because store() can move list heads even when it fails later.
    dirty_ = true;
    Vl6RecordAddress at;
    // The data is stored before an id is taken, so the table names the record only once its blocks
    // are written.
    if (int s = store(data.data(), data.size(), at))
        return s;
    if (freeIdHead_ == kNilId) {
        if (ids_ >= kNilId)
            return kNoMemory;
        id = ids_++;
    } else {
        std::array<std::uint8_t, 4> e{};
        if (int r = table_.readAt(std::uint64_t{freeIdHead_} * 4, e))
            return fileStatus(r);
        // A free entry has slot 0 and keeps the next free id in its block bytes. After removing 5
        // and then 7, the head is 7 and entry 7 names 5.
        std::uint32_t next = getId3(e.data());
        if (e[3] != 0 || (next != kNilId && (next == 0 || next >= ids_)))
            return kMalformed;
        id = freeIdHead_;
        freeIdHead_ = next;
    }
    if (int s = setEntry(id, at.block, at.slot))
        return s;
    return flush();
}

// Frees the space but leaves the table entry as it is; the caller must give the entry a new
// address or put it on the free list.
int Vl6RecordStore::releaseRecordOf(std::uint32_t id) {
    Vl6RecordAddress at;
    if (int s = entry(id, at))
        return s;
    dirty_ = true;
    return release(at);
}

int Vl6RecordStore::update(std::uint32_t id, const std::vector<std::uint8_t> &data) {
    if (!isOpen())
        return kNotOpen;
    if (data.empty() || data.size() > kMaxRecordBytes)
        return kMalformed;
    // With the old space released first, store() can use it again for the new bytes. The id stays
    // the same.
    if (int s = releaseRecordOf(id))
        return s;
    Vl6RecordAddress at;
    if (int s = store(data.data(), data.size(), at))
        return s;
    return setEntry(id, at.block, at.slot);
}

int Vl6RecordStore::remove(std::uint32_t id) {
    if (!isOpen())
        return kNotOpen;
    if (int s = releaseRecordOf(id))
        return s;
    // Slot 0 marks the entry as free, so entry() rejects this id until add() gives it out again.
    if (int s = setEntry(id, freeIdHead_, 0))
        return s;
    freeIdHead_ = id;
    return flush();
}

int Vl6RecordStore::store(const std::uint8_t *data, std::size_t length, Vl6RecordAddress &at) {
    if (length <= 15)
        return storeSmall(data, length, at);
    if (length <= 253)
        return storePacked(data, length, at);
    // Whole blocks of 249 bytes; each is written once the next one's number is known.
    std::uint32_t first = kNilId, prevNo = kNilId;
    Block prev{};
    std::size_t done = 0;
    // 600 bytes give two whole blocks of 249 and a tail of 102, which goes into a packed block.
    // The tail is always shorter than 249, so the inner store() call does not start another chain.
    while (length - done >= kLargeChunk) {
        std::uint32_t n = 0;
        if (int s = allocBlock(n))
            return s;
        if (prevNo != kNilId) {
            // In a chain, slot 0 means another whole block follows, and any other slot names the
            // shared tail.
            putAddress(prev.data() + 3, {n, 0});
            if (int s = writeBlock(prevNo, prev))
                return s;
        }
        prev.fill(0);
        prev[0] = kLargeBlock;
        // Every block of the chain carries the full record length, which read() and release()
        // compare to notice a link into a foreign block.
        putU16(prev.data() + 1, static_cast<std::uint16_t>(length));
        std::memcpy(prev.data() + 7, data + done, kLargeChunk);
        done += kLargeChunk;
        prevNo = n;
        if (first == kNilId)
            first = n;
    }
    // Stays nil when the length is a multiple of 249, such as 498; a nil address ends the chain.
    Vl6RecordAddress tail;
    if (done < length)
        if (int s = store(data + done, length - done, tail))
            return s;
    putAddress(prev.data() + 3, tail);
    if (int s = writeBlock(prevNo, prev))
        return s;
    at = {first, 0xFF};
    return kOk;
}

int Vl6RecordStore::storeSmall(const std::uint8_t *data, std::size_t length, Vl6RecordAddress &at) {
    const std::size_t s = chunkSize(length), count = chunkCount(length);
    Vl6RecordAddress &head = smallHeads_[length - 1];
    Block b;
    if (head.nil()) {
        std::uint32_t n = 0;
        if (int st = allocBlock(n))
            return st;
        b.fill(0);
        b[0] = static_cast<std::uint8_t>(length);
        // Links the chunks of the new block in order, 1 to 2 and so on, with nil in the last one.
        for (std::size_t k = 1; k <= count; ++k)
            putAddress(b.data() + 1 + (k - 1) * s, k < count
                                                       ? Vl6RecordAddress{n, static_cast<std::uint8_t>(k + 1)}
                                                       : Vl6RecordAddress{});
        if (int st = writeBlock(n, b))
            return st;
        head = {n, 1};
    }
    if (int st = readBlock(head.block, b))
        return st;
    if (b[0] != length || head.slot == 0 || head.slot > count)
        return kMalformed;
    std::uint8_t *chunk = b.data() + 1 + (head.slot - 1) * s;
    at = head;
    // The next free address must be taken out of the chunk before the record overwrites it.
    head = getAddress(chunk);
    std::memcpy(chunk, data, length);
    return writeBlock(at.block, b);
}

// Takes the block out of the list for its current free count, so it must run before b[1] changes.
// b itself is not altered; just the head or the neighbours are.
int Vl6RecordStore::unlinkPacked(std::uint32_t n, Block &b) {
    const std::size_t f = b[1];
    if (f <= 16)
        return kOk;
    const std::uint32_t prev = getId3(b.data() + kPrevAt), next = getId3(b.data() + kNextAt);
    if (prev == kNilId) {
        if (packedHead(f - 1) != n)
            return kMalformed;
        packedHead(f - 1) = next;
    } else {
        if (int s = setPackedLink(prev, kNextAt, next))
            return s;
    }
    if (next != kNilId)
        return setPackedLink(next, kPrevAt, prev);
    return kOk;
}

int Vl6RecordStore::setPackedLink(std::uint32_t n, std::size_t at, std::uint32_t value) {
    Block q;
    if (int s = readBlock(n, q))
        return s;
    if (q[0] != kPackedBlock)
        return kMalformed;
    putId3(q.data() + at, value);
    return writeBlock(n, q);
}

// Needs b[1] to hold the new free count, above 16, as it picks the list. It sets the links in b
// but leaves writing b to the caller.
int Vl6RecordStore::linkPacked(std::uint32_t n, Block &b) {
    std::uint32_t &head = packedHead(b[1] - 1u);
    putId3(b.data() + kPrevAt, kNilId);
    putId3(b.data() + kNextAt, head);
    if (head != kNilId) {
        if (int s = setPackedLink(head, kPrevAt, n))
            return s;
    }
    head = n;
    return kOk;
}

int Vl6RecordStore::storePacked(const std::uint8_t *data, std::size_t length, Vl6RecordAddress &at) {
    std::uint32_t n = kNilId;
    // First a close fit: for 100 bytes the lists for 100 to 104 are tried, which leaves at most 4
    // bytes over.
    for (std::size_t cap = length; cap <= std::min<std::size_t>(length + 4, 253) && n == kNilId; ++cap)
        n = packedHead(cap);
    // Then the roomiest block first, down to 17 bytes more than needed, so that the rest can still
    // take the smallest packed item, 16 bytes and its length byte. For 100 bytes that is 253 down
    // to 117.
    for (std::size_t cap = 253; n == kNilId && cap >= std::min<std::size_t>(length + 17, 253); --cap)
        n = packedHead(cap);
    Block b;
    if (n != kNilId) {
        if (int s = readBlock(n, b))
            return s;
        if (b[0] != kPackedBlock)
            return kMalformed;
        if (int s = unlinkPacked(n, b))
            return s;
    } else {
        if (int s = allocBlock(n))
            return s;
        b.fill(0);
        b[0] = kPackedBlock;
        b[1] = 254;
    }
    std::size_t f = b[1];
    if (f > 254 || f < length + 1)
        return kMalformed;
    const std::size_t end = kBlockBytes - f;
    std::size_t off = 2, slot = 1;
    // Stops at the first emptied slot or at the free space; slot counts the items passed, emptied
    // ones included.
    while (off < end && b[off] != 0) {
        off += 1 + b[off];
        ++slot;
    }
    if (off > end)
        return kMalformed;
    if (off < end) {
        // Reuse a slot left empty by a deletion; the items behind it move up.
        std::memmove(b.data() + off + 1 + length, b.data() + off + 1, end - off - 1);
        // The length byte of the reused slot was already counted as used, so only the data takes
        // free space.
        f -= length;
    } else {
        f -= length + 1;
    }
    b[off] = static_cast<std::uint8_t>(length);
    std::memcpy(b.data() + off + 1, data, length);
    b[1] = static_cast<std::uint8_t>(f);
    // With 16 bytes or fewer no packed item fits, so the block is left off the lists until a
    // release makes room.
    if (f > 16)
        if (int s = linkPacked(n, b))
            return s;
    at = {n, static_cast<std::uint8_t>(slot)};
    // Comes after linkPacked, which changes the link bytes in b.
    return writeBlock(n, b);
}

int Vl6RecordStore::readLargeBlock(std::uint32_t n, Block &b, std::size_t &length) {
    if (int s = readBlock(n, b))
        return s;
    if (b[0] != kLargeBlock)
        return kMalformed;
    length = getU16(b.data() + 1);
    return kOk;
}

// ---- freeing ----

int Vl6RecordStore::release(Vl6RecordAddress at) {
    // Slot 0xFF marks a record that starts with a whole block; other slots name a place in a
    // shared block.
    if (at.slot != 0xFF)
        return releaseShared(at);
    Block b;
    std::uint32_t n = at.block;
    std::size_t length = 0;
    if (int s = readLargeBlock(n, b, length))
        return s;
    for (std::size_t chunks = 1;; ++chunks) {
        // Read from the copy in memory before freeBlock() overwrites the block in the file.
        Vl6RecordAddress next = getAddress(b.data() + 3);
        if (int s = freeBlock(n))
            return s;
        if (next.nil())
            return kOk;
        if (next.slot != 0)
            return releaseShared(next);
        // A chain with more blocks than the length accounts for is damaged; the check also ends a
        // chain that runs in a circle.
        if (chunks * kLargeChunk >= length)
            return kMalformed;
        n = next.block;
        if (int s = readBlock(n, b))
            return s;
        if (b[0] != kLargeBlock || getU16(b.data() + 1) != length)
            return kMalformed;
    }
}

int Vl6RecordStore::releaseShared(Vl6RecordAddress at) {
    Block b;
    if (int s = readBlock(at.block, b))
        return s;
    const std::size_t type = b[0];
    if (type >= 1 && type <= 15) {
        if (at.slot == 0 || at.slot > chunkCount(type))
            return kMalformed;
        // The chunk becomes the new head and points to the old one. The block stays with its
        // length class even when its chunks are all free.
        putAddress(b.data() + 1 + (at.slot - 1) * chunkSize(type), smallHeads_[type - 1]);
        if (int s = writeBlock(at.block, b))
            return s;
        smallHeads_[type - 1] = at;
        return kOk;
    }
    if (type != kPackedBlock)
        return kMalformed;
    std::size_t off = 0;
    if (!findItem(b, at.slot, off))
        return kMalformed;
    const std::size_t length = b[off];
    // Packed items have at least 16 bytes; an emptied slot has length 0, so releasing it a second
    // time is refused here.
    if (length < 16)
        return kMalformed;
    if (int s = unlinkPacked(at.block, b))
        return s;
    std::size_t f = b[1];
    // A sole item of n bytes leaves 253 - n bytes free, so a sum of 253 means nothing else is in
    // the block and it can be freed whole.
    if (f + length >= 253)
        return freeBlock(at.block);
    const std::size_t end = kBlockBytes - f;
    // The last item gives back its length byte too, as no later slot number depends on it.
    if (off + 1 + length == end) {
        f += length + 1;
    } else {
        std::memmove(b.data() + off + 1, b.data() + off + 1 + length, end - off - 1 - length);
        // The length byte stays as an empty slot, because addresses in the table count slots from
        // the start and the items behind must keep their numbers.
        b[off] = 0;
        f += length;
    }
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(kBlockBytes - f), b.end(), 0);
    // Must be set before linkPacked, which chooses the list from it.
    b[1] = static_cast<std::uint8_t>(f);
    if (f > 16)
        if (int s = linkPacked(at.block, b))
            return s;
    return writeBlock(at.block, b);
}

// ---- reading ----

int Vl6RecordStore::readShared(Vl6RecordAddress at, std::uint8_t *out, std::size_t length) {
    Block b;
    if (int s = readBlock(at.block, b))
        return s;
    const std::size_t type = b[0];
    if (type >= 1 && type <= 15) {
        // The caller's expected length must match the class of the block, so a wrong address is
        // reported instead of giving foreign bytes.
        if (type != length || at.slot == 0 || at.slot > chunkCount(type))
            return kMalformed;
        std::memcpy(out, b.data() + 1 + (at.slot - 1) * chunkSize(type), length);
        return kOk;
    }
    std::size_t off = 0;
    if (type != kPackedBlock || !findItem(b, at.slot, off) || b[off] != length || length < 16)
        return kMalformed;
    std::memcpy(out, b.data() + off + 1, length);
    return kOk;
}

// On failure out is left empty, so a partly read record is not handed back.
int Vl6RecordStore::read(std::uint32_t id, std::vector<std::uint8_t> &out) {
    out.clear();
    if (!isOpen())
        return kNotOpen;
    Vl6RecordAddress at;
    if (int s = entry(id, at))
        return s;
    // A shared record has no length in the table; it is found in the block first and then checked
    // again by readShared.
    if (at.slot != 0xFF) {
        Block b;
        if (int s = readBlock(at.block, b))
            return s;
        std::size_t length = 0;
        std::size_t off = 0;
        if (b[0] >= 1 && b[0] <= 15)
            length = b[0];
        else if (b[0] == kPackedBlock && findItem(b, at.slot, off))
            length = b[off];
        else
            return kMalformed;
        out.resize(length);
        if (int s = readShared(at, out.data(), length)) {
            out.clear();
            return s;
        }
        return kOk;
    }
    Block b;
    std::uint32_t n = at.block;
    std::size_t length = 0;
    if (int s = readLargeBlock(n, b, length))
        return s;
    if (length < kLargeChunk || length > kMaxRecordBytes)
        return kMalformed;
    out.resize(length);
    std::size_t done = 0;
    for (;;) {
        // Stops before a copy would run past the end of out, which also ends a circular chain.
        // With 600 bytes, done goes 249, 498, and the tail fills the last 102.
        if (done + kLargeChunk > length) {
            out.clear();
            return kMalformed;
        }
        std::memcpy(out.data() + done, b.data() + 7, kLargeChunk);
        done += kLargeChunk;
        Vl6RecordAddress next = getAddress(b.data() + 3);
        int s = kOk;
        // The chain may end only when exactly the promised length has been read.
        if (next.nil())
            s = done == length ? kOk : kMalformed;
        else if (next.slot != 0)
            s = done < length ? readShared(next, out.data() + done, length - done) : kMalformed;
        else if ((s = readBlock(next.block, b)) == kOk && b[0] == kLargeBlock &&
                 getU16(b.data() + 1) == length) {
            // b already holds the next block, so the loop goes straight on to copy it.
            n = next.block;
            continue;
        } else if (s == kOk) {
            s = kMalformed;
        }
        if (s)
            out.clear();
        return s;
    }
}

} // namespace legacy
