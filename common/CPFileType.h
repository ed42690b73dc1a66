// CP::CFileType: maps a file-name extension to a four-character file-type code
// ('shlb' for shared libraries, 'TEXT', ...). The first character of a code is
// its most significant byte. The table is process-wide, filled on first use and
// guarded by a mutex, so lookups may come from any thread.
#pragma once

#include <cstdint>

namespace Kestrelwood::CP {

// 'abcd' as a code: MakeFileTypeCode("shlb") == 0x73686C62.
constexpr uint32_t MakeFileTypeCode(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

constexpr uint32_t kFileTypeUnknown = MakeFileTypeCode("????");
constexpr uint32_t kFileTypeSharedLibrary = MakeFileTypeCode("shlb");

class CFileType {
public:
    // Code '????'.
    CFileType();
    // Looks up narrow extension text (ANSI code page; a leading dot is allowed).
    // A null pointer gives '????'.
    explicit CFileType(const char *extension);

    // Looks up wide extension text: one leading '.' is dropped, the rest
    // lower-cased; an unknown extension gives '????'. A null pointer leaves the
    // code unchanged.
    void SetFromExtension(const char16_t *extension);

    uint32_t GetCode() const { return m_code; }
    void SetCode(uint32_t code) { m_code = code; }

    // Adds a code for an extension, after any codes it already has (a lookup
    // answers the first). Throws CException(kBadParams) for a null extension.
    static void Register(uint32_t code, const char16_t *extension);

private:
    uint32_t m_code;
};

} // namespace Kestrelwood::CP
