// KfBlockMap: the data block cache's map from a block's place (file number and position, as
// one 64-bit key) to its buffer. Every record read asks it, so an answer is one multiply and
// mostly one probe of a flat table: open addressing with linear probing, at most half full,
// and removal by shifting the entries after a hole back (no tombstones).
//
// Contract: keys are never kEmpty (a file number of -1 makes no key); Find answers the value
// or -1. Thread: that of its engine context.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class KfBlockMap {
public:
    static constexpr uint64_t kEmpty = ~uint64_t(0);

    int Find(uint64_t key) const {
        if (fSlots.empty())
            return -1;
        for (size_t i = Home(key);; i = (i + 1) & fMask) {
            const Slot &s = fSlots[i];
            if (s.key == key)
                return s.value;
            if (s.key == kEmpty)
                return -1;
        }
    }
    bool Contains(uint64_t key) const { return Find(key) >= 0; }
    bool empty() const { return fCount == 0; }
    size_t size() const { return fCount; }

    // Sets the value of `key`, adding it when absent.
    void Set(uint64_t key, int value) {
        if ((fCount + 1) * 2 > fSlots.size())
            Grow();
        size_t i = Home(key);
        for (; fSlots[i].key != kEmpty; i = (i + 1) & fMask)
            if (fSlots[i].key == key) {
                fSlots[i].value = value;
                return;
            }
        fSlots[i] = Slot{key, value};
        ++fCount;
    }

    void Erase(uint64_t key) {
        if (fSlots.empty())
            return;
        size_t hole = Home(key);
        for (; fSlots[hole].key != key; hole = (hole + 1) & fMask)
            if (fSlots[hole].key == kEmpty)
                return;
        // Each later entry of the run moves into the hole unless its home lies after the hole
        // (cyclically, up to the entry), where a search would no longer reach it.
        for (size_t next = (hole + 1) & fMask; fSlots[next].key != kEmpty; next = (next + 1) & fMask) {
            const size_t home = Home(fSlots[next].key);
            if (((next - home) & fMask) >= ((next - hole) & fMask)) {
                fSlots[hole] = fSlots[next];
                hole = next;
            }
        }
        fSlots[hole] = Slot{};
        --fCount;
    }

    void clear() {
        fSlots.clear();
        fMask = 0;
        fCount = 0;
    }

private:
    struct Slot {
        uint64_t key = kEmpty;
        int value = -1;
    };
    size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & fMask; }
    void Grow() {
        std::vector<Slot> old;
        old.swap(fSlots);
        const size_t size = std::max<size_t>(64, old.size() * 2);
        fSlots.assign(size, Slot{});
        fMask = size - 1;
        fCount = 0;
        for (const Slot &s : old)
            if (s.key != kEmpty)
                Set(s.key, s.value);
    }

    std::vector<Slot> fSlots;
    size_t fMask = 0;
    size_t fCount = 0;
};
