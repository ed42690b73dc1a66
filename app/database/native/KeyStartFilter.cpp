/*
 * Keeps a Bloom filter of the starts of key forms, so that a scan can rule out a prefix without a
 * lookup. Reset must run first: until then, and after Clear, Add does nothing and Refuses answers
 * false. Add and Refuses extend the same running hash from the same seed and count end bytes
 * alike, so a stored start and an equal prefix reach the same bits.
 */
#include "database/native/KeyStartFilter.h"

#include <algorithm>
#include <bit>

namespace {

// The running hash of a start is extended a byte at a time, so that a form's starts cost one
// pass over its first word; the probes take mixed bits of it.
constexpr uint64_t kSeed = 1469598103934665603ull;
uint64_t Extend(uint64_t h, uint8_t byte) {
    return (h ^ byte) * 1099511628211ull;
}
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

} // namespace

void KeyStartFilter::Reset(const std::array<bool, 256> &ends, size_t starts) {
    fEnds = ends;
    fCapacity = std::max(starts, kMinimumStarts);
    // A power of two lets fMask replace a division: 5000 starts need 40000 bits, rounded up to
    // 65536, or 1024 words.
    const size_t bits = std::bit_ceil(fCapacity * kBitsPerStart);
    fBits.assign(bits / 64, 0);
    fMask = bits - 1;
    fAdded = 0;
}

void KeyStartFilter::Clear() {
    fBits = {};
    fMask = 0;
    fCapacity = fAdded = 0;
}

size_t KeyStartFilter::StartsOf(std::string_view form) const {
    size_t n = 0;
    // With blank as an end byte, "a b c d" gives 5: the third blank stops the count before it is
    // included.
    for (size_t ends = 0; n < form.size() && n < kLongest; ++n)
        if (fEnds[uint8_t(form[n])] && ++ends == kWords)
            break;
    return n;
}

void KeyStartFilter::Set(uint64_t hash) {
    // The odd step keeps the three probes on different bits, as the bit count is a power of two.
    const uint64_t m = Mix(hash), step = (m >> 32) | 1;
    for (uint64_t probe = 0; probe < 3; ++probe) {
        const uint64_t bit = (m + probe * step) & fMask;
        fBits[bit >> 6] |= uint64_t(1) << (bit & 63);
    }
}

bool KeyStartFilter::Has(uint64_t hash) const {
    const uint64_t m = Mix(hash), step = (m >> 32) | 1;
    for (uint64_t probe = 0; probe < 3; ++probe) {
        const uint64_t bit = (m + probe * step) & fMask;
        if (!(fBits[bit >> 6] & (uint64_t(1) << (bit & 63))))
            return false;
    }
    return true;
}

void KeyStartFilter::Add(std::string_view form) {
    if (fBits.empty())
        return;
    uint64_t h = kSeed;
    for (size_t i = 0, n = StartsOf(form); i < n; ++i) {
        h = Extend(h, uint8_t(form[i]));
        Set(h);
        ++fAdded;
    }
}

bool KeyStartFilter::Refuses(std::string_view prefix) const {
    if (fBits.empty() || prefix.empty() || prefix.size() > kLongest)
        return false;
    uint64_t h = kSeed;
    size_t ends = 0;
    for (char c : prefix) {
        // Add stops before the third end byte, so a longer prefix was never stored and its absence
        // would prove nothing.
        if (fEnds[uint8_t(c)] && ++ends == kWords)
            return false;
        h = Extend(h, uint8_t(c));
    }
    return !Has(h);
}
