// TCharMap: the fixed mapping between characters of the DOS code page 437 and
// the Symbol font, used when tagged text in either form is read or written.
//
// Contract: both tables are built once (thread-safe) when the first TCharMap is
// made and are read-only afterwards; a byte without a partner maps to 0.
#pragma once

#include <cstdint>

class TCharMap {
public:
    TCharMap();
    virtual ~TCharMap() = default;

    // Partner of a code page 437 byte in the Symbol font, 0 when there is none.
    uint8_t OemToSymbol(uint8_t c) const;
    // Partner of a Symbol-font byte in code page 437, 0 when there is none.
    uint8_t SymbolToOem(uint8_t c) const;
};
