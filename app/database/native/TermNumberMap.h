// TermNumberMap: what a key keeps of its terms, by term number. Term records take serial
// numbers from 1 up, so the low numbers live in a table indexed by number (one step to the
// value where a hash map takes a bucket and a node, each a cache miss in a large map), and
// numbers from kDirect up in a hash map.
//
// Contract: like the std::unordered_map subset it replaces; pointers from find stay valid
// until the next operator[], erase or clear. Thread: that of its key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

template <class T> class TermNumberMap {
public:
    static constexpr uint32_t kDirect = 1u << 20;

    // The value of `number`, or null.
    T *find(uint32_t number) {
        if (number < kDirect)
            return number < fTable.size() && fTable[number] ? &*fTable[number] : nullptr;
        auto it = fRest.find(number);
        return it == fRest.end() ? nullptr : &it->second;
    }
    // The value of `number`, made empty first when there is none.
    T &operator[](uint32_t number) {
        if (number >= kDirect) {
            auto [it, added] = fRest.try_emplace(number);
            fCount += added ? 1 : 0;
            return it->second;
        }
        if (number >= fTable.size())
            fTable.resize(std::min<size_t>(kDirect, std::max<size_t>(number + 1, fTable.size() * 2)));
        std::optional<T> &slot = fTable[number];
        if (!slot) {
            slot.emplace();
            ++fCount;
        }
        return *slot;
    }
    void erase(uint32_t number) {
        if (number >= kDirect) {
            fCount -= fRest.erase(number);
        } else if (number < fTable.size() && fTable[number]) {
            fTable[number].reset();
            --fCount;
        }
    }
    void clear() {
        fTable.clear();
        fRest.clear();
        fCount = 0;
    }
    size_t size() const { return fCount; }

private:
    std::vector<std::optional<T>> fTable;
    std::unordered_map<uint32_t, T> fRest;
    size_t fCount = 0;
};
