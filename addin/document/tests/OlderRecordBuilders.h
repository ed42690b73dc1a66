// Builders of the sibling's older citation records for the tests: the record proper,
// its checksummed form and its hex form.
#pragma once

#include "OlderFields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace penroost {
namespace {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes &b, uint32_t v, bool bigEndian = true) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i)));
}
inline void Put16(Bytes &b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// The record proper of a checksummed or hex record: signatures, the length L at 31, the
// text at 36 (L - 3 bytes).
inline Bytes RecordProper(const std::string &text, bool bigEndian = true, uint32_t sig1 = kOlderSignature1) {
    Bytes r;
    Put32(r, sig1, bigEndian);
    Put32(r, kOlderSignature2, bigEndian);
    r.resize(31, 0);
    Put32(r, static_cast<uint32_t>(text.size() + 3), bigEndian);
    r.push_back(0);
    r.insert(r.end(), text.begin(), text.end());
    return r;
}

inline Bytes Checksummed(const Bytes &proper) {
    Bytes covered;
    Put16(covered, static_cast<uint32_t>(proper.size() + 2));
    covered.insert(covered.end(), proper.begin(), proper.end());
    Bytes b;
    Put32(b, OlderFieldChecksum(covered.data(), covered.size()));
    b.insert(b.end(), covered.begin(), covered.end());
    return b;
}

inline std::string Hex(const Bytes &b) {
    static const char *digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// The hex record: 12 header digits (checksum of the payload digits, their count), then
// the payload digits.
inline std::string HexRecord(const Bytes &proper) {
    const std::string payload = Hex(proper);
    Bytes header;
    Put32(header, OlderFieldChecksum(reinterpret_cast<const uint8_t *>(payload.data()), payload.size()));
    Put16(header, static_cast<uint32_t>(payload.size()));
    return Hex(header) + payload;
}

} // namespace
} // namespace penroost
