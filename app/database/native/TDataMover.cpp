// Bounded little-endian reader and writer over a caller's buffer.
#include "database/native/TDataMover.h"

#include <cstring>

#include "kf_header.h"

// Leaves the overflow flag as it was, so a failure in an earlier buffer still shows after the
// switch.
void TDataMover::SetBuffer(uint8_t *begin, size_t size) {
    fBegin = begin;
    fEnd = begin ? begin + size : nullptr;
}

bool TDataMover::Fits(const uint8_t *cursor, size_t n) {
    // Compare as offsets so that a cursor outside the buffer is refused, not
    // moved past it.
    if (!fBegin || cursor < fBegin || cursor > fEnd || n > static_cast<size_t>(fEnd - cursor)) {
        fOverflow = true;
        return false;
    }
    return true;
}

// On overflow the value keeps what the caller had in it, as in the other fixed-size gets; only the
// flag tells.
void TDataMover::GetByte(uint8_t *&cursor, uint8_t &value) {
    if (Fits(cursor, 1))
        value = *cursor++;
}

void TDataMover::GetShort(uint8_t *&cursor, uint16_t &value) {
    if (!Fits(cursor, 2))
        return;
    value = KfGet16(cursor);
    cursor += 2;
}

void TDataMover::GetLong(uint8_t *&cursor, uint32_t &value) {
    if (!Fits(cursor, 4))
        return;
    value = KfGet32(cursor);
    cursor += 4;
}

void TDataMover::GetBytes(uint8_t *&cursor, void *out, size_t n) {
    if (!Fits(cursor, n))
        return;
    std::memcpy(out, cursor, n);
    cursor += n;
}

void TDataMover::GetText(uint8_t *&cursor, std::string &text) {
    // Unlike those gets, a failed read empties the text, because the view comes back empty.
    text.assign(GetTextView(cursor));
}

// The view points into the caller's buffer, so it holds only while those bytes stay alive and
// unchanged.
std::string_view TDataMover::GetTextView(uint8_t *&cursor) {
    if (!Fits(cursor, 1))
        return {};
    const void *zero = std::memchr(cursor, 0, static_cast<size_t>(fEnd - cursor));
    if (!zero) {
        fOverflow = true;
        ++cursor;
        return {};
    }
    // For the bytes 'a', 'b', 0 the length is 2 and the cursor moves 3, past the zero.
    size_t n = static_cast<size_t>(static_cast<const uint8_t *>(zero) - cursor);
    std::string_view text(reinterpret_cast<const char *>(cursor), n);
    cursor += n + 1;
    return text;
}

void TDataMover::PutByte(uint8_t *&cursor, uint8_t value) {
    if (Fits(cursor, 1))
        *cursor++ = value;
}

void TDataMover::PutShort(uint8_t *&cursor, uint16_t value) {
    if (!Fits(cursor, 2))
        return;
    KfPut16(cursor, value);
    cursor += 2;
}

void TDataMover::PutLong(uint8_t *&cursor, uint32_t value) {
    if (!Fits(cursor, 4))
        return;
    KfPut32(cursor, value);
    cursor += 4;
}

void TDataMover::PutBytes(uint8_t *&cursor, const void *data, size_t n) {
    if (!Fits(cursor, n))
        return;
    std::memcpy(cursor, data, n);
    cursor += n;
}

void TDataMover::PutText(uint8_t *&cursor, const std::string &text) {
    // Checking text and zero together means a text that does not fit leaves no partial bytes
    // behind.
    if (!Fits(cursor, text.size() + 1))
        return;
    std::memcpy(cursor, text.data(), text.size());
    cursor[text.size()] = 0;
    cursor += text.size() + 1;
}
