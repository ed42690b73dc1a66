// TCompressedFile: a byte stream stored as one static Huffman code. The writer
// counts the byte frequencies of a whole source file (BuildCodeTables), writes
// the decoding tree at the head of the output and then the coded bits; the
// reader loads the tree and decodes through a small window of the file.
//
// Contract: one object is opened for writing or for reading, used and closed,
// and may then be opened again. Open operations return false on failure with
// LastError() telling why (TCompressedFileError). A stored tree that is damaged
// (an index past 254, a loop, an entry reached twice) or a bit count that does
// not fit the file makes OpenForRead fail; decoding never reads outside the
// loaded window. Encoding and decoding on a closed object report a count of 0.
// Not thread-safe per object.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

// Code of one byte value: length in bits and the bits, most significant first.
struct TCodeTableEntry {
    uint16_t fLength = 0;
    uint8_t fBits[32] = {};
};
using TCodeTable = std::array<TCodeTableEntry, 256>;

// One side of a decoding-tree node: a leaf with a byte value, or a child node.
struct TDecodeSide {
    int fLeaf = 0;
    uint8_t fValue = 0;
};
struct TDecodeNode {
    TDecodeSide fLeft;
    TDecodeSide fRight;
};
using TDecodeTree = std::array<TDecodeNode, 255>;

enum TCompressedFileError {
    kCfOk = 0,
    kCfCannotOpen = 1,  // the file could not be created or opened
    kCfDamagedTree = 2, // the stored tree is not a tree of 255 nodes
    kCfBadBitCount = 3, // the stored bit count does not fit the file
    kCfIOError = 4,     // a read or write failed
    kCfBadArgument = 5, // bad position or count given to Encode/Decode
};

// Header: 4-byte bit count + 510 + 64 bytes of tree.
constexpr int kCompressedHeaderBytes = 578;
constexpr int kCompressedHeaderBits = 4624;

// Builds the code table and the decoding tree from 256 byte counts.
void BuildCodeTablesFromCounts(const uint64_t counts[256], TCodeTable &codes, TDecodeTree &tree);
// Counts the byte values of the file at `path` and builds the tables; a file
// that cannot be opened counts nothing (the tables are still built) and gives false.
bool BuildCodeTables(const char *path, TCodeTable &codes, TDecodeTree &tree);

// Writes / reads the 574-byte tree image (offsets 4..577 of the file).
void EncodeTreeImage(const TDecodeTree &tree, uint8_t out[574]);
// False when the image does not describe a well-formed tree.
bool DecodeTreeImage(const uint8_t in[574], TDecodeTree &tree);

class TCompressedFile {
public:
    TCompressedFile() = default;
    TCompressedFile(const TCompressedFile &) = delete;
    TCompressedFile &operator=(const TCompressedFile &) = delete;
    virtual ~TCompressedFile();

    // Creates (truncates) the file, writes a placeholder and the tree; the write
    // buffer holds `bufferSize` bytes (at least 64). Reports 4624 in *headerBits.
    bool OpenForWrite(const char *path, int bufferSize, const TCodeTable &codes, const TDecodeTree &tree,
                      int *headerBits);
    // Appends the codes of `count` (1 to 32767) bytes; *totalBits gets the new
    // total and *encoded the bytes taken.
    void Encode(int *totalBits, const uint8_t *bytes, int count, int *encoded);
    // Opens for reading with a window of `windowSize` bytes (64 to 1048576) and
    // checks the header. Reports 4624 in *headerBits.
    bool OpenForRead(const char *path, int windowSize, int *headerBits);
    // Decodes up to `count` bytes from *bitPosition (start at 4624), advancing it.
    void Decode(int *bitPosition, uint8_t *dest, int count, int *decoded);
    // Writing: flushes the buffer and writes the total at offset 0. Both modes:
    // frees the buffers and closes. Returns false when a final write failed.
    bool Close();

    bool IsOpen() const { return fFile != nullptr; }
    int LastError() const { return fError; }
    int TotalBits() const { return static_cast<int>(fTotalBits); }

private:
    bool LoadWindow(int64_t byteOffset);
    bool FlushWrite(size_t bytes);

    TDecodeTree fTree{};
    TCodeTable fCodes{};
    std::FILE *fFile = nullptr;
    int fMode = -1; // 0 writing, 1 reading
    int64_t fTotalBits = 0;
    int fError = kCfOk;
    // writing
    std::vector<uint8_t> fBuffer;
    int64_t fBitPos = 0;
    int64_t fFlushThreshold = 0;
    // reading
    std::vector<uint8_t> fWindow;
    int64_t fWindowOffset = 0; // file offset of fWindow[0]
    int64_t fWindowFill = 0;   // bytes loaded
    int64_t fByteCount = 0;    // total bits / 8
};
