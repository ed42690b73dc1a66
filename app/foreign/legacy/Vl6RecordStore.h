// The record store of the previous native format: a data file of 256-byte blocks
// (blocks 0 to 5 are its header) and an id table of 4-byte entries. Records of up to
// 15 bytes share blocks of equal-sized chunks, records up to 253 bytes are packed
// into shared blocks, longer ones run over chains of whole blocks with a small tail.
#pragma once

#include "foreign/legacy/Vl6RawFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace legacy {

constexpr std::size_t kBlockBytes = 256;
constexpr std::size_t kHeaderBlocks = 6;
constexpr std::size_t kLargeChunk = 249;
constexpr std::size_t kMaxRecordBytes = 32767;

struct Vl6RecordAddress {
    std::uint32_t block = 0xFFFFFF;
    std::uint8_t slot = 0; // 1..63 in a shared block, 0xFF for a large record
    bool nil() const { return block == 0xFFFFFF; }
    bool operator==(const Vl6RecordAddress &) const = default;
};

class Vl6RecordStore {
public:
    Vl6RecordStore() = default;
    Vl6RecordStore(const Vl6RecordStore &) = delete;
    Vl6RecordStore &operator=(const Vl6RecordStore &) = delete;
    ~Vl6RecordStore();

    // Creates an empty store (both files).
    int create(const std::string &dataPath, const std::string &tablePath);
    int open(const std::string &dataPath, const std::string &tablePath);
    // Writes the free-id head and the header when the store changed, then closes.
    int close();
    // The same writes, handed to the system; the store stays open. Every add and
    // remove ends with one, so the files are consistent after each of them.
    int flush();
    // A flush that also waits until the data are on the disk.
    int sync();

    // Stores a new record of 1 to 32767 bytes, gives its id and flushes.
    int add(const std::vector<std::uint8_t> &data, std::uint32_t &id);
    // Replaces an existing record's data; the id stays. Durable at the next flush.
    int update(std::uint32_t id, const std::vector<std::uint8_t> &data);
    // Frees the record and its id, then flushes.
    int remove(std::uint32_t id);
    int read(std::uint32_t id, std::vector<std::uint8_t> &out);

    bool isOpen() const { return data_.isOpen(); }
    std::uint32_t blockCount() const { return blocks_; }
    std::uint32_t idCount() const { return ids_; }

private:
    using Block = std::array<std::uint8_t, kBlockBytes>;

    int readBlock(std::uint32_t n, Block &b);
    // Block `n` of a record in whole blocks, with the record's length it carries.
    int readLargeBlock(std::uint32_t n, Block &b, std::size_t &length);
    int writeBlock(std::uint32_t n, const Block &b);
    int allocBlock(std::uint32_t &n);
    int freeBlock(std::uint32_t n);
    int entry(std::uint32_t id, Vl6RecordAddress &a);
    int setEntry(std::uint32_t id, std::uint32_t next, std::uint8_t slot);

    int store(const std::uint8_t *data, std::size_t length, Vl6RecordAddress &at);
    int storeSmall(const std::uint8_t *data, std::size_t length, Vl6RecordAddress &at);
    int storePacked(const std::uint8_t *data, std::size_t length, Vl6RecordAddress &at);
    // Frees the blocks of record `id`'s data; its entry still names them.
    int releaseRecordOf(std::uint32_t id);
    int release(Vl6RecordAddress at);
    int releaseShared(Vl6RecordAddress at);
    int lengthAt(Vl6RecordAddress at, std::size_t &length);
    int readShared(Vl6RecordAddress at, std::uint8_t *out, std::size_t length);

    // Packed-block lists by capacity (free bytes − 1), 16 to 253.
    std::uint32_t &packedHead(std::size_t capacity) { return packedHeads_[capacity - 16]; }
    int unlinkPacked(std::uint32_t n, Block &b);
    int linkPacked(std::uint32_t n, Block &b);
    // Sets the previous or next link (at its offset) of packed block n.
    int setPackedLink(std::uint32_t n, std::size_t at, std::uint32_t value);

    int writeHeader();

    Vl6RawFile data_, table_;
    bool dirty_ = false;
    std::uint32_t freeIdHead_ = 0xFFFFFF;
    std::uint32_t blocks_ = 0; // data-file size in blocks, grown on allocation
    std::uint32_t ids_ = 0;    // table entries
    std::array<Vl6RecordAddress, 15> smallHeads_{};
    std::array<std::uint32_t, 238> packedHeads_{};
    std::uint32_t freeBlockHead_ = 0xFFFFFF;
};

} // namespace legacy
