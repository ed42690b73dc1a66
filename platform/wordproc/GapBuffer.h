// A sequence with a gap at the last edit, so that edits running through it (a formatting
// pass rewriting every field in order) move only the elements between one edit and the next,
// not the rest of the sequence. For elements that are cheap to copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace wordproc {

template <typename T> class GapBuffer {
public:
    size_t size() const { return m_data.size() - m_gap; }
    bool empty() const { return size() == 0; }
    T &operator[](size_t i) { return m_data[i < m_gapStart ? i : i + m_gap]; }
    const T &operator[](size_t i) const { return m_data[i < m_gapStart ? i : i + m_gap]; }
    T &back() { return (*this)[size() - 1]; }
    const T &back() const { return (*this)[size() - 1]; }
    void insert(size_t at, const T *first, size_t n) {
        MoveGap(at);
        if (m_gap < n)
            Grow(n);
        std::copy(first, first + n, m_data.begin() + m_gapStart);
        m_gapStart += n;
        m_gap -= n;
    }
    void erase(size_t from, size_t to) {
        MoveGap(from);
        m_gap += to - from;
    }
    // [from, to) replaced by n elements: those in common overwritten in place.
    void replace(size_t from, size_t to, const T *first, size_t n) {
        const size_t common = std::min(to - from, n);
        for (size_t i = 0; i < common; ++i)
            (*this)[from + i] = first[i];
        if (n > common)
            insert(to, first + common, n - common);
        else
            erase(from + common, to);
    }
    void push_back(const T &c) {
        if (m_gap == 0 || m_gapStart != size()) {
            insert(size(), &c, 1);
            return;
        }
        m_data[m_gapStart++] = c;
        --m_gap;
    }
    void clear() {
        m_data.clear();
        m_gapStart = m_gap = 0;
    }
    void reserve(size_t n) {
        if (n > size())
            Grow(n - size());
    }
    GapBuffer &operator=(const std::vector<T> &items) {
        m_data = items;
        m_gapStart = items.size();
        m_gap = 0;
        return *this;
    }
    std::vector<T> Slice(size_t from, size_t to) const {
        std::vector<T> out;
        out.reserve(to - from);
        for (size_t i = from; i < to; ++i)
            out.push_back((*this)[i]);
        return out;
    }
    // Calls f on each element of [from, to) in order, a contiguous run at a time.
    template <typename F> void ForEachRun(size_t from, size_t to, F f) const {
        const size_t split = std::clamp(m_gapStart, from, to);
        if (from < split)
            f(m_data.data() + from, split - from);
        if (split < to)
            f(m_data.data() + split + m_gap, to - split);
    }

private:
    void MoveGap(size_t at) {
        if (at < m_gapStart)
            std::move_backward(m_data.begin() + at, m_data.begin() + m_gapStart,
                               m_data.begin() + m_gapStart + m_gap);
        else if (at > m_gapStart)
            std::move(m_data.begin() + m_gapStart + m_gap, m_data.begin() + at + m_gap,
                      m_data.begin() + m_gapStart);
        m_gapStart = at;
    }
    void Grow(size_t need) {
        const size_t n = size();
        const size_t capacity = std::max(n * 2, n + need + 64);
        std::vector<T> data(capacity);
        std::copy(m_data.begin(), m_data.begin() + m_gapStart, data.begin());
        const size_t tail = m_data.size() - m_gapStart - m_gap;
        std::copy(m_data.end() - tail, m_data.end(), data.end() - tail);
        m_gap = capacity - n;
        m_data = std::move(data);
    }
    std::vector<T> m_data;
    size_t m_gapStart = 0, m_gap = 0;
};

} // namespace wordproc
