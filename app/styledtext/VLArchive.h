// VLArchive: the little-endian byte archive through which persistent objects
// (styled strings, records, definitions) store and load themselves, with the
// counted-string and element-count forms that stored files use.
//
// Contract: an archive is either storing (bytes are appended to its buffer) or
// loading (bytes are read from a buffer it copies). Reading past the end throws
// VLArchiveException with cause kEndOfFile; nothing else throws except
// std::bad_alloc. Single-threaded.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class VLArchiveException : public std::runtime_error {
public:
    enum Cause { kGeneric = 1, kBadSchema = 6, kEndOfFile = 8 };
    VLArchiveException(Cause cause, const char *what) : std::runtime_error(what), fCause(cause) {}
    Cause GetCause() const { return fCause; }

private:
    Cause fCause;
};

class VLArchive {
public:
    // A storing archive with an empty buffer.
    VLArchive() = default;
    // A loading archive over a copy of `bytes`.
    explicit VLArchive(std::string_view bytes) : fBuffer(bytes), fLoading(true) {}

    bool IsLoading() const { return fLoading; }
    bool IsStoring() const { return !fLoading; }
    // Stored bytes (storing) or the whole input (loading).
    const std::string &Buffer() const { return fBuffer; }
    size_t Position() const { return fPos; }
    bool AtEnd() const { return fPos >= fBuffer.size(); }

    void WriteBytes(const void *data, size_t n);
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void ReadBytes(void *data, size_t n);
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();

    // Narrow string: length prefix (one byte below 0xFF; else 0xFF and a 16-bit
    // length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length), then the bytes.
    void WriteString(const std::string &s);
    // Reads the narrow form, or the wide form (0xFF 0xFFFE, a length prefix of
    // UTF-16 units, the units) converted to Windows-1252.
    std::string ReadString();
    // Element count: 16-bit below 0xFFFF, else 0xFFFF and a 32-bit count.
    void WriteCount(uint32_t n);
    uint32_t ReadCount();

private:
    void Need(size_t n) const;
    uint32_t ReadLengthPrefix(bool *wide);

    std::string fBuffer;
    size_t fPos = 0;
    bool fLoading = false;
};
