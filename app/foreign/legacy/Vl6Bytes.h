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

} // namespace legacy
