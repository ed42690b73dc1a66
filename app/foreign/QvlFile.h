// Reading the first sibling product's library file (".qvl"): 512-byte blocks
// in big-endian byte order. Block 0 is the header; a block map lists the
// chunks of the file (id index chunks and record data chunks); the id index
// names, for each record id, the block-map entry of the data chunk that holds
// the record; a data chunk packs up to 85 records from its end backwards.
// Texts are Mac Roman and arrive here in the Windows code page.
//
// Layout (all numbers big-endian):
//   header  @2 u16 map block, @4 u16 map length in blocks, @12 u32 highest id,
//           @16 u32 number subtracted from the highest id to give the count
//   map     6-byte entries: u16 first block, u16 blocks, u8 kind (2 id index,
//           3 record data), u8 unused
//   chunk   u16 record count n, then n x (u32 id, u16 length); record 0 ends
//           at the chunk's last byte, record k ends where record k - 1 starts
//   record  u16 type, then fields: u16 tag, u16 field length (from the tag),
//           u16 text length t, t text bytes, a pad byte to an even offset,
//           then (when the field length reaches further) u16 run count and
//           20-byte style runs (@2 u16 start, @8 u16 font, @10 u8 style bits,
//           @12 u16 size)
//
// Contract: read-only. Every count, length and offset read from the file is
// checked before use; a violation answers foreign::kDamagedFile and never
// reads outside the file or loops. The record count is kept in 32 bits (the
// header's difference taken whole). Not thread-safe per object.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CStyledString.h"
#include "foreign/ForeignCodes.h"

namespace qvl {

constexpr uint32_t kBlockSize = 512;
constexpr int kSlotCount = 38;
constexpr int kMaxChunkRecords = 85;
constexpr uint8_t kChunkIdIndex = 2;
constexpr uint8_t kChunkData = 3;
constexpr int kGenericType = 31;

using foreign::kIdOutOfRange;
using foreign::kNoSuchRecord;

// One record: its id, its reference type index and 38 styled slots.
struct CQVReference {
    int64_t id = -1;
    int type = -1;
    std::array<CStyledString, kSlotCount> slots;
    void Clear();
};

// The slot a field tag fills, -1 for a tag that is dropped.
int SlotOfTag(int tag);
// The Windows code page byte of a Mac Roman byte.
uint8_t MacToAnsi(uint8_t c);
// The face name of a Mac font number, empty when it has none.
const char *FaceOfMacFont(int font);

struct BlockMapEntry {
    uint16_t first = 0, blocks = 0;
    uint8_t kind = 0;
};

// Parses one record of `length` bytes; false when it is malformed.
bool ParseRecord(const uint8_t *data, size_t length, CQVReference &out);

class CQVLibrary {
public:
    CQVLibrary() = default;
    CQVLibrary(const CQVLibrary &) = delete;
    CQVLibrary &operator=(const CQVLibrary &) = delete;
    ~CQVLibrary() { Close(); }

    // 0; kReaderNotOpen when already open; a file error code; kDamagedFile.
    int Open(const std::string &path);
    int Close();
    bool IsOpen() const { return fFd >= 0; }
    const std::string &GetPath() const { return fPath; }
    uint32_t GetRecordCount() const { return IsOpen() ? fCount : 0; }
    uint32_t GetMaxId() const { return IsOpen() ? fMaxId : 0; }
    const std::vector<BlockMapEntry> &BlockMap() const { return fMap; }

    // 0, kReaderNotOpen, kIdOutOfRange, kNoSuchRecord, kDamagedFile or a file error.
    int ReadRecord(uint32_t id, CQVReference &ref);
    // The records in block-map order: 0, kNoMoreRecords at the end, or an error.
    int ReadFirst(CQVReference &ref);
    int ReadNext(CQVReference &ref);

private:
    struct Chunk {
        int mapIndex = -1;
        std::vector<uint8_t> bytes;
        std::vector<std::pair<uint32_t, uint32_t>> directory; // id, start offset
        std::vector<uint16_t> lengths;
    };
    int ReadAt(uint64_t offset, size_t n, uint8_t *out) const;
    int LoadChunk(int mapIndex);
    int ReadChunkRecord(size_t index, CQVReference &ref, bool walking) const;
    int ReadFromChunk(int mapIndex, CQVReference &ref);

    int fFd = -1;
    std::string fPath;
    uint64_t fSize = 0;
    uint32_t fMaxId = 0, fCount = 0;
    std::vector<BlockMapEntry> fMap;
    std::vector<uint16_t> fIdIndex;
    bool fHasIndex = false;
    Chunk fChunk;
    int fCursor = -1;     // block-map entry of the chunk being walked
    size_t fRecordAt = 0; // next record of that chunk
};

} // namespace qvl
