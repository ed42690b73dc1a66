// Reader of the second sibling product's paged database file.
#include "foreign/TdtFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VLArchive.h"
#include "foreign/ForeignCodes.h"
#include "foreign/ForeignFile.h"

namespace tdt {

namespace {

// Turns a paged database file into records. Opening checks the header and keeps its three tree
// descriptors; a lookup then walks one tree from root to leaf, checking each page before its
// entries are used, and joins the pieces it finds into one byte string. That string is parsed as a
// record or as a bitmap of record ids. The database object loads record set 0 when it opens, and
// first and next walk that bitmap in ascending id order. Functions that open or look up answer an
// int code, 0 for success; the parsers answer false and let no archive exception out.
constexpr int kMaxHeight = 16;
constexpr size_t kMaxObjectBytes = size_t{16} << 20;

// Built byte by byte, low byte first, so the host's byte order and the alignment of p do not
// matter: 34 12 gives 0x1234.
uint16_t Le16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

TreeDescriptor ReadDescriptor(VLArchive &ar) {
    TreeDescriptor d;
    d.root = ar.ReadDWord();
    d.firstLeaf = ar.ReadDWord();
    d.lastLeaf = ar.ReadDWord();
    d.entries = ar.ReadDWord();
    d.objects = ar.ReadDWord();
    d.height = ar.ReadWord();
    return d;
}

} // namespace

// A byte equal to the last one written is not output itself: it announces a run, and the next
// input byte says how many more copies follow. So 05 05 03 expands to four bytes of 05, and 00 00
// 7F to a whole block of 128 zeros. The input must fill the block exactly.
bool ExpandBlock(const uint8_t *data, size_t length, std::array<uint8_t, kBlockBytes> &out) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = data[i];
        if (written > 0 && b == out[written - 1]) {
            if (++i >= length)
                return false; // a run without its count
            size_t run = data[i];
            if (run > kBlockBytes - written)
                return false; // a run past the block's end
            std::fill_n(out.begin() + static_cast<long>(written), run, b);
            written += run;
        } else {
            if (written >= kBlockBytes)
                return false;
            out[written++] = b;
        }
    }
    return written == kBlockBytes;
}

// An id is a bit position, lowest bit of each byte first: bit 3 of byte 2 in block 1 is 1024 + 16
// + 3 = 1043. The stored count plays no part in the scan.
int64_t RecordSet::NextRecordId(int64_t after) const {
    int64_t total = static_cast<int64_t>(blocks.size()) * kBlockBits;
    for (int64_t bit = after < 0 ? 0 : after + 1; bit < total; ++bit) {
        const auto &block = blocks[static_cast<size_t>(bit / kBlockBits)];
        int b = static_cast<int>(bit % kBlockBits);
        if (b % 8 == 0 && block[static_cast<size_t>(b / 8)] == 0) {
            // Seven here and one from the loop header lead to the next byte, as from bit 8 to bit
            // 16.
            bit += 7; // an empty byte
            continue;
        }
        if (block[static_cast<size_t>(b / 8)] >> (b % 8) & 1)
            return bit;
    }
    return -1;
}

// Each block starts with a length byte: 0 means 128 raw bytes, 1 to 127 that many packed bytes,
// and more is malformed. `out` may be partly filled when the answer is false.
bool ParseRecordSet(const std::string &bytes, RecordSet &out) {
    try {
        VLArchive ar(bytes);
        ar >> out.name;
        out.count = ar.ReadDWord();
        uint16_t blocks = ar.ReadWord();
        out.blocks.assign(blocks, {});
        for (auto &block : out.blocks) {
            uint8_t c = ar.ReadByte();
            if (c == 0) {
                ar.ReadBytes(block.data(), block.size());
            } else if (c < kBlockBytes) {
                uint8_t packed[kBlockBytes];
                ar.ReadBytes(packed, c);
                if (!ExpandBlock(packed, c, block))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    } catch (const VLArchiveException &) {
        return false;
    }
}

// ParseRecord writes only the fields present in its bytes, so without this a reused Record would
// keep texts of the record before.
void Record::Clear() {
    id = 0xFFFFFFFF;
    workformType = 0xFFFF;
    serial = 0xFFFFFFFF;
    for (auto &f : fields)
        f.Empty();
}

bool ParseRecord(const std::string &bytes, Record &out) {
    try {
        VLArchive ar(bytes);
        uint16_t first = ar.ReadWord();
        if (first == 0x8888) {
            uint16_t version = ar.ReadWord();
            if (version != 0) {
                ar.ReadDWord(); // two values this reader does not use
                ar.ReadDWord();
                out.workformType = ar.ReadWord();
            } else {
                out.workformType = first;
            }
        } else {
            out.workformType = first; // the older form
        }
        out.serial = ar.ReadDWord();
        for (;;) {
            uint8_t index = ar.ReadByte();
            if (index == 0xFF)
                return true;
            if (index >= kFieldCount)
                return false;
            ar >> out.fields[index];
        }
    } catch (const VLArchiveException &) {
        return false;
    }
}

// The exception raised by OnOpen says only kInvalidFile, so the precise code travels in
// fOpenError. It is reset first, or the refusal of an earlier file could be reported for this one.
int PagedFile::Open(const std::string &path) {
    Close();
    SetPath(path);
    fOpenError = 0;
    CFileException error;
    if (CPFile::Open(modeRead | shareDenyNone, &error))
        return 0;
    return fOpenError ? fOpenError : foreign::FileError(error.m_osError);
}

void PagedFile::OnOpen() {
    const auto refuse = [this](int rc) {
        fOpenError = rc;
        throw CFileException(CFileException::kInvalidFile, 0, GetFilePath());
    };
    fSize = GetLength();
    std::string header(std::min<uint64_t>(fSize, kHeaderArea), '\0');
    if (::pread(Descriptor(), header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()))
        refuse(foreign::kReadFailed);
    int rc = 0;
    try {
        VLArchive ar(header);
        if (ar.ReadDWord() != kMagic1 || ar.ReadDWord() != kMagic2 || ar.ReadWord() != 0 ||
            ar.ReadWord() != 0)
            rc = foreign::kBadHeader;
        uint16_t kind = rc ? 0 : ar.ReadWord();
        m_version = rc ? 0 : ar.ReadWord();
        if (!rc && (kind != kDatabaseKind || m_version > kDatabaseVersion))
            rc = foreign::kBadHeader;
        if (!rc) {
            m_summaryTitle = ar.ReadString();
            m_summaryComments = ar.ReadString();
            ar.ReadDWord(); // free pages: the reader never allocates
            ar.ReadDWord();
            for (auto &t : fTrees)
                t = ReadDescriptor(ar);
        }
    } catch (const VLArchiveException &) {
        rc = foreign::kBadHeader;
    }
    if (rc)
        refuse(rc);
}

void PagedFile::OnClose() {
    fTrees = {};
    m_summaryTitle.clear();
    m_summaryComments.clear();
}

int PagedFile::ReadPage(uint32_t offset, bool typed, Page &page) {
    // Pages start at 1024, 3072, 5120 and so on. The sum is taken in 64 bits because 0xFFFFFC00 +
    // 2048 would wrap to 1024 in 32 bits and pass.
    if (offset < kHeaderArea || (offset - kHeaderArea) % kPageSize != 0 ||
        uint64_t{offset} + kPageSize > fSize)
        return foreign::kDamagedFile;
    if (::pread(Descriptor(), page.bytes.data(), kPageSize, offset) != static_cast<ssize_t>(kPageSize))
        return foreign::kReadFailed;
    const uint8_t *p = page.bytes.data();
    page.offset = offset;
    page.kind = p[0];
    if (page.kind != kIndexPage && page.kind != kLeafPage)
        return foreign::kDamagedFile;
    bool leaf = page.kind == kLeafPage;
    uint32_t n = Le16(p + 2);
    page.next = Le32(p + 10);
    page.rightmost = leaf ? 0 : Le32(p + 14);
    uint32_t start = leaf ? 14 : 18;
    // Keeps the n + 1 slots from reaching down into the page header: at most 1016 entries in a
    // leaf and 1014 in an index page.
    if (n > (kPageSize - 2 - start) / 2)
        return foreign::kDamagedFile;
    uint32_t slotArea = kPageSize - 2 - 2 * n; // slots n .. 0 take [slotArea, 2048)
    uint32_t keySize = typed ? 10 : 6;
    page.entries.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Slots run backwards from the page end: slot i, at 2046 - 2i, holds the start of entry i,
        // and slot i + 1 its end, so entries touch without gaps. With n = 2 the slots lie at 2046,
        // 2044 and 2042, and no entry may pass 2042.
        uint32_t from = Le16(p + kPageSize - 2 - 2 * i);
        uint32_t to = Le16(p + kPageSize - 4 - 2 * i);
        if (from < start || to < from || to > slotArea || (i == 0 && from != start))
            return foreign::kDamagedFile;
        Page::Entry &e = page.entries[i];
        const uint8_t *q = p + from;
        uint32_t size = to - from;
        if (size < keySize + (leaf ? 2u : 4u))
            return foreign::kDamagedFile;
        e.key.a = Le32(q);
        e.key.b = typed ? Le32(q + 4) : 0;
        e.key.sequence = Le16(q + keySize - 2);
        if (leaf) {
            e.dataLength = Le16(q + keySize);
            e.dataOffset = from + keySize + 2;
            if (keySize + 2 + e.dataLength != size)
                return foreign::kDamagedFile;
        } else {
            if (size != keySize + 4)
                return foreign::kDamagedFile;
            e.child = Le32(q + keySize);
        }
        // The strict comparison also refuses duplicate keys; the binary search in ReadObject
        // relies on this order.
        if (i > 0 && !(page.entries[i - 1].key < e.key))
            return foreign::kDamagedFile; // entries must be in key order
    }
    return 0;
}

// Searches for sequence 0 of the object, then appends pieces until the key changes. After an error
// `out` can hold part of an object, so use it only when the answer is 0.
int PagedFile::ReadObject(int tree, uint32_t a, uint32_t b, std::string &out) {
    out.clear();
    if (!IsOpen())
        return foreign::kReaderNotOpen;
    const TreeDescriptor &d = fTrees.at(static_cast<size_t>(tree));
    bool typed = tree == 2;
    if (d.height == 0)
        return foreign::kMissingRecord;
    if (d.height > kMaxHeight)
        return foreign::kDamagedFile;
    Key key{a, typed ? b : 0, 0};
    Page page;
    uint32_t offset = d.root;
    // Descend: in each page the first entry not below the key.
    for (int level = d.height; level > 0; --level) {
        if (int rc = ReadPage(offset, typed, page))
            return rc;
        if ((page.kind == kLeafPage) != (level == 1))
            return foreign::kDamagedFile;
        size_t lo = 0, hi = page.entries.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (page.entries[mid].key < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (level > 1) {
            // The search takes an index key as the upper bound of its child. With entry keys 10
            // and 20, key 15 goes to the second child, and 25, above them all, to the rightmost
            // page.
            offset = lo < page.entries.size() ? page.entries[lo].child : page.rightmost;
            continue;
        }
        // Walk the pieces along the leaf chain.
        uint16_t expected = 0;
        uint64_t steps = 0;
        size_t i = lo;
        for (;;) {
            // An object can continue in the next leaf, and the search can also end past a leaf's
            // last entry. Counting the moves against the number of pages ends a chain that links
            // back on itself.
            if (i == page.entries.size()) {
                if (page.next == 0 || ++steps > PageCount())
                    break;
                if (int rc = ReadPage(page.next, typed, page))
                    return rc;
                if (page.kind != kLeafPage)
                    return foreign::kDamagedFile;
                i = 0;
                continue;
            }
            const Page::Entry &e = page.entries[i];
            if (e.key.a != key.a || e.key.b != key.b)
                break;
            // Sequence numbers must run without a gap from 0: pieces 0, 1, 3 are damage, and so is
            // a first piece numbered 1.
            if (e.key.sequence != expected++ || out.size() + e.dataLength > kMaxObjectBytes)
                return foreign::kDamagedFile;
            out.append(reinterpret_cast<const char *>(page.bytes.data()) + e.dataOffset, e.dataLength);
            ++i;
        }
        return expected == 0 ? foreign::kMissingRecord : 0;
    }
    return foreign::kDamagedFile;
}

int CTandrelDatabase::Open(const std::string &path) {
    if (IsOpen())
        return foreign::kReaderNotOpen;
    if (int rc = fFile.Open(path))
        return rc;
    std::string bytes;
    int rc = fFile.ReadObject(2, kTagRecordSet, 0, bytes);
    if (rc == 0 && !ParseRecordSet(bytes, fAll))
        rc = foreign::kDamagedFile;
    else if (rc == foreign::kMissingRecord)
        rc = foreign::kDamagedFile; // every database lists its records in set 0
    if (rc) {
        fFile.Close();
        return rc;
    }
    fCurrent = -1;
    return 0;
}

int CTandrelDatabase::Close() {
    fFile.Close();
    fAll = RecordSet();
    fCurrent = -1;
    return 0;
}

// Does not consult the record set or move the ReadNext position. If the lookup fails, `record` is
// untouched; if its bytes are malformed, the id stays 0xFFFFFFFF.
int CTandrelDatabase::ReadRecord(uint32_t id, Record &record) {
    if (!IsOpen())
        return foreign::kReaderNotOpen;
    std::string bytes;
    if (int rc = fFile.ReadObject(0, id, 0, bytes))
        return rc;
    record.Clear();
    if (!ParseRecord(bytes, record))
        return foreign::kDamagedFile;
    record.id = id;
    return 0;
}

int CTandrelDatabase::ReadFirst(Record &record) {
    if (!IsOpen())
        return foreign::kReaderNotOpen;
    fCurrent = -1;
    return ReadNext(record);
}

int CTandrelDatabase::ReadNext(Record &record) {
    if (!IsOpen())
        return foreign::kReaderNotOpen;
    int64_t next = fAll.NextRecordId(fCurrent);
    if (next < 0)
        return foreign::kNoMoreRecords;
    // Moved on before the read, so a record that fails is passed over by the next call and does
    // not hold up the walk.
    fCurrent = next;
    // The cast loses nothing: at most 65535 blocks of 1024 bits keep ids below 67,107,840.
    return ReadRecord(static_cast<uint32_t>(next), record);
}

} // namespace tdt
