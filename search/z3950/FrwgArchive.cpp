// Archive codec: explicit little-endian field-by-field reading and writing.
#include "FrwgArchive.h"

// Turns integers and strings into bytes, least significant byte first, and back again. The writer
// passes every integer down to Byte; the reader mirrors this and checks the remaining size through
// Need before it takes anything. Text on both sides must agree on the length prefixes, because the
// reader picks the form from the first bytes alone.
void CArchiveWriter::Int16(uint16_t v) {
    Byte(v & 0xFF);
    Byte(v >> 8);
}

void CArchiveWriter::Int32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        Byte((u >> (8 * i)) & 0xFF);
}

void CArchiveWriter::Int64(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        Byte((u >> (8 * i)) & 0xFF);
}

void CArchiveWriter::Text(std::string_view s) {
    size_t n = s.size();
    // 255 is the escape value, so 254 characters take one length byte while 255 are written as FF,
    // FF 00. Lengths of 0xFFFE and above go to 32 bits because the reader takes 0xFFFE as the
    // UTF-16 marker.
    if (n < 255) {
        Byte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        Byte(0xFF);
        Int16(static_cast<uint16_t>(n));
    } else {
        Byte(0xFF);
        Int16(0xFFFF);
        Int32(static_cast<int32_t>(n));
    }
    m_out += s;
}

void CArchiveReader::Need(size_t n) {
    // m_pos never passes m_size, so this subtraction cannot wrap, whereas m_pos + n could.
    if (n > m_size - m_pos)
        throw CArchiveError("unexpected end of file");
}

uint8_t CArchiveReader::Byte() {
    Need(1);
    return static_cast<uint8_t>(m_p[m_pos++]);
}

uint16_t CArchiveReader::Int16() {
    uint16_t lo = Byte();
    uint16_t hi = Byte();
    return static_cast<uint16_t>(lo | (hi << 8));
}

int32_t CArchiveReader::Int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
}

int64_t CArchiveReader::Int64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(Byte()) << (8 * i);
    return static_cast<int64_t>(v);
}

uint32_t CArchiveReader::Length16or32(uint16_t first) {
    if (first != 0xFFFF)
        return first;
    return static_cast<uint32_t>(Int32());
}

std::string CArchiveReader::Text() {
    uint32_t n = Byte();
    bool wide = false;
    if (n == 0xFF) {
        uint16_t w = Int16();
        if (w == 0xFFFE) {
            wide = true;
            n = Byte();
            if (n == 0xFF)
                n = Length16or32(Int16());
        } else {
            n = Length16or32(w);
        }
    }
    if (!wide) {
        Need(n);
        std::string s(m_p + m_pos, n);
        m_pos += n;
        return s;
    }
    // Checked before reserve, so a corrupt length throws instead of asking for gigabytes; halving
    // the remainder avoids overflow in n * 2.
    if (n > (m_size - m_pos) / 2)
        throw CArchiveError("unexpected end of file");
    std::string s;
    s.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t u = Int16();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            s += static_cast<char>(u);
        else
            s += '?';
    }
    return s;
}
