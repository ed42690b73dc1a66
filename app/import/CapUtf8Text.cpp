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

// Letters of U+0100..U+017F as the nearest Windows-1252 letter (0: none):
// the base letter, or for the double acute the diaeresis that stands for it.
const uint8_t kLatinExtendedA[128] = {
    'A', 'a',  'A',  'a', 'A',  'a',  'C',  'c',  'C', 'c', 'C', 'c',  'C',  'c', 'D', 'd', 'D', 'd',  'E',
    'e', 'E',  'e',  'E', 'e',  'E',  'e',  'E',  'e', 'G', 'g', 'G',  'g',  'G', 'g', 'G', 'g', 'H',  'h',
    'H', 'h',  'I',  'i', 'I',  'i',  'I',  'i',  'I', 'i', 'I', 'i',  0,    0,   'J', 'j', 'K', 'k',  'k',
    'L', 'l',  'L',  'l', 'L',  'l',  'L',  'l',  'L', 'l', 'N', 'n',  'N',  'n', 'N', 'n', 'n', 'N',  'n',
    'O', 'o',  'O',  'o', 0xD6, 0xF6, 0x8C, 0x9C, 'R', 'r', 'R', 'r',  'R',  'r', 'S', 's', 'S', 's',  'S',
    's', 0x8A, 0x9A, 'T', 't',  'T',  't',  'T',  't', 'U', 'u', 'U',  'u',  'U', 'u', 'U', 'u', 0xDC, 0xFC,
    'U', 'u',  'W',  'w', 'Y',  'y',  0x9F, 'Z',  'z', 'Z', 'z', 0x8E, 0x9E, 's',
};

// The Windows-1252 byte that comes closest to a character Windows-1252 does
// not hold: blanks, dashes, quotes, the tilde operator, full-width forms and
// letters with marks; 0 when there is none.
uint8_t CloseForm(uint32_t cp) {
    if (cp >= 0x0100 && cp <= 0x017F)
        return kLatinExtendedA[cp - 0x0100];
    if (cp >= 0xFF01 && cp <= 0xFF5E)
        return static_cast<uint8_t>(cp - 0xFEE0);
    if ((cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000)
        return ' ';
    switch (cp) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2043:
    case 0x2212:
    case 0xFE63:
        return '-';
    case 0x2015:
        return 0x97;
    case 0x2032:
    case 0x2035:
    case 0x02B9:
    case 0x02BC:
        return '\'';
    case 0x2033:
    case 0x2036:
    case 0x02BA:
        return '"';
    case 0x201B:
        return 0x91;
    case 0x201F:
        return 0x93;
    case 0x223C:
    case 0x2053:
    case 0x301C:
        return '~';
    case 0x2044:
    case 0x2215:
        return '/';
    case 0x2217:
        return '*';
    case 0x2219:
    case 0x22C5:
        return 0xB7;
    case 0x03BC:
        return 0xB5;
    default:
        return 0;
    }
}

bool IsCombiningMark(uint32_t cp) {
    return cp >= 0x0300 && cp <= 0x036F;
}

// A letter followed by a combining mark, as one Windows-1252 letter (0: none).
uint8_t Compose(uint8_t base, uint32_t mark) {
    static const struct {
        char base;
        uint16_t mark;
        uint8_t letter;
    } kForms[] = {
        {'A', 0x300, 0xC0}, {'A', 0x301, 0xC1}, {'A', 0x302, 0xC2}, {'A', 0x303, 0xC3}, {'A', 0x308, 0xC4},
        {'A', 0x30A, 0xC5}, {'a', 0x300, 0xE0}, {'a', 0x301, 0xE1}, {'a', 0x302, 0xE2}, {'a', 0x303, 0xE3},
        {'a', 0x308, 0xE4}, {'a', 0x30A, 0xE5}, {'C', 0x327, 0xC7}, {'c', 0x327, 0xE7}, {'E', 0x300, 0xC8},
        {'E', 0x301, 0xC9}, {'E', 0x302, 0xCA}, {'E', 0x308, 0xCB}, {'e', 0x300, 0xE8}, {'e', 0x301, 0xE9},
        {'e', 0x302, 0xEA}, {'e', 0x308, 0xEB}, {'I', 0x300, 0xCC}, {'I', 0x301, 0xCD}, {'I', 0x302, 0xCE},
        {'I', 0x308, 0xCF}, {'i', 0x300, 0xEC}, {'i', 0x301, 0xED}, {'i', 0x302, 0xEE}, {'i', 0x308, 0xEF},
        {'N', 0x303, 0xD1}, {'n', 0x303, 0xF1}, {'O', 0x300, 0xD2}, {'O', 0x301, 0xD3}, {'O', 0x302, 0xD4},
        {'O', 0x303, 0xD5}, {'O', 0x308, 0xD6}, {'o', 0x300, 0xF2}, {'o', 0x301, 0xF3}, {'o', 0x302, 0xF4},
        {'o', 0x303, 0xF5}, {'o', 0x308, 0xF6}, {'U', 0x300, 0xD9}, {'U', 0x301, 0xDA}, {'U', 0x302, 0xDB},
        {'U', 0x308, 0xDC}, {'u', 0x300, 0xF9}, {'u', 0x301, 0xFA}, {'u', 0x302, 0xFB}, {'u', 0x308, 0xFC},
        {'Y', 0x301, 0xDD}, {'y', 0x301, 0xFD}, {'y', 0x308, 0xFF}, {'Y', 0x308, 0x9F}, {'S', 0x30C, 0x8A},
        {'s', 0x30C, 0x9A}, {'Z', 0x30C, 0x8E}, {'z', 0x30C, 0x9E},
    };
    for (const auto &f : kForms)
        if (static_cast<uint8_t>(f.base) == base && f.mark == mark)
            return f.letter;
    return 0;
}

// Reads the raw input forward in chunks, one character at a time.
class Cursor {
public:
    // `chunk` bytes are read at a time (at least 4, so that a whole character
    // is always readable at once).
    Cursor(const CCapUtf8Text::RawRead &read, int encoding, int64_t rawSize, int64_t offset,
           int chunk = kChunk)
        : fRead(read), fEncoding(encoding), fRawSize(rawSize), fBase(offset),
          fBuffer(static_cast<size_t>(std::max(chunk, 8))) {}

    bool AtEnd() { return Available() == 0; }
    int64_t Offset() const { return fBase + fPos; }

    // The next character as a Windows-1252 byte; *replaced is set when the
    // character had no such byte.
    uint8_t Next(bool *replaced) {
        *replaced = false;
        uint32_t cp;
        if (!Take(&cp))
            return 0;
        if (cp == kNotText)
            return fLastByte; // a byte that is not UTF-8: kept as it stands
        uint8_t out = 0;
        if (cp < 0x80)
            out = static_cast<uint8_t>(cp);
        else if (cp < kTableEnd)
            out = fTable[cp];
        if (!out)
            out = CloseForm(cp);
        // Combining marks after a character belong to it: a letter and its
        // mark become the letter with the mark when Windows-1252 has it, else
        // the mark is dropped.
        for (;;) {
            int64_t before = Offset();
            uint32_t mark;
            if (!Take(&mark))
                break;
            if (mark == kNotText || !IsCombiningMark(mark)) {
                Rewind(before);
                break;
            }
            if (out)
                if (uint8_t composed = Compose(out, mark))
                    out = composed;
        }
        if (out)
            return out;
        *replaced = true;
        return kReplacement;
    }

private:
    static constexpr uint32_t kNotText = 0xFFFFFFFF;

    // Decodes the next character; false at the end. A byte that is not
    // UTF-8 gives kNotText (the byte in fLastByte); a broken UTF-16 unit
    // gives U+FFFD.
    bool Take(uint32_t *cp) {
        int avail = Available();
        if (avail == 0)
            return false;
        const uint8_t *p = fBuffer.data() + fPos;
        if (fEncoding == CCapUtf8Text::kUtf8) {
            int n = SequenceLength(p, avail);
            if (n <= 1) {
                ++fPos;
                fLastByte = p[0];
                *cp = p[0] < 0x80 ? p[0] : kNotText;
                return true;
            }
            fPos += n;
            *cp = CodePoint(p, n);
            return true;
        }
        if (avail < 2) {
            ++fPos;
            *cp = 0xFFFD;
            return true;
        }
        auto unit = [&](int i) -> uint32_t {
            return fEncoding == CCapUtf8Text::kUtf16Le ? p[i] | (p[i + 1] << 8) : (p[i] << 8) | p[i + 1];
        };
        uint32_t u = unit(0);
        fPos += 2;
        if (u >= 0xD800 && u <= 0xDBFF && avail >= 4) {
            uint32_t low = unit(2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                fPos += 2;
                *cp = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                return true;
            }
        }
        *cp = u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u;
        return true;
    }

    // Goes back to a raw offset read since the last refill.
    void Rewind(int64_t offset) { fPos = static_cast<int>(offset - fBase); }

    // Bytes readable at the cursor: at least 4 unless the input ends first.
    int Available() {
        if (fLength - fPos >= 8)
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
    int fEncoding;
    uint8_t fLastByte = 0;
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
    int encoding = kUtf8;
    uint8_t head[3] = {};
    int got = read(0, head, static_cast<int>(std::min<int64_t>(rawSize, 3)));
    if (got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        start = 3;
    else if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE)
        start = 2, encoding = kUtf16Le;
    else if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF)
        start = 2, encoding = kUtf16Be;
    else if (!LooksLikeUtf8(0, rawSize, read))
        return nullptr;

    std::unique_ptr<CCapUtf8Text> text(new CCapUtf8Text());
    text->fStart = start;
    text->fEncoding = encoding;
    text->fRawSize = rawSize;
    // One pass over the input counts the characters and sets the checkpoints.
    Cursor cursor(read, text->fEncoding, rawSize, start);
    int64_t count = 0;
    int64_t replaced = 0;
    while (!cursor.AtEnd()) {
        if (count % kStep == 0)
            text->fCheckpoints.push_back({cursor.Offset(), replaced});
        bool r;
        cursor.Next(&r);
        replaced += r ? 1 : 0;
        ++count;
    }
    text->fSize = count;
    text->fReplaced = replaced;
    return text;
}

const CCapUtf8Text::Block &CCapUtf8Text::GetBlock(int64_t index, const RawRead &read) {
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
    int count = static_cast<int>(std::min<int64_t>(kStep, fSize - index * kStep));
    // A character takes at most 4 bytes.
    Cursor cursor(read, fEncoding, fRawSize, fCheckpoints[static_cast<size_t>(index)].raw,
                  std::min(count * 8, kChunk));
    block.bytes.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count && !cursor.AtEnd(); ++n) {
        bool replaced;
        block.bytes.push_back(cursor.Next(&replaced));
        if (replaced)
            block.replacedAt.push_back(static_cast<uint16_t>(n));
    }
    return block;
}

int CCapUtf8Text::Decode(int64_t position, uint8_t *out, int n, const RawRead &read) {
    if (!out || position < 0 || position >= fSize || n <= 0)
        return 0;
    n = static_cast<int>(std::min<int64_t>(n, fSize - position));
    int done = 0;
    while (done < n) {
        int64_t index = (position + done) / kStep;
        const Block &block = GetBlock(index, read);
        int offset = static_cast<int>(position + done - index * kStep);
        int take = std::min(n - done, static_cast<int>(block.bytes.size()) - offset);
        if (take <= 0)
            break; // the raw input ended early (a failed read)
        std::memcpy(out + done, block.bytes.data() + offset, static_cast<size_t>(take));
        done += take;
    }
    return done;
}

int64_t CCapUtf8Text::ReplacedBefore(int64_t position, const RawRead &read) {
    if (position <= 0)
        return 0;
    if (position >= fSize)
        return fReplaced;
    size_t index = static_cast<size_t>(position / kStep);
    int64_t before = fCheckpoints[index].replaced;
    int64_t inBlock =
        (index + 1 < fCheckpoints.size() ? fCheckpoints[index + 1].replaced : fReplaced) - before;
    if (inBlock == 0)
        return before;
    const Block &block = GetBlock(static_cast<int64_t>(index), read);
    int offset = static_cast<int>(position - static_cast<int64_t>(index) * kStep);
    return before + (std::lower_bound(block.replacedAt.begin(), block.replacedAt.end(),
                                      static_cast<uint16_t>(offset)) -
                     block.replacedAt.begin());
}

int64_t CCapUtf8Text::ReplacedBetween(int64_t from, int64_t to, const RawRead &read) {
    if (fReplaced == 0 || to <= from)
        return 0;
    return ReplacedBefore(to, read) - ReplacedBefore(from, read);
}
