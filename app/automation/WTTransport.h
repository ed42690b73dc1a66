// WTTransport: records in byte-array variants (the archive bytes and nothing else), styled
// strings between the program's form and the wire form, and text between the program's
// Windows-1252 and the UTF-8 of automation strings.
//
// Contract: VariantToObject throws CComError(E_INVALIDARG) when the variant (after following
// a reference) is not a byte array, and an automation error (DISP_E_EXCEPTION) when the
// archive is short or holds an impossible count; the record then keeps what was read.
#pragma once

#include <string>
#include <vector>

#include "CStyledString.h"
#include "Dispatch.h"
#include "Variant.h"
#include "WTRecords.h"

WT::StyledText ToWire(const CStyledString &s);
CStyledString FromWire(const WT::StyledText &s);

// Windows-1252 <-> the UTF-8 form of automation strings.
std::string ToAutomationText(const std::string &ansi);
std::string FromAutomationText(const std::string &utf8);

// A string argument of a dispatch call as Windows-1252 text.
std::string AnsiArg(vlcom::DispArgs &a, size_t i);
// The same as record text (WireArchive.h): every character kept, for text that goes back
// to the add-in in the call's answer.
std::string RecordTextArg(vlcom::DispArgs &a, size_t i);

vlcom::Variant BytesToVariant(const std::string &bytes);
// The bytes of a byte-array variant; E_INVALIDARG for anything else.
std::string VariantToBytes(const vlcom::Variant &v);
// Throws the automation error of an archive that could not be read.
[[noreturn]] void ThrowArchiveError(const WT::WireError &e);

template <class T> vlcom::Variant ObjectToVariant(const T &record) {
    return BytesToVariant(WT::ToBytes(record));
}

template <class T> void VariantToObject(const vlcom::Variant &v, T &record) {
    const std::string bytes = VariantToBytes(v);
    try {
        WT::FromBytes(bytes, record);
    } catch (const WT::WireError &e) {
        ThrowArchiveError(e);
    }
}

vlcom::Variant StyledStringToVariant(const CStyledString &s);
void VariantToStyledString(const vlcom::Variant &v, CStyledString &s);
