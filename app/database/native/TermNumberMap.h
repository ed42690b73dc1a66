// TermNumberMap: what a key keeps of its terms, by term number. The values sit side by side
// in one vector; an open-addressed table of their numbers and slots, sized to the values
// held (not to the highest term number), finds them, so a lookup reads one value at most.
// A key's caches hold a bounded share of the terms of a database that may run to millions
// of records, so the map must cost memory by what it holds: a table indexed by term number
// would cost by the largest number seen.
//
// Contract: like the std::unordered_map subset it replaces; pointers from find stay valid
// until the next operator[], erase or clear. MemoryBytes is the map's own room (the values'
// heap memory is their owner's to count). Thread: that of its key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class T> class TermNumberMap {
public:
    // The value of `number`, or null.
    T *find(uint32_t number) {
        if (fValues.empty())
            return nullptr;
        // The table holds each number beside its slot: a probe past another term's entry
        // touches no value.
        for (size_t i = Home(number);; i = (i + 1) & fMask) {
            const Entry e = fTable[i];
            if (e.slot == kEmpty)
                return nullptr;
            if (e.number == number)
                return &fValues[e.slot].second;
        }
    }
    // The value of `number`, made empty first when there is none.
    T &operator[](uint32_t number) {
        if (T *known = find(number))
            return *known;
        if ((fValues.size() + 1) * 2 > fTable.size())
            Grow();
        size_t i = Home(number);
        while (fTable[i].slot != kEmpty)
            i = (i + 1) & fMask;
        fTable[i] = {number, uint32_t(fValues.size())};
        fValues.emplace_back(number, T());
        return fValues.back().second;
    }
    void erase(uint32_t number) {
        if (fValues.empty())
            return;
        size_t i = Home(number);
        for (;; i = (i + 1) & fMask) {
            if (fTable[i].slot == kEmpty)
                return;
            if (fTable[i].number == number)
                break;
        }
        const uint32_t slot = fTable[i].slot;
        RemoveFromTable(i);
        // The last value moves into the freed slot; its table entry follows it.
        const uint32_t last = uint32_t(fValues.size() - 1);
        if (slot != last) {
            size_t j = Home(fValues[last].first);
            while (fTable[j].slot != last)
                j = (j + 1) & fMask;
            fTable[j].slot = slot;
            fValues[slot] = std::move(fValues[last]);
        }
        fValues.pop_back();
    }
    void clear() {
        fValues.clear();
        fValues.shrink_to_fit();
        fTable.clear();
        fTable.shrink_to_fit();
        fMask = 0;
    }
    size_t size() const { return fValues.size(); }
    size_t MemoryBytes() const {
        return fTable.capacity() * sizeof(Entry) + fValues.capacity() * sizeof(std::pair<uint32_t, T>);
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Entry {
        uint32_t number;
        uint32_t slot; // into fValues, kEmpty where none
    };

    size_t Home(uint32_t number) const {
        // Serial numbers are dense: a multiplicative hash spreads neighbours over the table.
        return size_t((uint64_t(number) * 0x9E3779B97F4A7C15ull) >> 32) & fMask;
    }
    void Grow() {
        const size_t size = fTable.empty() ? 16 : fTable.size() * 2;
        fTable.assign(size, Entry{0, kEmpty});
        fMask = size - 1;
        for (uint32_t slot = 0; slot < fValues.size(); ++slot) {
            size_t i = Home(fValues[slot].first);
            while (fTable[i].slot != kEmpty)
                i = (i + 1) & fMask;
            fTable[i] = {fValues[slot].first, slot};
        }
    }
    // Linear probing without tombstones: the entries after the hole that probed past it move
    // back, so every entry stays reachable from its home.
    void RemoveFromTable(size_t hole) {
        fTable[hole].slot = kEmpty;
        for (size_t i = (hole + 1) & fMask; fTable[i].slot != kEmpty; i = (i + 1) & fMask) {
            const size_t home = Home(fTable[i].number);
            // The entry at i may fill the hole when its home is not cyclically in (hole, i].
            const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (!between) {
                fTable[hole] = fTable[i];
                fTable[i].slot = kEmpty;
                hole = i;
            }
        }
    }

    std::vector<std::pair<uint32_t, T>> fValues;
    std::vector<Entry> fTable;
    size_t fMask = 0;
};
