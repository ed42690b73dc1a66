// Two-way field codecs for the records of output styles: each call writes the value
// to a storing archive or reads it from a loading one, so a record's Serialize lists
// its fields once, in file order.
//
// Contract: little-endian; reading past the end throws VLArchiveException(kEndOfFile).
#pragma once

#include <cstdint>
#include <string>

#include "CStyledString.h"
#include "VLArchive.h"

namespace styles_ar {

inline void Int(VLArchive &ar, int &v) {
    if (ar.IsStoring())
        ar.WriteDWord(static_cast<uint32_t>(v));
    else
        v = static_cast<int32_t>(ar.ReadDWord());
}

// An int kept in a 16-bit field (signed on reading).
inline void WordInt(VLArchive &ar, int &v) {
    if (ar.IsStoring())
        ar.WriteWord(static_cast<uint16_t>(v));
    else
        v = static_cast<int16_t>(ar.ReadWord());
}

// An int kept in a 16-bit field, read unsigned (counts up to 65,535).
inline void UWordInt(VLArchive &ar, int &v) {
    if (ar.IsStoring())
        ar.WriteWord(static_cast<uint16_t>(v));
    else
        v = ar.ReadWord();
}

inline void Word(VLArchive &ar, uint16_t &v) {
    if (ar.IsStoring())
        ar.WriteWord(v);
    else
        v = ar.ReadWord();
}

// An int kept in one byte.
inline void ByteInt(VLArchive &ar, int &v) {
    if (ar.IsStoring())
        ar.WriteByte(static_cast<uint8_t>(v));
    else
        v = ar.ReadByte();
}

inline void Styled(VLArchive &ar, CStyledString &s) {
    if (ar.IsStoring())
        ar << s;
    else
        ar >> s;
}

inline void Run(VLArchive &ar, CStyleRun &r) {
    if (ar.IsStoring())
        ar << r;
    else
        ar >> r;
}

inline void String(VLArchive &ar, std::string &s) {
    if (ar.IsStoring())
        ar.WriteString(s);
    else
        s = ar.ReadString();
}

} // namespace styles_ar
