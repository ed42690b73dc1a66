// Counted text blocks returned to the caller; layout: int32 count (little-endian,
// host order on this platform) at offset 0, NUL-terminated text at offset 4.
#include "RefCountedText.h"

#include <cstring>
#include <new>

CRefCountedText CRefCountedText::Make(std::string_view text) {
    CRefCountedText r;
    r.m_block = new (std::nothrow) char[text.size() + 5];
    if (!r.m_block)
        return r;
    int32_t one = 1;
    std::memcpy(r.m_block, &one, 4);
    if (!text.empty())
        std::memcpy(r.m_block + 4, text.data(), text.size());
    r.m_block[4 + text.size()] = '\0';
    return r;
}

size_t CRefCountedText::Length() const {
    return m_block ? std::strlen(m_block + 4) : 0;
}

int32_t CRefCountedText::Count() const {
    int32_t n = 0;
    if (m_block)
        std::memcpy(&n, m_block, 4);
    return n;
}

void CRefCountedText::AddRef() {
    if (!m_block)
        return;
    int32_t n = Count() + 1;
    std::memcpy(m_block, &n, 4);
}

void CRefCountedText::Release() {
    if (!m_block)
        return;
    int32_t n = Count() - 1;
    if (n <= 0)
        delete[] m_block;
    else
        std::memcpy(m_block, &n, 4);
    m_block = nullptr;
}
