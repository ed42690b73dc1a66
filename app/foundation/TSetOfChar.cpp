// Bit-vector operations of TSet and the byte-set constructor of TSetOfChar.
#include "TSetOfChar.h"

#include <algorithm>

void TSet::clearAll() {
    std::fill(fBytes.begin(), fBytes.end(), 0);
}

void TSet::complement() {
    for (uint8_t &b : fBytes)
        b = static_cast<uint8_t>(~b);
    // Keep the unused bits of the last byte clear so equality stays exact.
    if (fBits % 8 && !fBytes.empty())
        fBytes.back() &= static_cast<uint8_t>((1u << (fBits % 8)) - 1);
}

TSetOfChar::TSetOfChar(const uint8_t *chars, size_t count) : TSet(256) {
    for (size_t i = 0; chars && i < count; ++i)
        setBit(chars[i]);
}
