// Little-endian archive codec for the host file and query trees: bytes, int32, int64
// and archived strings. Reading is bounds-checked and throws CArchiveError on a short
// or malformed value; callers catch it at their boundary and report it.
//
// Archived string (8-bit text, no terminator):
//   len < 255              : u8 len, bytes
//   len < 0xFFFE           : u8 0xFF, u16 len, bytes
//   otherwise              : u8 0xFF, u16 0xFFFF, u32 len, bytes
// The reader also accepts the UTF-16 form: u8 0xFF, u16 0xFFFE, then a length prefix
// as above counting 16-bit units, then UTF-16LE text (converted to Windows-1252,
// unmappable characters become '?').
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class CArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CArchiveWriter {
public:
    void Byte(uint8_t b) { m_out += static_cast<char>(b); }
    void Int16(uint16_t v);
    void Int32(int32_t v);
    void Int64(int64_t v);
    void Text(std::string_view s);
    void Raw(std::string_view s) { m_out += s; }
    const std::string &Bytes() const { return m_out; }

private:
    std::string m_out;
};

class CArchiveReader {
public:
    CArchiveReader(const char *data, size_t size) : m_p(data), m_size(size) {}
    uint8_t Byte();
    uint16_t Int16();
    int32_t Int32();
    int64_t Int64();
    std::string Text();
    bool AtEnd() const { return m_pos >= m_size; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }

private:
    void Need(size_t n);
    uint32_t Length16or32(uint16_t first);
    const char *m_p;
    size_t m_size;
    size_t m_pos = 0;
};
