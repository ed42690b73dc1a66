// The header record of a native database (record kind 5, the record with the lowest number):
// the in-memory header block, the shared change list that program instances publish their
// changes through, and the codec between the block and the record image.
//
// Contract: EncodeZorlHeader computes the exact image size, so a header always fits its
// buffer; DecodeZorlHeader answers 0, 12003 (wrong kind or number), 12004 (record too short)
// or 12029 (version below 800). Times are stored as their low 32 bits and read back as
// unsigned values. User-interface thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "RTFFontTable.h"

// One change in the shared change list.
struct TZorlChangeLogEntry {
    uint32_t sequence = 0;
    int64_t time = 0;
    uint64_t writerStamp = 0;
    uint8_t action = 0; // 1 added, 2 deleted, 3 changed
    uint32_t recNum = 0;
    uint32_t extra = 0;
    uint32_t logged = 0;
};

// The shared change list (oldest first).
class CZorlExternModList {
public:
    static constexpr int kBlockSize = 10;
    bool IsEmpty() const { return fEntries.empty(); }
    size_t GetCount() const { return fEntries.size(); }
    const TZorlChangeLogEntry &Head() const { return fEntries.front(); }
    const TZorlChangeLogEntry &Tail() const { return fEntries.back(); }
    void RemoveHead() { fEntries.pop_front(); }
    void AddTail(const TZorlChangeLogEntry &e) { fEntries.push_back(e); }
    void RemoveAll() { fEntries.clear(); }
    const std::deque<TZorlChangeLogEntry> &Entries() const { return fEntries; }

private:
    std::deque<TZorlChangeLogEntry> fEntries;
};

struct TZorlHeaderBlock {
    static constexpr int kStamps = 10;

    int16_t version = -1;
    int64_t createdTime = 0;
    int64_t modifiedTime = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    int32_t headerNumber = 0;
    std::string author;
    std::string subject;
    std::string text3;
    std::string text4;
    uint8_t collation[256] = {};
    uint8_t caseTable[256] = {};
    // Snapshot of the database's font table, taken before encoding and applied after decoding.
    std::vector<RTFFontEntry> fonts;
    int16_t defaultFont = 0;
    int16_t fontSize = 0;
    int32_t sortOrder[6] = {};
    uint32_t keptWord = 0;
    uint8_t reserved = 0;
    CZorlExternModList changes;
    int64_t stamps[kStamps] = {};
    int16_t setting1 = 0;
    int16_t setting2 = 0;
    int16_t setting3 = 0;
};

// Exact stored length of the header (including the closing zero byte).
size_t ZorlHeaderSize(const TZorlHeaderBlock &h);
// Writes the image of record `recNum` into `out` (resized to the exact length). The version is
// recomputed: 1000 when setting 1 is not 0, else 800.
void EncodeZorlHeader(TZorlHeaderBlock &h, uint32_t recNum, std::vector<uint8_t> &out);
// Fills the block from a record image (plain, unscrambled).
int DecodeZorlHeader(const uint8_t *image, size_t length, uint32_t recNum, TZorlHeaderBlock &h);
