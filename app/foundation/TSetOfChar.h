// TSet, a fixed-length bit vector, and TSetOfChar, the 256-bit set of byte
// values the pattern language uses for its character classes.
//
// Contract: value types; bit c of a TSetOfChar stands for the byte value c and
// lives in byte c / 8 under the mask 1 << (c mod 8). Out-of-range indexes are
// ignored by the setters and read as clear. No locking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TSet {
public:
    explicit TSet(size_t bits = 0) : fBits(bits), fBytes((bits + 7) / 8, 0) {}
    virtual ~TSet() = default;
    TSet(const TSet &) = default;
    TSet &operator=(const TSet &) = default;

    size_t length() const { return fBits; }
    bool testBit(size_t i) const { return i < fBits && (fBytes[i / 8] >> (i % 8)) & 1; }
    void setBit(size_t i) {
        if (i < fBits)
            fBytes[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    void clearBit(size_t i) {
        if (i < fBits)
            fBytes[i / 8] &= static_cast<uint8_t>(~(1u << (i % 8)));
    }
    void clearAll();
    // Flips every bit (the complement over the whole length).
    void complement();
    const uint8_t *bytes() const { return fBytes.data(); }
    bool operator==(const TSet &other) const { return fBits == other.fBits && fBytes == other.fBytes; }

private:
    size_t fBits;
    std::vector<uint8_t> fBytes;
};

class TSetOfChar : public TSet {
public:
    TSetOfChar() : TSet(256) {}
    // All bits cleared, then the bit of each of the `count` bytes set.
    TSetOfChar(const uint8_t *chars, size_t count);
    void Add(uint8_t c) { setBit(c); }
    bool Contains(uint8_t c) const { return testBit(c); }
};
