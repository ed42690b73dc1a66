// Transfer index file codec: archive strings, the header, the 32 slot records and the
// reference list, read and written field by field.
#include "database/access/TransferIdxFile.h"

namespace trf {
namespace {

// Numbers go out one byte at a time through this helper, so the stored order never depends on the
// byte order of the machine.
void PutU8(std::string &out, uint8_t v) {
    out.push_back(static_cast<char>(v));
}

// Low byte first: 0x1234 becomes the bytes 34 12. PutU32 relies on this and sends its low half
// first, so 0x00010203 becomes 03 02 01 00.
void PutU16(std::string &out, uint16_t v) {
    PutU8(out, static_cast<uint8_t>(v & 0xFF));
    PutU8(out, static_cast<uint8_t>(v >> 8));
}

void PutU32(std::string &out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

// The three fixed-size getters share one rule: `pos` moves only when the whole number was there,
// so after a failure the caller still stands where it began.
bool GetU8(const std::string &in, size_t &pos, uint8_t &v) {
    if (pos + 1 > in.size())
        return false;
    v = static_cast<uint8_t>(in[pos]);
    pos += 1;
    return true;
}

bool GetU16(const std::string &in, size_t &pos, uint16_t &v) {
    if (pos + 2 > in.size())
        return false;
    // Each char passes through uint8_t first, because a plain char may be signed and a byte such
    // as 0x80 would otherwise spread its sign over the high bits.
    v = static_cast<uint16_t>(static_cast<uint8_t>(in[pos]) | static_cast<uint8_t>(in[pos + 1]) << 8);
    pos += 2;
    return true;
}

bool GetU32(const std::string &in, size_t &pos, uint32_t &v) {
    uint16_t lo = 0, hi = 0;
    // Works on a copy, since the low half may be present while the high half is missing; `pos`
    // must not stop between the two.
    size_t p = pos;
    if (!GetU16(in, p, lo) || !GetU16(in, p, hi))
        return false;
    v = static_cast<uint32_t>(lo) | static_cast<uint32_t>(hi) << 16;
    pos = p;
    return true;
}

// The length prefix after an optional wide marker.
bool GetLength(const std::string &in, size_t &pos, uint32_t &length, bool &wide) {
    // Unlike the getters above, this one can leave `pos` advanced when it fails, so GetString
    // hands it a copy. The bytes 05 give length 5, and FF 2C 01 give 300.
    uint8_t b = 0;
    if (!GetU8(in, pos, b))
        return false;
    if (b < 0xFF) {
        length = b;
        return true;
    }
    uint16_t w = 0;
    if (!GetU16(in, pos, w))
        return false;
    if (w == 0xFFFE) {
        if (wide)
            return false; // a second wide marker: not a string of this form
        wide = true;
        // Goes at most one level deep, because `wide` is now set and a second marker is refused
        // above.
        return GetLength(in, pos, length, wide);
    }
    if (w < 0xFFFF) {
        length = w;
        return true;
    }
    return GetU32(in, pos, length);
}

} // namespace

// Each form stops just short of the values the reader takes as markers. Length 254 takes one byte,
// 255 becomes FF FF 00, and 65534 already needs the 32-bit form because 0xFFFE in the 16-bit field
// would announce a wide string.
void PutString(std::string &out, const std::string &text) {
    const size_t n = text.size();
    if (n < 0xFF) {
        PutU8(out, static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        PutU8(out, 0xFF);
        PutU16(out, static_cast<uint16_t>(n));
    } else {
        PutU8(out, 0xFF);
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<uint32_t>(n));
    }
    out += text;
}

bool GetString(const std::string &in, size_t &pos, std::string &text) {
    size_t p = pos;
    uint32_t length = 0;
    bool wide = false;
    if (!GetLength(in, p, length, wide))
        return false;
    // Computed in 64 bits: a wide length of 0x80000000 doubled in 32 bits would wrap to 0 and pass
    // the size check below.
    const uint64_t bytes = wide ? uint64_t(length) * 2 : length;
    // Compares with what is left instead of adding to `p`; GetLength never moves `p` past the end,
    // so the subtraction cannot wrap.
    if (bytes > in.size() - p)
        return false;
    if (!wide) {
        text.assign(in, p, length);
    } else {
        // Wide characters: the single-byte code page holds 0..255; others become "?".
        text.clear();
        for (uint32_t i = 0; i < length; ++i) {
            // Low byte first: 41 00 is kept as "A", while AC 20 gives 0x20AC, which is above 0xFF
            // and becomes "?".
            const unsigned c = static_cast<uint8_t>(in[p + 2 * i]) | static_cast<uint8_t>(in[p + 2 * i + 1])
                                                                         << 8;
            text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        }
    }
    pos = p + static_cast<size_t>(bytes);
    return true;
}

// The field order must match Decode exactly, as nothing in the file names a field. The references
// carry no count either, so they have to stay last.
std::string Encode(const FileImage &image) {
    std::string out;
    PutString(out, kHeaderText);
    PutString(out, kVersionText);
    PutString(out, image.name);
    for (const SlotRecord &s : image.slots) {
        PutU32(out, static_cast<uint32_t>(s.referenced));
        PutString(out, s.path);
        PutU32(out, static_cast<uint32_t>(s.kind));
    }
    for (const Reference &r : image.references) {
        PutU8(out, r.slot);
        PutU32(out, r.recNum);
    }
    return out;
}

// Fills `image` as it goes, so after kTruncated it may hold the name and some of the slots; use it
// only after kOk.
ReadResult Decode(const std::string &bytes, FileImage &image, bool headerOnly) {
    size_t pos = 0;
    std::string header, version;
    // An empty file counts as no index at all. Any other file that ends inside the first string is
    // kTruncated, since the text can be compared only once it is read whole.
    if (!GetString(bytes, pos, header))
        return header.empty() && bytes.empty() ? ReadResult::kNotAnIndex : ReadResult::kTruncated;
    if (header != kHeaderText)
        return ReadResult::kNotAnIndex;
    if (!GetString(bytes, pos, version))
        return ReadResult::kTruncated;
    if (version != kVersionText)
        return ReadResult::kNotAnIndex;
    if (!GetString(bytes, pos, image.name))
        return ReadResult::kTruncated;
    if (headerOnly)
        return ReadResult::kOk;
    for (SlotRecord &s : image.slots) {
        uint32_t flag = 0, kind = 0;
        if (!GetU32(bytes, pos, flag) || !GetString(bytes, pos, s.path) || !GetU32(bytes, pos, kind))
            return ReadResult::kTruncated;
        s.referenced = static_cast<int32_t>(flag);
        s.kind = static_cast<int32_t>(kind);
    }
    // The caller may pass an image that was used before; without this, its old references would be
    // kept in front of the new ones.
    image.references.clear();
    for (;;) {
        Reference r;
        if (!GetU8(bytes, pos, r.slot) || !GetU32(bytes, pos, r.recNum))
            break; // the list ends with the file; a partial reference is dropped
        image.references.push_back(r);
    }
    return ReadResult::kOk;
}

} // namespace trf
