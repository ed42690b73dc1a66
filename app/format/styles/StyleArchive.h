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

// A number kept in the file as the unsigned `Stored` (8, 16 or 32 bits), read back through
// `Read` (the signed type of that width where the field is signed).
template <class Stored, class Read = Stored, class V> void Number(VLArchive &ar, V &v) {
    static_assert(sizeof(Stored) == 1 || sizeof(Stored) == 2 || sizeof(Stored) == 4);
    if (ar.IsStoring()) {
        if constexpr (sizeof(Stored) == 1)
            ar.WriteByte(static_cast<uint8_t>(v));
        else if constexpr (sizeof(Stored) == 2)
            ar.WriteWord(static_cast<uint16_t>(v));
        else
            ar.WriteDWord(static_cast<uint32_t>(v));
        return;
    }
    Stored stored;
    if constexpr (sizeof(Stored) == 1)
        stored = ar.ReadByte();
    else if constexpr (sizeof(Stored) == 2)
        stored = ar.ReadWord();
    else
        stored = ar.ReadDWord();
    v = static_cast<V>(static_cast<Read>(stored));
}

// A value the archive writes with << and reads with >>.
template <class V> void Streamed(VLArchive &ar, V &v) {
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}

inline void Int(VLArchive &ar, int &v) {
    Number<uint32_t, int32_t>(ar, v);
}
// An int kept in a 16-bit field (signed on reading).
inline void WordInt(VLArchive &ar, int &v) {
    Number<uint16_t, int16_t>(ar, v);
}
// An int kept in a 16-bit field, read unsigned (counts up to 65,535).
inline void UWordInt(VLArchive &ar, int &v) {
    Number<uint16_t>(ar, v);
}
inline void Word(VLArchive &ar, uint16_t &v) {
    Number<uint16_t>(ar, v);
}
// An int kept in one byte.
inline void ByteInt(VLArchive &ar, int &v) {
    Number<uint8_t>(ar, v);
}
inline void Styled(VLArchive &ar, CStyledString &s) {
    Streamed(ar, s);
}
inline void Run(VLArchive &ar, CStyleRun &r) {
    Streamed(ar, r);
}

inline void String(VLArchive &ar, std::string &s) {
    if (ar.IsStoring())
        ar.WriteString(s);
    else
        s = ar.ReadString();
}

} // namespace styles_ar
