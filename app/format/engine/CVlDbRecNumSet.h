// An ordered set of record numbers (unsigned 32-bit, no duplicates) with a hint
// index that makes adding in ascending order cheap.
//
// Contract: the elements stay strictly ascending through Add; the hint may hold
// any value and is only read by Add. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CVlDbRecNumSet {
public:
    CVlDbRecNumSet() { m_numbers.reserve(256); }
    virtual ~CVlDbRecNumSet() = default;

    // 1 when inserted, 0 when present; the hint becomes the number's index.
    int Add(uint32_t number);
    // Index of the number when found (found = 1), else where it would go (found = 0).
    int Find(uint32_t number, int *found) const;
    int Contains(uint32_t number) const;
    // The names the citation lookup uses: AddSorted is Add; FindIndex is Find.
    bool AddSorted(uint32_t number) { return Add(number) == 1; }
    int FindIndex(uint32_t number, bool &found) const {
        int f = 0;
        const int i = Find(number, &f);
        found = f != 0;
        return i;
    }
    // Keeps only the numbers that the other set holds too.
    void IntersectWith(const CVlDbRecNumSet &other);

    int GetSize() const { return static_cast<int>(m_numbers.size()); }
    uint32_t GetAt(int i) const { return m_numbers.at(static_cast<size_t>(i)); }
    void RemoveAt(int i) { m_numbers.erase(m_numbers.begin() + i); }
    void RemoveAll() { m_numbers.clear(); }
    int GetCurrentIndex() const { return m_current; }
    void SetCurrentIndex(int i) { m_current = i; }
    const std::vector<uint32_t> &Numbers() const { return m_numbers; }

private:
    std::vector<uint32_t> m_numbers;
    int m_current = 0;
};

// Removes from an ascending array every number the set does not hold.
void KeepRecNumsInSet(std::vector<uint32_t> &numbers, const CVlDbRecNumSet &set);
