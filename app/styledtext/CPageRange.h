// Page ranges: a pages field cut into comma-separated ranges, each parsed into the
// text before the first page, the first and last page and the text after them.
//
// Contract: value types; a text that is not a range, or is entered with a leading
// "=", is kept whole (with its styles) in the prefix. Nothing throws except
// std::bad_alloc.
#pragma once

#include <memory>
#include <vector>

#include "CStyledString.h"

class CPageRange {
public:
    static constexpr int kMaxParsed = 255;

    // Reads "prefix first - last suffix" (or "/" between the pages) from the first
    // 255 characters; otherwise the whole text goes to the prefix.
    void Parse(const CStyledString &text);

    CStyledString m_prefix;
    CStyledString m_firstPage;
    CStyledString m_lastPage;
    CStyledString m_suffix;
    int m_parsed = 0;
};

class CPageRangeList {
public:
    // Appends one range per comma-separated part; a comma as the last character
    // does not split, and a text starting with "=" is one unparsed range.
    void Parse(const CStyledString &field);

    int GetSize() const { return static_cast<int>(m_ranges.size()); }
    CPageRange &GetAt(int i) { return *m_ranges.at(static_cast<size_t>(i)); }
    const CPageRange &GetAt(int i) const { return *m_ranges.at(static_cast<size_t>(i)); }
    void RemoveAll() { m_ranges.clear(); }

private:
    std::vector<std::unique_ptr<CPageRange>> m_ranges;
};
