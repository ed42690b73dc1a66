// TZorlFileTable: the files of one native database as the storage engine knows them: their
// names (from the base path), the block of engine file numbers the database holds while it
// is open, and the buffer its records are read into and written from.
//
// Contract: the numbers are -1 until a block is taken; a block is taken from the process's
// 16 (TakeBlock answers false when none is free) and given back once. User-interface thread
// only.
#pragma once

#include <array>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <string>

class TZorlFileTable {
public:
    static constexpr int kBlocks = 16;
    static constexpr int kBlockSize = 14;
    static constexpr int kFileNames = 13;
    // File-name slots, in the order of the file numbers base + 0 and base + 2 .. base + 13.
    enum FileName {
        kSuperfile,
        kDataFile,
        kSeqIndex,
        kAuthors,
        kKeywords,
        kJournal,
        kRefID,
        kPubYear,
        kCanon,
        kQuickSort,
        kRefSet,
        kRefWord,
        kWordHit
    };

    TZorlFileTable();
    ~TZorlFileTable();
    TZorlFileTable(const TZorlFileTable &) = delete;
    TZorlFileTable &operator=(const TZorlFileTable &) = delete;

    // Names every file after `base` (base + ".vlx", base + ".vld", the members after the
    // superfile's name).
    void SetBase(const std::string &base);
    // The folder that holds the files (a bare name lies in the current folder).
    const std::string &GetFolder() const { return fFolder; }
    // 1 when the folder of the files has room for a write (more than 64 KB free).
    int HasWriteRoom();
    const std::string &GetFileName(int slot) const {
        assert(slot >= 0 && slot < kFileNames);
        return fNames[size_t(slot)];
    }
    int GetFileNumber(int slot) const;

    bool TakeBlock();
    void GiveBackBlock();

    // The record buffer (grown by EnsureBuffer and the record reads).
    char *&RecordBuffer() { return fRecordBuffer; }
    int &RecordBufferSize() { return fRecordBufferSize; }

private:
    int32_t fNumbers[kBlockSize] = {};
    std::array<std::string, kFileNames> fNames;
    bool fHasBlock = false;
    std::string fFolder;
    struct RoomProbe {
        std::string folder;
        std::chrono::steady_clock::time_point at;
        bool room = false;
    } fRoomProbe; // last answer of HasWriteRoom
    char *fRecordBuffer = nullptr;
    int fRecordBufferSize = -1;
};
