// KeyStartFilter: answers in constant time, for most prefixes a keyword scan asks, that no key
// form of an index begins with them. It holds (in a Bloom filter: a few bits an entry, no
// text) every start of each form's first kWords words: each prefix of the form with fewer than
// kWords "end" bytes (those a blank, a hyphen or the padding key to), at most kLongest bytes. A
// prefix with fewer end bytes that a form begins with is such a start of that form, so it was
// added: a prefix the filter lacks begins no form. A form removed leaves its starts in the
// filter, which then only answers "maybe" more often.
//
// Contract: Refuses(p) true means no form added begins with p (exact); false means not known.
// Full() once more starts were added than the filter was made for: it still answers soundly,
// but its "maybe" grows common and its owner makes it again, larger. Thread: that of its key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class KeyStartFilter {
public:
    static constexpr size_t kLongest = 48;
    // A word and the next, and the start of a third: a scan's phrases are mostly told apart
    // by their second word.
    static constexpr size_t kWords = 3;

    // Empties the filter and sizes it for `starts` starts; `ends` marks the end bytes.
    void Reset(const std::array<bool, 256> &ends, size_t starts);
    void Add(std::string_view form);
    bool Refuses(std::string_view prefix) const;
    // The number of starts a form adds (counted to size the filter).
    size_t StartsOf(std::string_view form) const;
    bool Full() const { return fAdded > fCapacity; }
    bool Empty() const { return fBits.empty(); }
    void Clear();
    size_t MemoryBytes() const { return fBits.capacity() * sizeof(uint64_t); }

private:
    // Bits a start, counted with the starts forms share (so there are more for each distinct
    // one): with three probes at most about one "maybe" in 30 for a start never added.
    static constexpr size_t kBitsPerStart = 8;
    static constexpr size_t kMinimumStarts = 4096;
    void Set(uint64_t hash);
    bool Has(uint64_t hash) const;
    std::array<bool, 256> fEnds{};
    std::vector<uint64_t> fBits;
    uint64_t fMask = 0; // bit count - 1
    size_t fCapacity = 0, fAdded = 0;
};
