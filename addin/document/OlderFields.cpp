/*
 * Recognises fields of the older format and extracts the citation text from their binary records.
 * A field is classified by a word in its code or, failing that, by the tag in a marker record.
 * DecodeOlderRecord then reads the record from one of three storage forms into a fixed buffer,
 * where the record proper begins at kOlderRecordOffset, and checks its two signatures before
 * taking any text. Marker fields stand in a group of opening marker, picture and closing marker;
 * once the opening one has been accepted, the rest of its group is removed.
 */
#include "OlderFields.h"

#include "CitationFieldCodes.h"
#include "VlCodePage.h"

#include <cstring>
#include <vector>

namespace penroost {

namespace {

uint32_t Read32(const uint8_t *p, bool bigEndian) {
    return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                     : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

uint16_t Read16BE(const uint8_t *p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

std::u16string AnsiText(const uint8_t *p, size_t n) {
    std::u16string text;
    vl::os::NarrowToWide(vl::os::kCodePageAnsi, std::string_view(reinterpret_cast<const char *>(p), n), text);
    return text;
}

uint8_t HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0; // lower-case letters and anything else count as 0
}

const uint8_t *Record(const OlderRecordBuffer &b) {
    return b.data() + kOlderRecordOffset;
}

// A big-endian reader over the record proper that fails every read leaving
// [0, kOlderRecordLimit).
class MarkerCursor {
public:
    explicit MarkerCursor(const uint8_t *record) : m_record(record) {}
    bool Skip(uint64_t n) {
        // The position is 64 bits wide, so adding a 32-bit length taken from the record cannot
        // wrap round and pass the test.
        if (m_pos + n > kOlderRecordLimit)
            return false;
        m_pos += n;
        return true;
    }
    bool Byte(uint8_t &v) {
        if (m_pos + 1 > kOlderRecordLimit)
            return false;
        v = m_record[m_pos++];
        return true;
    }
    bool U16(uint32_t &v) {
        if (m_pos + 2 > kOlderRecordLimit)
            return false;
        v = Read16BE(m_record + m_pos);
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t &v) {
        if (m_pos + 4 > kOlderRecordLimit)
            return false;
        v = Read32(m_record + m_pos, true);
        m_pos += 4;
        return true;
    }
    bool Block() { // a 4-byte length and that many bytes
        uint32_t n = 0;
        return U32(n) && Skip(n);
    }
    const uint8_t *Here() const { return m_record + m_pos; }

private:
    const uint8_t *m_record;
    // The signatures take bytes 0 to 7 and the tag 8 to 11; the walk starts behind them.
    uint64_t m_pos = 12;
};

} // namespace

uint32_t OlderFieldChecksum(const uint8_t *bytes, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t b = bytes[i];
        const unsigned r = i % 32;
        // Each byte is rotated left by its index modulo 32 and XORed in, so two bytes of 1 give 1
        // ^ 2 = 3. A rotation of 0 is handled apart because shifting a 32-bit value by 32 is
        // undefined.
        sum ^= r ? (b << r) | (b >> (32 - r)) : b;
    }
    return sum;
}

int ClassifyOlderCode(int fieldType, std::u16string_view code, size_t keywordLength) {
    // The order is part of the result: the position plus 1 is the kind returned. Each entry has
    // six characters, its trailing space included, to match the substring taken below.
    static constexpr std::u16string_view kWords[] = {u"QVBib ", u"QVRef ", u"QVRf8 ", u"QVRfu ", u"QVBbu "};
    if (fieldType != kFieldAddin || code.size() < keywordLength + 6)
        return kOlderNone;
    const std::u16string_view word = code.substr(keywordLength, 6);
    for (size_t i = 0; i < std::size(kWords); ++i) {
        if (word == kWords[i])
            return static_cast<int>(i) + 1;
    }
    return kOlderNone;
}

int MarkerKindOfRecord(const OlderRecordBuffer &shifted) {
    const uint8_t *t = Record(shifted) + 8;
    // The tag is stored back to front: the bytes "FRVQ" read as "QVRF". A match gives
    // kOlderMarkerCite plus the table position, so the table order has to follow the kind
    // constants.
    const char tag[4] = {char(t[3]), char(t[2]), char(t[1]), char(t[0])};
    static constexpr std::string_view kTags[] = {"QVRF", "QVR-", "QVBB", "QVB-"};
    for (size_t i = 0; i < std::size(kTags); ++i) {
        if (std::string_view(tag, 4) == kTags[i])
            return kOlderMarkerCite + static_cast<int>(i);
    }
    return kOlderNone;
}

// The buffer starts with a four-byte checksum and a two-byte length, both high byte first. The sum
// covers that many bytes counted from the length field itself. Returns 0 when it agrees, -1 for a
// length out of range and -2 for a mismatch.
int CheckChecksummedRecord(const OlderRecordBuffer &buffer) {
    const uint32_t n = Read16BE(buffer.data() + 4);
    if (n >= 65029)
        return -1;
    return Read32(buffer.data(), true) == OlderFieldChecksum(buffer.data() + 4, n) ? 0 : -2;
}

int DecodeHexRecord(OlderRecordBuffer &buffer) {
    uint8_t header[6];
    for (size_t i = 0; i < 6; ++i)
        header[i] = static_cast<uint8_t>(HexDigit(buffer[2 * i]) << 4 | HexDigit(buffer[2 * i + 1]));
    const uint32_t n = Read16BE(header + 4);
    // The payload has to lie inside the buffer behind its 12 header digits.
    if (n >= 65025 || n + 12 > buffer.size())
        return 255;
    // The length counts hex digits, and the checksum runs over the digit characters rather than
    // the bytes they stand for. It therefore has to be tested before the loop below overwrites
    // them.
    if (n == 0 || Read32(header, true) != OlderFieldChecksum(buffer.data() + 12, n))
        return 254;
    const size_t digits = n + 12;
    // Decoding in place works because byte i is written only after digits 2i and 2i + 1 are read.
    // With n = 100, 112 digits become 56 bytes, header included.
    for (size_t i = 0; 2 * i < digits; ++i)
        buffer[i] = static_cast<uint8_t>(HexDigit(buffer[2 * i]) << 4 | HexDigit(buffer[2 * i + 1]));
    return 0;
}

void ShiftRecord(OlderRecordBuffer &buffer) {
    // Marker data begins directly with the record proper; moving it up lets Record find it at the
    // same offset as in the other forms. The ranges overlap, hence memmove, and the last
    // kOlderRecordOffset bytes are dropped.
    std::memmove(buffer.data() + kOlderRecordOffset, buffer.data(), buffer.size() - kOlderRecordOffset);
    std::memset(buffer.data(), 0, kOlderRecordOffset);
}

bool ExtractRecordText(const OlderRecordBuffer &buffer, std::u16string &text, bool bigEndian) {
    const uint8_t *r = Record(buffer);
    // The stored length is 3 more than the text's: 23 means 20 bytes starting at offset 36.
    // Reading it as signed makes values with the top bit set negative, so they are refused, and
    // 64-bit arithmetic keeps the sums from overflowing.
    const int64_t n = static_cast<int64_t>(static_cast<int32_t>(Read32(r + 31, bigEndian))) - 3;
    if (n < 0 || n + 36 > static_cast<int64_t>(kOlderRecordLimit))
        return false;
    text = AnsiText(r + 36, static_cast<size_t>(n));
    return true;
}

// The text lies behind several sections of variable length, so each has to be stepped over in turn
// to find it. Any section that leaves the record or has an unexpected selector ends the parse, and
// text is assigned only on success.
bool ParseMarkerRecord(const OlderRecordBuffer &buffer, std::u16string &text) {
    MarkerCursor c(Record(buffer));
    uint8_t b = 0, v = 0, x = 0;
    uint32_t count = 0;
    // Header block.
    if (!c.Byte(b) || b != 0 || !c.Skip(8) || !c.Byte(b) || b > 2 || !c.Skip(2))
        return false;
    if (b == 1 && !c.Skip(1))
        return false;
    if (b == 2) {
        if (!c.Skip(8))
            return false;
    } else if (!c.Block() || !c.U16(count) || !c.Skip(uint64_t(count) * 20)) {
        return false;
    }
    if (!c.Byte(v) || v > 2 || !c.Byte(x))
        return false;
    // This bit adds a table of short length-prefixed entries, and shortens the extra part of each
    // entry in the next list from 8 bytes to 1.
    const bool f = (x & 0x02) != 0;
    if (f) {
        uint8_t m = 0, j = 0;
        if (!c.Byte(m))
            return false;
        for (unsigned i = 0; i < m; ++i) {
            if (!c.Byte(j) || !c.Skip(j))
                return false;
        }
    }
    if (!c.U16(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Three entries take 12 bytes when v is 0; otherwise they take 15 with the flag set and 36
        // without it.
        if (!c.Skip(4) || (v != 0 && !c.Skip(f ? 1 : 8)))
            return false;
    }
    if (!c.U32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Each round moves at least 6 bytes on, so even a huge count stops soon at the record
        // limit.
        if ((v != 0 && !c.Block()) || !c.Skip(2) || !c.Block())
            return false;
    }
    uint32_t length = 0;
    if (!c.U32(length))
        return false;
    // Taken before the skip, but used only once the skip has shown that all length bytes lie
    // within the record.
    const uint8_t *start = c.Here();
    if (!c.Skip(length))
        return false;
    text = AnsiText(start, length);
    return true;
}

int ReadChecksummedRecord(IOlderFieldHost &field, OlderRecordBuffer &buffer) {
    buffer.fill(0);
    if (!field.ReadSelectedBytes(buffer.data(), buffer.size()))
        return -1;
    return CheckChecksummedRecord(buffer);
}

int ReadHexRecord(IOlderFieldHost &field, OlderRecordBuffer &buffer) {
    buffer.fill(0);
    const std::optional<std::u16string> data = field.Data();
    if (data && data->size() >= 32 && data->size() <= buffer.size()) {
        std::string narrow;
        vl::os::WideToNarrow(vl::os::kCodePageAnsi, *data, narrow);
        // A code page may need more than one byte for a character, so the narrow text can outgrow
        // the buffer although the wide text fitted.
        std::memcpy(buffer.data(), narrow.data(), std::min(narrow.size(), buffer.size()));
    } else {
        // Wide characters through the selection: their low bytes are the digits.
        std::vector<uint8_t> block(2 * buffer.size(), 0);
        if (!field.ReadSelectedBytes(block.data(), block.size()))
            return 255;
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = block[2 * i];
    }
    return DecodeHexRecord(buffer);
}

int ReadShiftedRecord(IOlderFieldHost &field, OlderRecordBuffer &buffer) {
    buffer.fill(0);
    if (!field.ReadSelectedBytes(buffer.data(), buffer.size()))
        return -1;
    ShiftRecord(buffer);
    return 0;
}

int ClassifyMarkerField(IOlderFieldHost &field) {
    if (field.Type() != kFieldAddin)
        return kOlderNone;
    auto buffer = std::make_unique<OlderRecordBuffer>();
    return ReadShiftedRecord(field, *buffer) == 0 ? MarkerKindOfRecord(*buffer) : kOlderNone;
}

int ClassifyOlderField(IOlderFieldHost &field, size_t keywordLength) {
    if (field.Type() != kFieldAddin)
        return kOlderNone;
    // The word processor gives no text for a field without a code.
    const std::u16string code = field.CodeText();
    if (code.empty())
        return kOlderNone;
    // The code word is tried first; the field's bytes are read only when no word matches.
    const int kind = ClassifyOlderCode(kFieldAddin, code, keywordLength);
    return kind != kOlderNone ? kind : ClassifyMarkerField(field);
}

bool DecodeOlderRecord(int kind, IOlderFieldHost &field, std::u16string &text) {
    text.clear();
    auto buffer = std::make_unique<OlderRecordBuffer>();
    for (int pass = 0; pass < 2; ++pass) {
        const bool bigEndian = pass == 0 && kind != kOlderMarkerCite;
        int read = -1;
        switch (kind) {
        case kOlderChecksummed:
        case kOlderChecksummed8:
            read = ReadChecksummedRecord(field, *buffer);
            break;
        case kOlderHex:
            read = ReadHexRecord(field, *buffer);
            break;
        case kOlderMarkerCite:
            read = ReadShiftedRecord(field, *buffer);
            break;
        default:
            // Other kinds leave read at -1, so both passes are skipped and the result is false.
            break;
        }
        if (read != 0)
            continue;
        const uint8_t *r = Record(*buffer);
        if (Read32(r, bigEndian) != kOlderSignature1 || Read32(r + 4, bigEndian) != kOlderSignature2)
            return false;
        // A marker record mixes byte orders: its signatures are compared low byte first, while the
        // lengths inside it are read high byte first.
        const bool ok = kind == kOlderMarkerCite ? ParseMarkerRecord(*buffer, text)
                                                 : ExtractRecordText(*buffer, text, bigEndian);
        if (ok)
            return true;
    }
    return false;
}

bool ReadOlderCitationText(IOlderFieldHost &field, size_t keywordLength, std::u16string &text) {
    const int kind = ClassifyOlderField(field, keywordLength);
    if (kind == kOlderChecksummed || kind == kOlderChecksummed8 || kind == kOlderHex ||
        kind == kOlderMarkerCite) {
        // The group is removed only after text was obtained, so a field that cannot be decoded
        // keeps its picture and closing marker. The removal's result is not needed: the text
        // counts even when no complete group follows.
        if (DecodeOlderRecord(kind, field, text) && !text.empty()) {
            if (kind == kOlderMarkerCite)
                RemoveMarkerGroup(field, kOlderMarkerCiteEnd);
            return true;
        }
    }
    text.clear();
    return false;
}

bool IsOlderReferenceListField(IOlderFieldHost &field, size_t keywordLength) {
    switch (ClassifyOlderField(field, keywordLength)) {
    case kOlderMarkerBib:
        RemoveMarkerGroup(field, kOlderMarkerBibEnd);
        return true;
    case kOlderBibliography:
    case kOlderBibliographyU:
        return true;
    default:
        return false;
    }
}

bool IsEmbeddedPictureCode(std::u16string_view code) {
    // The leading space belongs to the code and is among the 21 characters compared. A shorter
    // code simply compares unequal.
    return code.substr(0, 21) == u" EMBED Word.Picture.8";
}

// The picture must be the very next field and the closing marker the one after it; anything else
// gives null, so unrelated fields are not taken for part of the group.
std::unique_ptr<IOlderFieldHost> FindMarkerGroupEnd(IOlderFieldHost &field, int closingKind) {
    std::unique_ptr<IOlderFieldHost> picture = field.Next();
    if (!picture || !IsEmbeddedPictureCode(picture->CodeText()))
        return nullptr;
    std::unique_ptr<IOlderFieldHost> end = picture->Next();
    if (end && ClassifyMarkerField(*end) != closingKind)
        return nullptr;
    return end;
}

bool RemoveMarkerGroup(IOlderFieldHost &field, int closingKind) {
    const std::unique_ptr<IOlderFieldHost> end = FindMarkerGroupEnd(field, closingKind);
    if (!end)
        return false;
    // With result ends at 40 and 95, the range passed on is 41 to 96, which starts behind the
    // opening marker's result. Ends in the wrong order leave the document unchanged.
    const int32_t s = field.ResultEnd(), e = end->ResultEnd();
    if (s >= e)
        return false;
    // The picture and the closing marker go from the marker's own document, whichever
    // document is active.
    field.DeleteRange(s + 1, e + 1);
    return true;
}

} // namespace penroost
