// The UTF-8 reading of an input: the decision whether an input is UTF-8, the
// index of checkpoints (every 4,096 characters: raw offset and the count of
// characters read as "?" before it), the conversion of characters to
// Windows-1252 bytes through a table made once from the os layer's code page,
// and a small cache of converted blocks.
#include "CapUtf8Text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CapSource.h"
#include "VlCodePage.h"

namespace {

constexpr int kStep = 4096;   // characters between checkpoints
constexpr int kChunk = 65536; // raw bytes read at a time
constexpr uint8_t kReplacement = '?';

// Windows-1252 holds no character at or above this one (its last is U+2122).
constexpr uint32_t kTableEnd = 0x2200;

// Windows-1252 byte of each character below kTableEnd (0: none), made once
// from the os layer's conversion of every byte above 127.
const std::vector<uint8_t> &Cp1252Bytes() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kTableEnd, 0);
        bool any = false;
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::u16string wide;
            std::string narrow(1, static_cast<char>(b));
            if (vl::os::NarrowToWide(vl::os::kCodePageAnsi, narrow, wide) && wide.size() == 1 &&
                wide[0] != 0xFFFD && wide[0] < kTableEnd) {
                t[wide[0]] = static_cast<uint8_t>(b);
                any = true;
            }
        }
        if (!any) // no conversion here: at least Latin-1 keeps its letters
            for (int b = 0xA0; b <= 0xFF; ++b)
                t[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
        return t;
    }();
    return table;
}

// Length of the well-formed UTF-8 sequence at p, where `avail` bytes are
// readable: 1 to 4; 0 when the bytes are not one; -1 when they end before a
// sequence that is well formed so far is complete.
int SequenceLength(const uint8_t *p, int avail) {
    uint8_t b = p[0];
    if (b < 0x80)
        return 1;
    int n;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b == 0xE0)
        n = 3, lo = 0xA0;
    else if (b >= 0xE1 && b <= 0xEC)
        n = 3;
    else if (b == 0xED)
        n = 3, hi = 0x9F; // no surrogates
    else if (b == 0xEE || b == 0xEF)
        n = 3;
    else if (b == 0xF0)
        n = 4, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3)
        n = 4;
    else if (b == 0xF4)
        n = 4, hi = 0x8F; // nothing above U+10FFFF
    else
        return 0;
    for (int i = 1; i < n; ++i) {
        if (i >= avail)
            return -1;
        uint8_t c = p[i];
        if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF))
            return 0;
    }
    return n;
}

uint32_t CodePoint(const uint8_t *p, int n) {
    static const uint8_t leadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t cp = p[0] & leadMask[n];
    for (int i = 1; i < n; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    return cp;
}

// Reads the raw input forward in chunks, one character at a time.
class Cursor {
public:
    // `chunk` bytes are read at a time (at least 4, so that a whole character
    // is always readable at once).
    Cursor(const CCapUtf8Text::RawRead &read, int64_t rawSize, int64_t offset, int chunk = kChunk)
        : fRead(read), fRawSize(rawSize), fBase(offset), fBuffer(static_cast<size_t>(std::max(chunk, 4))) {}

    bool AtEnd() { return Available() == 0; }
    int64_t Offset() const { return fBase + fPos; }

    // The next character as a Windows-1252 byte; *replaced is set when the
    // character had no such byte.
    uint8_t Next(bool *replaced) {
        *replaced = false;
        int avail = Available();
        if (avail == 0)
            return 0;
        const uint8_t *p = fBuffer.data() + fPos;
        int n = SequenceLength(p, avail);
        if (n <= 1) { // ASCII, or a byte that is not UTF-8: kept as it stands
            ++fPos;
            return p[0];
        }
        fPos += n;
        uint32_t cp = CodePoint(p, n);
        if (cp < kTableEnd)
            if (uint8_t b = fTable[cp])
                return b;
        *replaced = true;
        return kReplacement;
    }

private:
    // Bytes readable at the cursor: at least 4 unless the input ends first.
    int Available() {
        if (fLength - fPos >= 4)
            return fLength - fPos;
        int keep = fLength - fPos;
        std::memmove(fBuffer.data(), fBuffer.data() + fPos, static_cast<size_t>(keep));
        fBase += fPos;
        fPos = 0;
        fLength = keep;
        int64_t next = fBase + fLength;
        int chunk = static_cast<int>(fBuffer.size());
        while (fLength < chunk && next < fRawSize) {
            int want = static_cast<int>(std::min<int64_t>(chunk - fLength, fRawSize - next));
            int got = fRead(next, fBuffer.data() + fLength, want);
            if (got <= 0) {
                fRawSize = next; // a read that fails ends the input
                break;
            }
            fLength += got;
            next += got;
        }
        return fLength - fPos;
    }

    const CCapUtf8Text::RawRead &fRead;
    int64_t fRawSize;
    int64_t fBase; // raw offset of fBuffer[0]
    std::vector<uint8_t> fBuffer;
    int fPos = 0;
    int fLength = 0;
    const uint8_t *fTable = Cp1252Bytes().data();
};

// Whether the first window that holds a byte above 127 is well-formed UTF-8.
bool LooksLikeUtf8(int64_t start, int64_t rawSize, const CCapUtf8Text::RawRead &read) {
    const int window = CCapSourceData::kMaxWindow;
    std::vector<uint8_t> bytes(static_cast<size_t>(window) + 3);
    for (int64_t offset = start; offset < rawSize; offset += window) {
        int want = static_cast<int>(std::min<int64_t>(window + 3, rawSize - offset));
        int got = read(offset, bytes.data(), want);
        if (got <= 0)
            return false;
        int length = std::min(got, window);
        const uint8_t *p = bytes.data();
        if (std::none_of(p, p + length, [](uint8_t b) { return b >= 0x80; }))
            continue; // plain ASCII reads the same either way: look further
        for (int i = 0; i < length;) {
            int n = SequenceLength(p + i, got - i);
            if (n <= 0)
                return false;
            i += n;
        }
        return true;
    }
    return false;
}

} // namespace

std::unique_ptr<CCapUtf8Text> CCapUtf8Text::Examine(int64_t rawSize, const RawRead &read) {
    if (rawSize <= 0)
        return nullptr;
    int64_t start = 0;
    uint8_t head[3] = {};
    if (rawSize >= 3 && read(0, head, 3) == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        start = 3;
    else if (!LooksLikeUtf8(0, rawSize, read))
        return nullptr;

    std::unique_ptr<CCapUtf8Text> text(new CCapUtf8Text());
    text->fStart = start;
    text->fRawSize = rawSize;
    // One pass over the input counts the characters and sets the checkpoints.
    Cursor cursor(read, rawSize, start);
    int64_t count = 0;
    int replaced = 0;
    while (count < 0x7FFFFFFE && !cursor.AtEnd()) {
        if (count % kStep == 0)
            text->fCheckpoints.push_back({cursor.Offset(), replaced});
        bool r;
        cursor.Next(&r);
        replaced += r ? 1 : 0;
        ++count;
    }
    text->fSize = static_cast<int>(count);
    text->fReplaced = replaced;
    return text;
}

const CCapUtf8Text::Block &CCapUtf8Text::GetBlock(int index, const RawRead &read) {
    ++fClock;
    Block *victim = nullptr;
    for (Block &b : fBlocks) {
        if (b.index == index) {
            b.used = fClock;
            return b;
        }
        if (!victim || b.used < victim->used)
            victim = &b;
    }
    if (fBlocks.size() < kCachedBlocks) {
        fBlocks.emplace_back();
        victim = &fBlocks.back();
    }
    Block &block = *victim;
    block.index = index;
    block.used = fClock;
    block.bytes.clear();
    block.replacedAt.clear();
    int count = std::min(kStep, fSize - index * kStep);
    // A character takes at most 4 bytes.
    Cursor cursor(read, fRawSize, fCheckpoints[static_cast<size_t>(index)].raw, std::min(count * 4, kChunk));
    block.bytes.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count && !cursor.AtEnd(); ++n) {
        bool replaced;
        block.bytes.push_back(cursor.Next(&replaced));
        if (replaced)
            block.replacedAt.push_back(static_cast<uint16_t>(n));
    }
    return block;
}

int CCapUtf8Text::Decode(int position, uint8_t *out, int n, const RawRead &read) {
    if (!out || position < 0 || position >= fSize || n <= 0)
        return 0;
    n = std::min(n, fSize - position);
    int done = 0;
    while (done < n) {
        int index = (position + done) / kStep;
        const Block &block = GetBlock(index, read);
        int offset = position + done - index * kStep;
        int take = std::min(n - done, static_cast<int>(block.bytes.size()) - offset);
        if (take <= 0)
            break; // the raw input ended early (a failed read)
        std::memcpy(out + done, block.bytes.data() + offset, static_cast<size_t>(take));
        done += take;
    }
    return done;
}

int CCapUtf8Text::ReplacedBefore(int position, const RawRead &read) {
    if (position <= 0)
        return 0;
    if (position >= fSize)
        return fReplaced;
    size_t index = static_cast<size_t>(position / kStep);
    int before = fCheckpoints[index].replaced;
    int inBlock = (index + 1 < fCheckpoints.size() ? fCheckpoints[index + 1].replaced : fReplaced) - before;
    if (inBlock == 0)
        return before;
    const Block &block = GetBlock(static_cast<int>(index), read);
    int offset = position - static_cast<int>(index) * kStep;
    return before + static_cast<int>(std::lower_bound(block.replacedAt.begin(), block.replacedAt.end(),
                                                      static_cast<uint16_t>(offset)) -
                                     block.replacedAt.begin());
}

int CCapUtf8Text::ReplacedBetween(int from, int to, const RawRead &read) {
    if (fReplaced == 0 || to <= from)
        return 0;
    return ReplacedBefore(to, read) - ReplacedBefore(from, read);
}
