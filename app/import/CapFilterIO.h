// The typed values of the filter file's raw stream: how texts, numbers, flag
// bytes, blocks and raw bytes are written to the uncompressed stream and decoded
// again, one value at a time, straight out of the compressed filter file.
//
//   code  value   bytes in the raw stream (little-endian)
//   1     text    the characters, then one NUL
//   3     int16   2
//   4     int32   4
//   5     flag    1: the low byte of the flag; read back sign-extended
//   6     block   int16 length n, then n bytes
//   0     raw     exactly the number of bytes the caller gives
//
// Contract: every read and write returns 0 or an import status: 6030 when a
// value cannot be decoded in full or is damaged (a negative block length, a
// text without its NUL within 32,767 bytes), 6020 when memory runs out. The
// writer remembers the first failed write; callers check Failed() after the
// stream is written. Not thread-safe per object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CapBuffer.h"
#include "CapStatus.h"
#include "database/native/TDataMover.h"

class TCompressedFile;

enum CapValueCode {
    kCapValueRaw = 0,
    kCapValueText,
    kCapValueInt16 = 3,
    kCapValueInt32,
    kCapValueFlag,
    kCapValueBlock
};

// Writes typed values to an open raw stream file (not owned).
class CCapWriter {
public:
    explicit CCapWriter(std::FILE *file) : fFile(file) {}
    int WriteTypedValue(int code, const void *source, int length);
    int Text(const std::string &text) { return WriteTypedValue(kCapValueText, text.c_str(), 0); }
    int Int16(int v);
    int Int32(int32_t v);
    int Flag(int32_t v);
    int Block(const CCapBuffer &b) { return WriteTypedValue(kCapValueBlock, &b, 0); }
    int Raw(const void *bytes, int n) { return WriteTypedValue(kCapValueRaw, bytes, n); }
    bool Failed() const { return fFailed; }

private:
    std::FILE *fFile;
    bool fFailed = false;
};

// Decodes typed values at a running bit position of a compressed filter file
// (both borrowed).
class CCapReader {
public:
    CCapReader(TCompressedFile &file, int &bitPosition) : fFile(file), fBitPos(bitPosition) {}
    virtual ~CCapReader() = default;
    // Decodes exactly n raw bytes; 6030 when fewer could be decoded.
    virtual int Raw(void *dest, int n);
    int Int16(int16_t &v);
    // An int16 count of list items; a negative one is a read error.
    int Count(int &count);
    int Int32(int32_t &v);
    int Flag(int32_t &v);
    int Byte(uint8_t &v) { return Raw(&v, 1); }
    // A NUL-terminated text of at most 32,767 characters.
    int Text(std::string &out);
    int Block(CCapBuffer &out);
    int &BitPosition() { return fBitPos; }

private:
    TCompressedFile &fFile;
    int &fBitPos;
};

// Reads a count and that many items held by pointer, each made new and filled by
// `read(item)`; the list is replaced once the count is read.
template <class Item, class Read>
int ReadOwnedList(CCapReader &in, std::vector<std::unique_ptr<Item>> &items, Read read) {
    int count;
    if (int rc = in.Count(count))
        return rc;
    items.clear();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Item> item(new (std::nothrow) Item());
        if (!item)
            return kCapNoMemory;
        if (int rc = read(*item))
            return rc;
        items.push_back(std::move(item));
    }
    return 0;
}

// Reads a counted list of items that read themselves.
template <class Item> int ReadCounted(CCapReader &in, std::vector<Item> &items) {
    items.clear();
    int count;
    if (int rc = in.Count(count))
        return rc;
    for (int i = 0; i < count; ++i) {
        Item item;
        if (int rc = item.Read(in))
            return rc;
        items.push_back(std::move(item));
    }
    return 0;
}

template <class Item> int WriteCounted(CCapWriter &out, const std::vector<Item> &items) {
    out.Int16(static_cast<int>(items.size()));
    for (const Item &item : items)
        if (int rc = item.Write(out))
            return rc;
    return 0;
}
