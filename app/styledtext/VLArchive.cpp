// Little-endian byte archive with the counted-string forms of stored files.
#include "VLArchive.h"

#include "VlCodePage.h"

// Every read checks before it advances, so fPos never passes the buffer's end and the subtraction
// cannot wrap; the sum fPos + n could overflow for a huge n.
void VLArchive::Need(size_t n) const {
    if (fBuffer.size() - fPos < n)
        throw VLArchiveException(VLArchiveException::kEndOfFile, "archive ended early");
}

void VLArchive::WriteBytes(const void *data, size_t n) {
    fBuffer.append(static_cast<const char *>(data), n);
}

void VLArchive::WriteByte(uint8_t v) {
    fBuffer.push_back(static_cast<char>(v));
}

void VLArchive::WriteWord(uint16_t v) {
    WriteByte(static_cast<uint8_t>(v & 0xFF));
    WriteByte(static_cast<uint8_t>(v >> 8));
}

void VLArchive::WriteDWord(uint32_t v) {
    WriteWord(static_cast<uint16_t>(v & 0xFFFF));
    WriteWord(static_cast<uint16_t>(v >> 16));
}

void VLArchive::ReadBytes(void *data, size_t n) {
    Need(n);
    fBuffer.copy(static_cast<char *>(data), n, fPos);
    fPos += n;
}

uint8_t VLArchive::ReadByte() {
    Need(1);
    return static_cast<uint8_t>(fBuffer[fPos++]);
}

// The two reads are separate statements because the operands of | have no fixed order of
// evaluation; the low byte must come first.
uint16_t VLArchive::ReadWord() {
    uint16_t lo = ReadByte();
    uint16_t hi = ReadByte();
    return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t VLArchive::ReadDWord() {
    uint32_t lo = ReadWord();
    uint32_t hi = ReadWord();
    return lo | (hi << 16);
}

// 254 bytes take the prefix FE, 255 bytes take FF FF 00. A length of 0xFFFE already goes to the
// 32-bit form, because ReadLengthPrefix takes that word as the mark of a wide string.
void VLArchive::WriteString(const std::string &s) {
    size_t n = s.size();
    if (n < 0xFF) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(n));
    }
    WriteBytes(s.data(), n);
}

// After the wide mark the real length follows as a second prefix, so the method calls itself; null
// is passed because the flag is already set.
uint32_t VLArchive::ReadLengthPrefix(bool *wide) {
    uint8_t b = ReadByte();
    if (b < 0xFF)
        return b;
    uint16_t w = ReadWord();
    if (w == 0xFFFE) {
        if (wide)
            *wide = true;
        return ReadLengthPrefix(nullptr);
    }
    if (w < 0xFFFF)
        return w;
    return ReadDWord();
}

std::string VLArchive::ReadString() {
    bool wide = false;
    uint32_t n = ReadLengthPrefix(&wide);
    if (!wide) {
        // Checked first because substr would quietly return a shorter string at the end of the
        // buffer.
        Need(n);
        std::string s = fBuffer.substr(fPos, n);
        fPos += n;
        return s;
    }
    // Each unit takes two bytes. The check precedes reserve, so a length the input cannot hold
    // throws before memory is set aside for it.
    Need(static_cast<size_t>(n) * 2);
    std::u16string units;
    units.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        units.push_back(static_cast<char16_t>(ReadWord()));
    std::string narrow;
    vl::os::WideToNarrow(vl::os::kCodePageAnsi, units, narrow);
    return narrow;
}

// Counts have no wide form, so 0xFFFE is still written as a plain word here, unlike in
// WriteString.
void VLArchive::WriteCount(uint32_t n) {
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(n);
    }
}

uint32_t VLArchive::ReadCount() {
    uint16_t w = ReadWord();
    if (w != 0xFFFF)
        return w;
    return ReadDWord();
}
