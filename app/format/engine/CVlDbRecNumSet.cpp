/*
 * Keeps record numbers in one ascending vector: adding walks on from a remembered index, searching
 * halves the range, and intersecting steps through two ascending sequences side by side. All of
 * this gives right results just while the order holds.
 */
#include "CVlDbRecNumSet.h"

int CVlDbRecNumSet::Add(uint32_t number) {
    const int count = GetSize();
    // The hint counts when it lies inside the vector and its number is not above the new one;
    // otherwise the walk starts at 0. With 10, 20, 30 and hint 1, adding 25 starts at 20, stops at
    // 30 and inserts at index 2.
    int i = (m_current >= 0 && m_current < count && m_numbers[static_cast<size_t>(m_current)] <= number)
                ? m_current
                : 0;
    while (i < count && m_numbers[static_cast<size_t>(i)] < number)
        ++i;
    int inserted = 0;
    if (i == count || m_numbers[static_cast<size_t>(i)] != number) {
        if (m_numbers.size() == m_numbers.capacity())
            m_numbers.reserve(m_numbers.size() + 256);
        m_numbers.insert(m_numbers.begin() + i, number);
        inserted = 1;
    }
    m_current = i;
    return inserted;
}

int CVlDbRecNumSet::Find(uint32_t number, int *found) const {
    int lo = 0, hi = GetSize() - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        uint32_t v = m_numbers[static_cast<size_t>(mid)];
        if (v == number) {
            if (found)
                *found = 1;
            return mid;
        }
        if (v < number)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // lo is now the insertion point: for 25 in 10, 20, 30 it is 2, and for an empty set 0.
    if (found)
        *found = 0;
    return lo;
}

int CVlDbRecNumSet::Contains(uint32_t number) const {
    int found = 0;
    Find(number, &found);
    return found;
}

void KeepRecNumsInSet(std::vector<uint32_t> &numbers, const CVlDbRecNumSet &set) {
    size_t i = 0, j = 0;
    while (i < static_cast<size_t>(set.GetSize()) && j < numbers.size()) {
        uint32_t s = set.GetAt(static_cast<int>(i));
        if (numbers[j] == s) {
            ++j;
            ++i;
        } else if (numbers[j] < s) {
            // j stays, because the next number has moved into its place.
            numbers.erase(numbers.begin() + static_cast<long>(j));
        } else {
            ++i;
        }
    }
    // Whatever is left lies past the set's last number, or the set is empty, so it is dropped.
    numbers.resize(j);
}

void CVlDbRecNumSet::IntersectWith(const CVlDbRecNumSet &other) {
    size_t keep = 0, j = 0;
    const std::vector<uint32_t> &theirs = other.m_numbers;
    for (size_t i = 0; i < m_numbers.size(); ++i) {
        while (j < theirs.size() && theirs[j] < m_numbers[i])
            ++j;
        if (j == theirs.size())
            break;
        if (theirs[j] == m_numbers[i])
            m_numbers[keep++] = m_numbers[i];
    }
    m_numbers.resize(keep);
    m_current = 0;
}
