// CCapUtf8Text: the reading of a UTF-8 input as the engine's Windows-1252
// bytes. The input sources ask it once whether their input is UTF-8; when it
// is, each character of the input becomes one byte, so the engine's positions
// count characters, and any stretch of them is converted on demand from a
// small index of checkpoints: the input is never held whole.
//
// An input that starts with a UTF-16 byte-order mark (either byte order) is
// read the same way, character by character. Characters that Windows-1252
// lacks become their closest Windows-1252 form where there is one (blanks,
// dashes, quotes, letters with marks); a combining mark joins the letter
// before it.
//
// Contract: an input is UTF-8 when it starts with a UTF-8 byte-order mark
// (which is then skipped), or when the first window of 32,766 bytes that holds
// a byte above 127 is well-formed UTF-8 (a sequence cut by the window's end
// counts as long as the input goes on). Later bytes that are not well-formed
// UTF-8 are taken one by one as Windows-1252 bytes; a character that
// Windows-1252 cannot hold becomes "?" and is counted. The raw reader fills up
// to n bytes from a raw offset and answers the count (0 at the end); it is
// passed to every call, never kept. Positions are 64-bit. Not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCapUtf8Text {
public:
    using RawRead = std::function<int(int64_t offset, uint8_t *out, int n)>;
    enum Encoding { kUtf8 = 0, kUtf16Le = 1, kUtf16Be = 2 };

    // A reading of the input when it is UTF-8, else null (the input is then
    // read byte for byte, as Windows-1252).
    static std::unique_ptr<CCapUtf8Text> Examine(int64_t rawSize, const RawRead &read);

    // Converted size: the number of characters after the byte-order mark.
    int64_t Size() const { return fSize; }
    bool HasByteOrderMark() const { return fStart > 0; }
    // Characters read as "?" in the whole input.
    int64_t ReplacedCount() const { return fReplaced; }
    // Characters read as "?" from position `from` up to `to` (exclusive).
    int64_t ReplacedBetween(int64_t from, int64_t to, const RawRead &read);
    // Converts up to n characters from `position` into out; answers the count.
    int Decode(int64_t position, uint8_t *out, int n, const RawRead &read);

private:
    struct Checkpoint {
        int64_t raw;      // raw offset of the character
        int64_t replaced; // characters read as "?" before it
    };
    // The characters from one checkpoint to the next, converted. The engine
    // goes back and forth between neighbouring windows (searches that reach
    // past a window, then the reference's start again), so a few recently
    // used blocks are kept rather than converted again.
    struct Block {
        int64_t index = -1;
        uint64_t used = 0;
        std::vector<uint8_t> bytes;
        std::vector<uint16_t> replacedAt; // offsets of the "?" that stand for a character
    };
    static constexpr int kCachedBlocks = 24;

    const Block &GetBlock(int64_t index, const RawRead &read);
    int64_t ReplacedBefore(int64_t position, const RawRead &read);

    int64_t fStart = 0;
    int fEncoding = kUtf8;
    int64_t fRawSize = 0;
    int64_t fSize = 0;
    int64_t fReplaced = 0;
    std::vector<Checkpoint> fCheckpoints;
    std::vector<Block> fBlocks;
    uint64_t fClock = 0;
};
