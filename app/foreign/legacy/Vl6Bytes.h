// Little-endian field codecs of the previous native format's files.
#pragma once

#include <cstdint>

namespace legacy {

inline std::uint16_t getU16(const std::uint8_t *p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t getI16(const std::uint8_t *p) {
    return static_cast<std::int16_t>(getU16(p));
}
inline void putU16(std::uint8_t *p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putI16(std::uint8_t *p, std::int16_t v) {
    putU16(p, static_cast<std::uint16_t>(v));
}

// A 24-bit record id: the word (id div 256) first, then the byte (id mod 256).
inline std::uint32_t getId3(const std::uint8_t *p) {
    return (static_cast<std::uint32_t>(getU16(p)) << 8) | p[2];
}
inline void putId3(std::uint8_t *p, std::uint32_t id) {
    putU16(p, static_cast<std::uint16_t>(id >> 8));
    p[2] = static_cast<std::uint8_t>(id);
}
constexpr std::uint32_t kNilId = 0xFFFFFF;

// Six-byte reals of the alternate header: byte 0 the exponent biased by 129 (0: the
// value zero), bytes 1 to 5 the 39-bit mantissa least significant byte first with an
// implicit leading 1, the sign in the top bit of byte 5. Reading truncates toward
// zero and refuses magnitudes above 2147483647; every 32-bit value is written exactly.
inline bool getReal48(const std::uint8_t *p, std::int32_t &out) {
    out = 0;
    if (p[0] == 0)
        return true;
    std::uint64_t mantissa = 0;
    for (int i = 5; i >= 1; --i)
        mantissa = (mantissa << 8) | p[i];
    const bool negative = (mantissa >> 39) & 1;
    const std::uint64_t full = (mantissa & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
    const int power = p[0] - 129; // value = full * 2^(power - 39)
    if (power >= 31)
        return false;
    const std::uint64_t magnitude = power < -24 ? 0 : full >> (39 - power);
    if (magnitude > 2147483647u)
        return false;
    out = negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
    return true;
}

inline void putReal48(std::uint8_t *p, std::int32_t value) {
    for (int i = 0; i < 6; ++i)
        p[i] = 0;
    if (value == 0)
        return;
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                 : static_cast<std::uint64_t>(value);
    int power = 0;
    while ((magnitude >> (power + 1)) != 0)
        ++power;
    std::uint64_t mantissa = (magnitude << (39 - power)) & ((std::uint64_t{1} << 39) - 1);
    if (negative)
        mantissa |= std::uint64_t{1} << 39;
    p[0] = static_cast<std::uint8_t>(power + 129);
    for (int i = 1; i <= 5; ++i, mantissa >>= 8)
        p[i] = static_cast<std::uint8_t>(mantissa);
}

} // namespace legacy
