// Byte buffer, bit set, countdown timer and text helpers.
#include "SmartBuf.h"

#include "FrwgArchive.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

// Holds bytes in a block that grows by doubling, lays a bit set over it, and adds token and number
// helpers. Resize is where memory is obtained, and it zero-fills what it adds; AppendByte and
// SetBit reach it through GrowTo before they write. A bit set goes to an archive as the output of
// ToText, and FromText rebuilds it byte by byte through AppendByte.
CSmartBuf::CSmartBuf(uint32_t size) {
    Resize(size);
}

CSmartBuf::~CSmartBuf() {
    std::free(m_data);
}

int CSmartBuf::Resize(uint32_t size) {
    if (size == m_capacity)
        return 1;
    if (size == 0) {
        Clear();
        return 1;
    }
    if (m_capacity == 0) {
        auto *p = static_cast<unsigned char *>(std::calloc(size, 1));
        if (!p)
            return 0;
        std::free(m_data);
        m_data = p;
        m_capacity = size;
        return 1;
    }
    if (size < m_capacity) {
        // Shrinking is never needed; keep the block and cut the length.
        if (m_length > size)
            m_length = size;
        return 1;
    }
    auto *p = static_cast<unsigned char *>(std::realloc(m_data, size));
    if (!p)
        return 0;
    // realloc leaves the added tail undefined. SetBit changes one bit of a byte and keeps the
    // other seven, so fresh bytes must start as 0.
    std::memset(p + m_capacity, 0, size - m_capacity);
    m_data = p;
    m_capacity = size;
    return 1;
}

bool CSmartBuf::GrowTo(uint32_t needed) {
    while (m_capacity < needed) {
        // From an empty buffer a need of 5 steps through 1, 2, 4 and 8. Doubling 2^31 wraps to 0,
        // which the next test turns into a failure instead of an endless loop.
        uint32_t next = m_capacity == 0 ? 1 : m_capacity * 2;
        if (next <= m_capacity || !Resize(next))
            return false;
    }
    return true;
}

void CSmartBuf::AppendByte(unsigned char b) {
    if (!GrowTo(m_length + 1))
        return;
    m_data[m_length++] = b;
}

void CSmartBuf::CopyFrom(const CSmartBuf &other) {
    Clear();
    if (other.m_length == 0)
        return;
    if (m_capacity < other.m_length && !Resize(other.m_length))
        return;
    std::memcpy(m_data, other.m_data, other.m_length);
    m_length = other.m_length;
}

CMyBitmap::CMyBitmap(uint32_t bits) {
    // Touching the highest bit sizes buffer and count in one step and leaves that bit at 1: 10
    // bits give length 2, count 10 and a second byte of 0x02.
    if (bits > 0)
        SetBit(bits - 1, 1);
}

void CMyBitmap::SetBit(uint32_t i, int value) {
    uint32_t byte = i / 8;
    if (!GrowTo(byte + 1))
        return;
    if (m_length < byte + 1)
        m_length = byte + 1;
    if (m_bitCount < i + 1)
        m_bitCount = i + 1;
    unsigned char mask = static_cast<unsigned char>(1u << (i % 8));
    if (value)
        m_data[byte] |= mask;
    else
        m_data[byte] &= static_cast<unsigned char>(~mask);
}

bool CMyBitmap::GetBit(uint32_t i) const {
    if (i / 8 >= m_length)
        return false;
    return (m_data[i / 8] >> (i % 8)) & 1;
}

void CMyBitmap::SetAll(int value) {
    for (uint32_t i = 0; i < m_bitCount; ++i)
        SetBit(i, value);
}

void CMyBitmap::CopyFrom(const CMyBitmap &other) {
    CSmartBuf::CopyFrom(other);
    // Must follow the base copy, which calls the virtual Clear and so zeroes the bit count.
    m_bitCount = other.m_bitCount;
}

std::string CMyBitmap::ToText() const {
    std::string s;
    auto put = [&s](unsigned char b) {
        // 0xA5 becomes 0xD2 0x81. The high bit in both characters keeps NUL and ASCII out of the
        // text.
        s += static_cast<char>(0x80 | (b >> 1));
        s += static_cast<char>(0x80 | (b & 1));
    };
    put(static_cast<unsigned char>((m_bitCount >> 8) & 0xFF));
    put(static_cast<unsigned char>(m_bitCount & 0xFF));
    for (uint32_t i = 0; i < m_length; ++i)
        put(m_data[i]);
    return s;
}

void CMyBitmap::FromText(const std::string &s) {
    Clear();
    auto get = [&s](size_t at) {
        auto a = static_cast<unsigned char>(s[at]);
        auto b = static_cast<unsigned char>(s[at + 1]);
        return static_cast<unsigned char>(((a << 1) | (b & 0x7F)) & 0xFF);
    };
    if (s.size() < 4)
        return;
    m_bitCount = (static_cast<uint32_t>(get(0)) << 8) + get(2);
    for (size_t i = 4; i + 1 < s.size(); i += 2)
        AppendByte(get(i));
}

void CMyBitmap::Store(CArchiveWriter &ar) const {
    ar.Text(ToText());
}

void CMyBitmap::Load(CArchiveReader &ar) {
    FromText(ar.Text());
}

int64_t CountdownTimer::Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string NextToken(std::string &text, const std::string &delimiters) {
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Back-quotes stay in the token. With a comma as delimiter, a`b,c`,d yields a`b,c` and
        // leaves d.
        if (c == '`') {
            quoted = !quoted;
        } else if (!quoted && delimiters.find(c) != std::string::npos) {
            std::string token = text.substr(0, i);
            text.erase(0, i + 1);
            return token;
        }
    }
    std::string token;
    token.swap(text);
    return token;
}

int ParseNumber(const char *chars, size_t count) {
    std::string s(chars, strnlen(chars, count));
    return std::atoi(s.c_str());
}

std::string FormatNumber(int n) {
    return std::to_string(n);
}
