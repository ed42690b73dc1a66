// TCompressedFile: static Huffman coding of a whole file. This file holds the
// tree building, the tree image codec and the reader and writer.
//
// File layout (offsets in bytes, integers little-endian):
//   0    4    total bit count of the file, header included (4624 + coded bits)
//   4    510  tree part 1: node j (0..254) has its left entry at 4 + 2j and its
//             right entry at 5 + 2j: a byte value for a leaf, else the child node
//   514  64   tree part 2: leaf flags, four nodes a byte from the top bit down:
//             node j's left flag is bit 7 - 2(j mod 4) of byte 514 + j/4, its
//             right flag bit 6 - 2(j mod 4); the two lowest bits of byte 577 are 0
//   578  ...  coded bits, most significant bit of each byte first; the bits
//             after the total in the last byte are 0
// Node 0 is the root; a 0 bit steps left, a 1 bit right.
#include "TCompressedFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int kTreeImageBytes = 574;
constexpr int kReadBlock = 32767;
constexpr int kPage = 16384;

// Tree-building record (nodes 0..255 are leaves, 256..510 inner nodes).
struct BuildNode {
    uint64_t count = 0;
    int parent = -1;
    bool leaf = false;
    uint16_t a = 0; // leaf: byte value; inner: left child
    uint16_t b = 0; // inner: right child
};

struct Builder {
    BuildNode nodes[511];
    TDecodeTree *tree;
    int nextNode = 1;

    // Fills one side of decoding node `at` from building node `from`.
    void FillSide(TDecodeSide &side, int from) {
        const BuildNode &n = nodes[from];
        if (n.leaf) {
            side.fLeaf = 1;
            side.fValue = static_cast<uint8_t>(n.a);
            return;
        }
        int number = nextNode++;
        side.fLeaf = 0;
        side.fValue = static_cast<uint8_t>(number);
        FillSide((*tree)[number].fLeft, n.a);
        FillSide((*tree)[number].fRight, n.b);
    }
};

void PutBit(uint8_t *bits, int index, int bit) {
    if (bit)
        bits[index / 8] |= static_cast<uint8_t>(0x80 >> (index % 8));
}

void PutLE32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLE32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

void BuildCodeTablesFromCounts(const uint64_t counts[256], TCodeTable &codes, TDecodeTree &tree) {
    auto b = std::make_unique<Builder>();
    BuildNode *nodes = b->nodes;
    for (int v = 0; v < 256; ++v) {
        nodes[v].count = counts[v];
        nodes[v].leaf = true;
        nodes[v].a = static_cast<uint16_t>(v);
    }
    for (int i = 0; i < 255; ++i) {
        int first = -1, second = -1;
        for (int j = 0; j < 256 + i; ++j) {
            if (nodes[j].parent != -1)
                continue;
            // Only a strictly smaller count replaces a candidate: ties go to the lower index.
            if (first < 0 || nodes[j].count < nodes[first].count) {
                second = first;
                first = j;
            } else if (second < 0 || nodes[j].count < nodes[second].count) {
                second = j;
            }
        }
        BuildNode &n = nodes[256 + i];
        n.count = nodes[first].count + nodes[second].count;
        n.a = static_cast<uint16_t>(first);
        n.b = static_cast<uint16_t>(second);
        nodes[first].parent = nodes[second].parent = 256 + i;
    }

    // Codes: walk up from each leaf to the root (node 510), then reverse.
    for (int v = 0; v < 256; ++v) {
        uint8_t path[256];
        int len = 0;
        for (int n = v; nodes[n].parent != -1; n = nodes[n].parent)
            path[len++] = nodes[nodes[n].parent].b == n ? 1 : 0;
        TCodeTableEntry &e = codes[v];
        e = TCodeTableEntry();
        e.fLength = static_cast<uint16_t>(len);
        for (int k = 0; k < len; ++k)
            PutBit(e.fBits, k, path[len - 1 - k]);
    }

    // Decoding tree, numbered depth-first, left side first, root = node 0.
    tree = TDecodeTree();
    b->tree = &tree;
    b->FillSide(tree[0].fLeft, nodes[510].a);
    b->FillSide(tree[0].fRight, nodes[510].b);
}

bool BuildCodeTables(const char *path, TCodeTable &codes, TDecodeTree &tree) {
    uint64_t counts[256] = {};
    bool opened = false;
    if (std::FILE *f = path ? std::fopen(path, "rb") : nullptr) {
        opened = true;
        std::vector<uint8_t> block(kReadBlock);
        size_t got;
        while ((got = std::fread(block.data(), 1, block.size(), f)) > 0)
            for (size_t i = 0; i < got; ++i)
                ++counts[block[i]];
        std::fclose(f);
    }
    BuildCodeTablesFromCounts(counts, codes, tree);
    return opened;
}

void EncodeTreeImage(const TDecodeTree &tree, uint8_t out[574]) {
    std::memset(out, 0, kTreeImageBytes);
    for (int j = 0; j < 255; ++j) {
        out[2 * j] = tree[j].fLeft.fValue;
        out[2 * j + 1] = tree[j].fRight.fValue;
        uint8_t &flags = out[510 + j / 4];
        if (tree[j].fLeft.fLeaf)
            flags |= static_cast<uint8_t>(1u << (7 - 2 * (j % 4)));
        if (tree[j].fRight.fLeaf)
            flags |= static_cast<uint8_t>(1u << (6 - 2 * (j % 4)));
    }
}

bool DecodeTreeImage(const uint8_t in[574], TDecodeTree &tree) {
    TDecodeTree t{};
    for (int j = 0; j < 255; ++j) {
        uint8_t flags = in[510 + j / 4];
        t[j].fLeft.fValue = in[2 * j];
        t[j].fRight.fValue = in[2 * j + 1];
        t[j].fLeft.fLeaf = (flags >> (7 - 2 * (j % 4))) & 1;
        t[j].fRight.fLeaf = (flags >> (6 - 2 * (j % 4))) & 1;
    }
    // Every child must be a node 1..254 reached exactly once from the root: this
    // rules out loops and shared subtrees, so every code is shorter than 256 bits.
    bool seen[255] = {};
    int stack[255];
    int top = 0;
    stack[top++] = 0;
    seen[0] = true;
    while (top > 0) {
        int j = stack[--top];
        for (const TDecodeSide *side : {&t[j].fLeft, &t[j].fRight}) {
            if (side->fLeaf)
                continue;
            int child = side->fValue;
            if (child < 1 || child > 254 || seen[child])
                return false;
            seen[child] = true;
            stack[top++] = child;
        }
    }
    tree = t;
    return true;
}

TCompressedFile::~TCompressedFile() {
    Close();
}

bool TCompressedFile::OpenForWrite(const char *path, int bufferSize, const TCodeTable &codes,
                                   const TDecodeTree &tree, int *headerBits) {
    Close();
    fError = kCfOk;
    fFile = path ? std::fopen(path, "wb") : nullptr;
    if (!fFile) {
        fError = kCfCannotOpen;
        return false;
    }
    fMode = 0;
    fCodes = codes;
    fTree = tree;
    size_t size = static_cast<size_t>(std::max(bufferSize, 64));
    // A few spare bytes: a code written just below the flush threshold may spill
    // into the byte after its last bit.
    fBuffer.assign(size + 8, 0);
    fFlushThreshold = static_cast<int64_t>(size) * 8 - 256;
    fBitPos = 0;
    uint8_t header[kCompressedHeaderBytes] = {};
    EncodeTreeImage(fTree, header + 4);
    if (std::fwrite(header, 1, sizeof header, fFile) != sizeof header) {
        fError = kCfIOError;
        Close();
        return false;
    }
    fTotalBits = kCompressedHeaderBits;
    if (headerBits)
        *headerBits = kCompressedHeaderBits;
    return true;
}

bool TCompressedFile::FlushWrite(size_t bytes) {
    if (bytes == 0)
        return true;
    if (std::fwrite(fBuffer.data(), 1, bytes, fFile) != bytes) {
        fError = kCfIOError;
        return false;
    }
    return true;
}

void TCompressedFile::Encode(int *totalBits, const uint8_t *bytes, int count, int *encoded) {
    int done = 0;
    if (fFile && fMode == 0 && bytes && count > 0 && fError == kCfOk) {
        const size_t size = fBuffer.size() - 8;
        for (; done < count; ++done) {
            const TCodeTableEntry &code = fCodes[bytes[done]];
            // The stored total is 32 bits: refuse bytes that would overflow it.
            if (fTotalBits + code.fLength > INT32_MAX) {
                fError = kCfBadArgument;
                break;
            }
            const int shift = static_cast<int>(fBitPos % 8);
            uint8_t *at = fBuffer.data() + fBitPos / 8;
            const int codeBytes = (code.fLength + 7) / 8;
            for (int k = 0; k < codeBytes; ++k) {
                at[k] |= static_cast<uint8_t>(code.fBits[k] >> shift);
                if (shift)
                    at[k + 1] |= static_cast<uint8_t>(code.fBits[k] << (8 - shift));
            }
            fBitPos += code.fLength;
            fTotalBits += code.fLength;
            if (fBitPos > fFlushThreshold) {
                const size_t out = size - 32;
                if (!FlushWrite(out)) {
                    ++done;
                    break;
                }
                std::memmove(fBuffer.data(), fBuffer.data() + out, fBuffer.size() - out);
                std::fill(fBuffer.end() - static_cast<std::ptrdiff_t>(out), fBuffer.end(), 0);
                fBitPos -= static_cast<int64_t>(out) * 8;
            }
        }
    }
    if (totalBits)
        *totalBits = static_cast<int>(fTotalBits);
    if (encoded)
        *encoded = done;
}

bool TCompressedFile::OpenForRead(const char *path, int windowSize, int *headerBits) {
    Close();
    fError = kCfOk;
    fFile = path ? std::fopen(path, "rb") : nullptr;
    if (!fFile) {
        fError = kCfCannotOpen;
        return false;
    }
    fMode = 1;
    struct stat st;
    uint8_t header[kCompressedHeaderBytes];
    if (fstat(fileno(fFile), &st) != 0 || std::fread(header, 1, sizeof header, fFile) != sizeof header) {
        fError = kCfBadBitCount;
        Close();
        return false;
    }
    int64_t total = GetLE32(header);
    // The total must cover the header and fit the bytes the file really has.
    if (total < kCompressedHeaderBits || total > INT32_MAX || (total + 7) / 8 > st.st_size) {
        fError = kCfBadBitCount;
        Close();
        return false;
    }
    if (!DecodeTreeImage(header + 4, fTree)) {
        fError = kCfDamagedTree;
        Close();
        return false;
    }
    fTotalBits = total;
    fByteCount = total / 8;
    int ws = std::clamp(windowSize, 64, 1048576);
    if (ws % kPage <= 32)
        ws -= 32;
    fWindow.assign(static_cast<size_t>(ws), 0);
    fWindowOffset = 0;
    fWindowFill = 0;
    if (headerBits)
        *headerBits = kCompressedHeaderBits;
    return true;
}

bool TCompressedFile::LoadWindow(int64_t byteOffset) {
    const int64_t ws = static_cast<int64_t>(fWindow.size());
    int64_t start = std::min(byteOffset, fByteCount - ws + 1);
    start = std::max<int64_t>(start, kCompressedHeaderBytes);
    // Near the end of the file every reload asks for the same window: keep it.
    if (start == fWindowOffset && fWindowFill > 0)
        return true;
    fWindowOffset = start;
    fWindowFill = 0;
    if (std::fseek(fFile, static_cast<long>(start), SEEK_SET) != 0) {
        fError = kCfIOError;
        return false;
    }
    while (fWindowFill < ws) {
        size_t want = static_cast<size_t>(std::min<int64_t>(kPage, ws - fWindowFill));
        size_t got = std::fread(fWindow.data() + fWindowFill, 1, want, fFile);
        fWindowFill += static_cast<int64_t>(got);
        if (got < want)
            break;
    }
    return true;
}

void TCompressedFile::Decode(int *bitPosition, uint8_t *dest, int count, int *decoded) {
    int done = 0;
    if (!fFile || fMode != 1 || !bitPosition || !dest || count < 1) {
        if (decoded)
            *decoded = 0;
        return;
    }
    int64_t pos = *bitPosition;
    if (pos < kCompressedHeaderBits || pos > fTotalBits) {
        fError = kCfBadArgument;
        if (decoded)
            *decoded = 0;
        return;
    }
    const int64_t ws = static_cast<int64_t>(fWindow.size());
    while (done < count && pos < fTotalBits) {
        int64_t byte = pos / 8;
        if (byte < fWindowOffset || byte >= fWindowOffset + fWindowFill || byte - fWindowOffset >= ws - 32) {
            if (!LoadWindow(byte))
                break;
        }
        if (byte < fWindowOffset || byte >= fWindowOffset + fWindowFill)
            break; // the data ran out
        // Walk the tree; a code never spans more than 255 bits (checked at open).
        int64_t p = pos;
        int node = 0;
        bool ok = false;
        uint8_t value = 0;
        while (p < fTotalBits) {
            int64_t at = p / 8 - fWindowOffset;
            if (at >= fWindowFill)
                break;
            int bit = (fWindow[static_cast<size_t>(at)] >> (7 - p % 8)) & 1;
            ++p;
            const TDecodeSide &side = bit ? fTree[node].fRight : fTree[node].fLeft;
            if (side.fLeaf) {
                value = side.fValue;
                ok = true;
                break;
            }
            node = side.fValue;
        }
        if (!ok)
            break; // the bits end inside a code
        dest[done++] = value;
        pos = p;
    }
    *bitPosition = static_cast<int>(pos);
    if (decoded)
        *decoded = done;
}

bool TCompressedFile::Close() {
    bool ok = true;
    if (fFile) {
        if (fMode == 0) {
            ok = FlushWrite(static_cast<size_t>((fBitPos + 7) / 8));
            uint8_t total[4];
            PutLE32(total, static_cast<uint32_t>(fTotalBits));
            if (ok && (std::fseek(fFile, 0, SEEK_SET) != 0 || std::fwrite(total, 1, 4, fFile) != 4)) {
                fError = kCfIOError;
                ok = false;
            }
        }
        if (std::fclose(fFile) != 0 && fMode == 0) {
            fError = kCfIOError;
            ok = false;
        }
        fFile = nullptr;
    }
    fMode = -1;
    fBuffer.clear();
    fBuffer.shrink_to_fit();
    fWindow.clear();
    fWindow.shrink_to_fit();
    fWindowOffset = fWindowFill = 0;
    fBitPos = 0;
    return ok;
}
