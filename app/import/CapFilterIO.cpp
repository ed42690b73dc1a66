// Typed values of the filter file's raw stream: writing to the uncompressed
// stream and decoding value by value from the compressed file.
#include "CapFilterIO.h"

#include "CapStatus.h"
#include "TCompressedFile.h"

// Encodes typed values into a byte stream and decodes them again in the same order. Every write
// goes through one switch, which either packs a small value into a work area or points at the
// caller's bytes, and then emits head, block and plain bytes in that sequence. A short write only
// sets a flag that stays set, so a return of 0 does not prove that the bytes were written. The
// reading methods all work at one shared bit position, and because the stream holds no type codes,
// the calls must match the order and types of the writes.
int CCapWriter::WriteTypedValue(int code, const void *source, int length) {
    uint8_t work[8];
    TDataMover mover(work, sizeof work);
    uint8_t *cursor = work;
    const void *bytes = nullptr;
    size_t n = 0;
    const CCapBuffer *block = nullptr;
    switch (code) {
    case kCapValueText: {
        const char *text = static_cast<const char *>(source);
        bytes = text;
        // The extra byte is the NUL at which CCapReader::Text stops: "ab" takes 3 bytes. A text
        // with a NUL inside is cut there.
        n = std::char_traits<char>::length(text) + 1;
        break;
    }
    case kCapValueInt16:
        mover.PutShort(cursor, static_cast<uint16_t>(*static_cast<const int16_t *>(source)));
        break;
    case kCapValueInt32:
        mover.PutLong(cursor, static_cast<uint32_t>(*static_cast<const int32_t *>(source)));
        break;
    case kCapValueFlag:
        // Only the low byte survives, so -1 is stored as 0xFF and comes back as -1, while 256 is
        // stored as 0.
        mover.PutByte(cursor, static_cast<uint8_t>(*static_cast<const int32_t *>(source) & 0xFF));
        break;
    case kCapValueBlock:
        block = static_cast<const CCapBuffer *>(source);
        // The length goes out as the head; the block pointer is kept so that its bytes can follow
        // once the head is written.
        mover.PutShort(cursor, static_cast<uint16_t>(block->Length()));
        break;
    default:
        bytes = source;
        n = length > 0 ? static_cast<size_t>(length) : 0;
        break;
    }
    if (mover.Overflowed())
        return kCapNoMemory;
    size_t head = static_cast<size_t>(cursor - work);
    if (head && std::fwrite(work, 1, head, fFile) != head)
        fFailed = true;
    if (block && block->Length() > 0 &&
        std::fwrite(block->Data(), 1, static_cast<size_t>(block->Length()), fFile) !=
            static_cast<size_t>(block->Length()))
        fFailed = true;
    if (bytes && n && std::fwrite(bytes, 1, n, fFile) != n)
        fFailed = true;
    return 0;
}

int CCapWriter::Int16(int v) {
    // Keeps the low 16 bits: 40000 would be read back as -25536, which Count rejects, so list
    // sizes must stay within 32,767.
    int16_t s = static_cast<int16_t>(v);
    return WriteTypedValue(kCapValueInt16, &s, 0);
}

int CCapWriter::Int32(int32_t v) {
    return WriteTypedValue(kCapValueInt32, &v, 0);
}

int CCapWriter::Flag(int32_t v) {
    return WriteTypedValue(kCapValueFlag, &v, 0);
}

int CCapReader::Raw(void *dest, int n) {
    // An empty request succeeds without touching the stream or the bit position.
    if (n <= 0)
        return 0;
    int decoded = 0;
    fFile.Decode(&fBitPos, static_cast<uint8_t *>(dest), n, &decoded);
    return decoded == n ? 0 : kCapFilterReadError;
}

int CCapReader::Int16(int16_t &v) {
    uint8_t b[2];
    if (int rc = Raw(b, 2))
        return rc;
    // The low byte comes first: 0x2C, 0x01 gives 0x2C | 0x100 = 300.
    v = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return 0;
}

int CCapReader::Count(int &count) {
    int16_t n;
    if (int rc = Int16(n))
        return rc;
    if (n < 0)
        return kCapFilterReadError;
    count = n;
    return 0;
}

int CCapReader::Int32(int32_t &v) {
    uint8_t b[4];
    if (int rc = Raw(b, 4))
        return rc;
    uint32_t u = 0;
    // Starts at the highest byte, so that each shift makes room for the next lower one: 1, 2, 0, 0
    // gives 0x0201 = 513.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | b[i];
    v = static_cast<int32_t>(u);
    return 0;
}

int CCapReader::Flag(int32_t &v) {
    uint8_t b;
    if (int rc = Raw(&b, 1))
        return rc;
    v = static_cast<int8_t>(b);
    return 0;
}

int CCapReader::Text(std::string &out) {
    // On a failure further down, the characters decoded so far remain in `out`.
    out.clear();
    for (;;) {
        uint8_t c;
        if (int rc = Raw(&c, 1))
            return rc;
        if (c == 0)
            return 0;
        // A text longer than the 32,767-character buffers it is read into can
        // only come from a damaged file.
        if (out.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
            return kCapFilterReadError;
        out.push_back(static_cast<char>(c));
    }
}

int CCapReader::Block(CCapBuffer &out) {
    int n;
    if (int rc = Count(n))
        return rc;
    if (!out.Reserve(n))
        return kCapNoMemory;
    if (n == 0)
        return 0;
    int decoded = 0;
    fFile.Decode(&fBitPos, out.Data(), n, &decoded);
    // Set even after a short decode, so the length covers only the bytes that were really filled.
    out.SetLength(decoded);
    return decoded == n ? 0 : kCapFilterReadError;
}
