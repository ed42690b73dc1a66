// TDataMover: bounded reading and writing of little-endian values in a byte
// buffer, as definition images, header records and filter files are coded. The
// caller keeps the cursor; the mover keeps the buffer's bounds and an overflow
// flag.
//
// Contract: a get or put of n bytes happens only when all n bytes lie inside
// the buffer; otherwise nothing moves, the cursor stays and the overflow flag is
// set (it stays set until ClearOverflow). Texts are stored with their
// terminating zero. Not thread-safe per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TDataMover {
public:
    TDataMover() = default;
    // The buffer [begin, begin + size); its last usable byte is begin + size - 1.
    TDataMover(uint8_t *begin, size_t size) { SetBuffer(begin, size); }
    void SetBuffer(uint8_t *begin, size_t size);

    bool Overflowed() const { return fOverflow; }
    void ClearOverflow() { fOverflow = false; }

    void GetByte(uint8_t *&cursor, uint8_t &value);
    void GetShort(uint8_t *&cursor, uint16_t &value);
    void GetLong(uint8_t *&cursor, uint32_t &value);
    void GetBytes(uint8_t *&cursor, void *out, size_t n);
    // The text up to its zero; when no zero lies before the end of the buffer,
    // the flag is set, the text is empty and the cursor moves by one.
    void GetText(uint8_t *&cursor, std::string &text);
    // The same text as a view into the buffer, without copying it.
    std::string_view GetTextView(uint8_t *&cursor);

    void PutByte(uint8_t *&cursor, uint8_t value);
    void PutShort(uint8_t *&cursor, uint16_t value);
    void PutLong(uint8_t *&cursor, uint32_t value);
    void PutBytes(uint8_t *&cursor, const void *data, size_t n);
    // The text and its terminating zero.
    void PutText(uint8_t *&cursor, const std::string &text);

private:
    bool Fits(const uint8_t *cursor, size_t n);

    uint8_t *fBegin = nullptr;
    uint8_t *fEnd = nullptr; // one past the last usable byte
    bool fOverflow = false;
};
