// CRefCountedText: the counted text block in which the library returns every string.
// The block is allocated with new[] as [int32 count][text bytes][NUL]; the library
// makes it with count 1 and never touches it again. The receiver reads Text(), calls
// Release() when done, which frees the block with delete[] when the count reaches 0.
// The value is one pointer and trivially copyable, so it crosses the library boundary
// as a plain return value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct CRefCountedText {
    char *m_block = nullptr;

    // Makes a new block holding `text` (count 1). Never returns an empty value unless
    // memory is exhausted.
    static CRefCountedText Make(std::string_view text);

    const char *Text() const { return m_block ? m_block + 4 : ""; }
    size_t Length() const;
    int32_t Count() const;
    std::string Str() const { return std::string(Text(), Length()); }
    void AddRef();
    // Decrements the count; frees the block at zero. Leaves this value empty.
    void Release();
};

// The text of a block received from the library, which is released: how a receiver reads one.
inline std::string TakeText(CRefCountedText t) {
    std::string s = t.Str();
    t.Release();
    return s;
}
