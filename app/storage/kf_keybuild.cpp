// Key building: an index key is copied segment by segment from a record image (fixed byte
// ranges, fields of the variable part, fields of the record schema) and each segment is then
// transformed so that unsigned byte comparison orders keys as the segment's kind requires.
#include <algorithm>
#include <cstring>

#include "kf_expr.h"
#include "kf_internal.h"
#include "kf_isam.h"

namespace {

// ReadSchema's parser fills this by position, so length has to stay ahead of type.
struct SchemaField {
    uint16_t length;
    uint8_t type;
};

// The defaults hold when there is no layout: present stays false, and the key builders then fall
// back to a zero delimiter and blank padding.
struct Schema {
    bool present = false;
    uint8_t alignment = 8;
    uint8_t delimiter = 0;
    uint8_t padding = ' ';
    std::vector<SchemaField> fields;
};

// Record layout: 16-byte head (alignment at 1, delimiter at 2, padding at 3, field count at
// 8) and 4-byte descriptors: length (2), type (1), repeat count (1).
Schema ParseSchema(const std::vector<uint8_t> &lay) {
    Schema s;
    // A layout too short for its head counts as no layout at all, which makes schema segments fail
    // with KF_NO_LAYOUT instead of reading defaults.
    if (lay.size() < 16)
        return s;
    s.present = true;
    // A zero alignment byte stands for 8.
    s.alignment = lay[1] ? lay[1] : 8;
    s.delimiter = lay[2];
    s.padding = lay[3];
    size_t count = KfGet16(lay.data() + 8);
    // The head's field count caps the expansion, and the end of the bytes stops it too. The list
    // can therefore be shorter than the count says, which is why field numbers are checked against
    // fields.size().
    for (size_t off = 16; off + 4 <= lay.size() && s.fields.size() < count; off += 4) {
        SchemaField f{KfGet16(&lay[off]), lay[off + 2]};
        // The repeat count gives additional fields, so 0 yields one field and 2 yields three
        // identical ones.
        for (int r = 0; r <= lay[off + 3] && s.fields.size() < count; ++r)
            s.fields.push_back(f);
    }
    return s;
}

// Every key built from a record needs its file's schema; the last few layouts parsed are kept
// per thread, keyed by their bytes, so that a key costs one comparison instead of a parse.
// The reference is valid until the next call.
const Schema &ReadSchema(const KfFileControl *data) {
    struct Parsed {
        std::vector<uint8_t> layout;
        Schema schema; // an empty layout parses to no schema: the initial entries are right
    };
    thread_local Parsed memo[4];
    thread_local size_t next = 0;
    const std::vector<uint8_t> &lay = data->layout;
    // Matching on the bytes rather than on the control block means a changed layout, or a block
    // reused for another file, cannot pick up an old parse.
    for (Parsed &p : memo)
        if (p.layout == lay)
            return p.schema;
    Parsed &p = memo[next];
    // Slots are replaced in turn, 0 to 3 and then 0 again, whether or not they were used recently.
    next = (next + 1) % 4;
    p.layout = lay;
    p.schema = ParseSchema(lay);
    return p.schema;
}

// These types get text treatment in a schema segment: their content is cut at its own end and
// padded to the segment length, unless the mode asks for raw bytes.
bool IsText(uint8_t t) {
    return t == 0x90 || t == 0x92 || t == 0x98 || t == 0x9A || t == 0xA0 || t == 0xA2 || t == 0xA8 ||
           t == 0xAA;
}

// Number of count bytes in front of the text; 0 means the type has none and its end is found by
// the delimiter.
int PrefixSize(uint8_t t) {
    switch (t) {
    case 0x98:
    case 0x9A:
        return 1;
    case 0xA0:
    case 0xA2:
        return 2;
    case 0xA8:
    case 0xAA:
        return 4;
    default:
        return 0;
    }
}

uint32_t PrefixValue(const uint8_t *p, int size) {
    return size == 1 ? p[0] : size == 2 ? KfGet16(p) : KfGet32(p);
}

// Returns 0 because that is the "no key" result of the key builders; the ISAM error tells a
// failure from a key that is deliberately not stored.
int IsamFail(int code, int fileNo) {
    KfSetIsamError(code, fileNo);
    return 0;
}

// Copies schema field j into out (segLen bytes).
int SchemaSegment(const Schema &s, int mode, int j, const uint8_t *rec, uint32_t recLen, uint8_t *out,
                  int segLen, int indexNo) {
    // Success is 0 here, so the comma expressions record the error through IsamFail and then turn
    // its 0 into -1.
    if (!s.present)
        return IsamFail(KF_NO_LAYOUT, indexNo), -1;
    if (j < 0 || size_t(j) >= s.fields.size())
        return IsamFail(KF_FIELD_NUMBER, indexNo), -1;
    uint64_t d = 0;
    // A field's offset depends on the contents of the variable-length fields before it, so the
    // record is walked from its start for every segment.
    for (int i = 0; i < j; ++i) {
        const SchemaField &f = s.fields[size_t(i)];
        // The step past the delimiter also detects a missing one: the scan stops at recLen, d
        // becomes recLen + 1 and the check below rejects the record.
        if (f.type == 0x92) {
            while (d < recLen && rec[d] != s.delimiter)
                ++d;
            // Of the prefixed types only those with bit 2 set take up prefix plus content. The
            // others, such as 0x98, occupy their full declared length and go through the last
            // branch.
            ++d;
        } else if (int ps = PrefixSize(f.type); ps && (f.type & 2)) {
            if (d + ps > recLen)
                return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo), -1;
            d += ps + PrefixValue(rec + d, ps);
        } else {
            d = KfAlignSchemaField(d, f.type, s.alignment) + f.length;
        }
        // Ending exactly at recLen is accepted here, since the next field may still be an empty
        // one; the copying code makes its own checks.
        if (d > recLen)
            return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo), -1;
    }
    const SchemaField &f = s.fields[size_t(j)];
    int kind = mode & 0x10F;
    // Raw segments copy segLen bytes from the start of the field, with any count prefix included,
    // and need all of them inside the record. Text fields under kinds 14 and 15 are extracted and
    // padded instead.
    bool raw = !IsText(f.type) || kind == 12 || kind == 13 || (mode & 0x100);
    if (raw) {
        if (!IsText(f.type))
            d = KfAlignSchemaField(d, f.type, s.alignment);
        if (d + uint64_t(segLen) > recLen)
            return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo), -1;
        std::memcpy(out, rec + d, size_t(segLen));
        return 0;
    }
    // Padding goes in first, so text shorter than the segment leaves a filled tail: "AB" in a
    // 5-byte segment with blank padding becomes "AB" and three blanks.
    std::memset(out, s.padding, size_t(segLen));
    if (int ps = PrefixSize(f.type)) {
        if (d + ps > recLen)
            return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo), -1;
        // The stored count is bounded by the segment and by what is left of the record, so a count
        // that is too large shortens the copy rather than reading past the image.
        uint64_t n = std::min<uint64_t>({PrefixValue(rec + d, ps), uint64_t(segLen), recLen - d - ps});
        std::memcpy(out, rec + d + ps, size_t(n));
    } else {
        uint64_t e = d;
        while (e < recLen && rec[e] != s.delimiter && e - d < uint64_t(segLen))
            ++e;
        std::memcpy(out, rec + d, size_t(e - d));
    }
    return 0;
}

void Reverse(uint8_t *p, int n) {
    std::reverse(p, p + n);
}

// Works on the ASCII letters a to z alone; other byte values, accented letters included, stay as
// they are.
void Upper(uint8_t *p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] >= 97 && p[i] <= 122)
            p[i] -= 32;
}

// Rewrites a 10-byte decimal as sign, exponent, then 16 digits packed two to a byte, most
// significant first. Other lengths are left untouched.
void Decimal10(uint8_t *p, int n) {
    if (n != 10)
        return;
    uint8_t sign = p[0], exponent = p[1];
    // Digits most significant first: the 8 bytes are stored least significant byte first.
    uint8_t digits[16];
    for (int i = 0; i < 8; ++i) {
        uint8_t b = p[9 - i];
        digits[2 * i] = b >> 4;
        digits[2 * i + 1] = b & 15;
    }
    int lead = 0;
    while (lead < 16 && digits[lead] == 0)
        ++lead;
    // Leading zeros are shifted out and the exponent lowered by as many, so one value written two
    // ways gives one key: digits 0 0 5 with exponent 3 become 5 with exponent 1. An all-zero
    // number keeps its exponent.
    if (lead < 16 && lead > 0) {
        std::memmove(digits, digits + lead, size_t(16 - lead));
        std::memset(digits + 16 - lead, 0, size_t(lead));
        exponent = uint8_t(exponent - lead);
    }
    p[0] = sign == 0 ? 1 : 0;
    // Flipping the top bit makes a signed exponent compare correctly as an unsigned byte: -1
    // (0xFF) becomes 0x7F and 1 becomes 0x81.
    p[1] = exponent ^ 0x80;
    for (int i = 0; i < 8; ++i)
        p[2 + i] = uint8_t((digits[2 * i] << 4) | digits[2 * i + 1]);
}

} // namespace

// Gives the offset at which a field of this type starts. The low three bits of the type select the
// boundary: 0 and 2 need none, and 4 means a multiple of four whatever the alignment is.
uint64_t KfAlignSchemaField(uint64_t offset, uint8_t type, int alignment) {
    int k = type & 7;
    if (k == 0 || k == 2)
        return offset;
    if (k == 4)
        return (offset + 3) / 4 * 4;
    // The type's boundary mask is limited by the layout's alignment. With low bits 7, offset 13
    // moves to 16 under alignment 8 but only to 14 under alignment 2; alignment 1 gives no
    // padding.
    uint64_t e = uint64_t(k & (alignment - 1));
    if (e == 0)
        return offset;
    while (offset & e)
        ++offset;
    return offset;
}

// Collects the untransformed segments into key and returns their total length. 0 means either an
// error or a record this index does not store; this function does not clear the ISAM error, so the
// caller must do so beforehand to tell the two apart.
int KfBuildKeyFromRecord(int indexNo, const uint8_t *record, uint8_t *key, uint32_t recordLength) {
    KfEngineContext &c = KfCtx();
    KfFileControl *idx = KfBlock(c, indexNo);
    if (!idx || (idx->state != 'y' && idx->state != 'v') || !key || idx->isamData < 0)
        return IsamFail(KF_BAD_KEY_NUMBER, indexNo);
    KfFileControl *data = KfFileByNumber(idx->isamData);
    if (!data)
        return IsamFail(c.lastError, idx->isamData);
    if (recordLength == 0 || !record)
        return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo);
    const Schema &s = ReadSchema(data);
    uint8_t delimiter = s.present ? s.delimiter : 0;
    uint8_t padding = s.present ? s.padding : ' ';
    uint32_t fixedEnd = data->hdr.recordLength;
    int out = 0;
    // The three segment arrays run in parallel, with segOffset's size deciding for all; a negative
    // offset ends the list early. KfTransformKey walks it the same way, and the two must agree or
    // segments would be transformed at the wrong place.
    size_t n = std::min<size_t>(idx->segOffset.size(), 12);
    for (size_t i = 0; i < n; ++i) {
        int off = idx->segOffset[i], len = idx->segLength[i], mode = idx->segMode[i];
        if (off < 0)
            break;
        // Checked before anything is written, so segments cannot run past the key length the index
        // was defined with.
        if (out + len > idx->hdr.keyLength)
            return IsamFail(KF_SEGMENT_LENGTHS, indexNo);
        uint8_t *dst = key + out;
        int kind = mode & 0x10F;
        // For these kinds off is a field number in the variable part. With off 2 the scan starts
        // after the fixed part and passes two delimiters.
        if (kind == 4 || kind == 5) {
            uint64_t p = fixedEnd;
            for (int t = 0; t < off; ++t) {
                while (p < recordLength && record[p] != delimiter)
                    ++p;
                if (p >= recordLength)
                    return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo);
                ++p;
            }
            // A field that would start at the very end of the record is an error, not an empty
            // field.
            if (p >= recordLength)
                return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo);
            std::memset(dst, padding, size_t(len));
            uint64_t e = p;
            while (e < recordLength && record[e] != delimiter && e - p < uint64_t(len))
                ++e;
            std::memcpy(dst, record + p, size_t(e - p));
        } else if ((kind & 0xFF) >= 12 && (kind & 0xFF) <= 15) {
            if (SchemaSegment(s, mode, off, record, recordLength, dst, len, indexNo) < 0)
                return 0;
        } else {
            if (uint64_t(off) + uint64_t(len) > recordLength)
                return IsamFail(KF_FIELD_BEYOND_RECORD, indexNo);
            std::memcpy(dst, record + off, size_t(len));
        }
        out += len;
    }
    // A conditional index asks its expression about the record image: a negative result is an
    // error code with its sign turned, 0 keeps the record out of the index.
    if (idx->isamNullMode & 16) {
        int r = KfEvalCondExpr(idx->isamData, idx->isamKey, record, recordLength);
        if (r < 0)
            return IsamFail(-r, indexNo);
        if (r == 0)
            return 0;
    }
    // The test runs on the raw bytes, before the transformation could change the empty character
    // into something else.
    if ((idx->isamNullMode & 1) && out > 0) {
        bool allEmpty = true;
        for (int i = 0; i < out && allEmpty; ++i)
            allEmpty = key[i] == uint8_t(idx->isamEmpty);
        if (allEmpty)
            return 0;
    }
    return out;
}

// Transforms the segments in place and returns key, or null with the ISAM error set. Key must have
// room for all segments, plus four bytes when the position is added. After a failure the earlier
// segments are already changed, so the buffer must be rebuilt before another try; running it twice
// on one key would undo some steps, such as the byte reversal.
uint8_t *KfTransformKey(int indexNo, uint8_t *key, uint32_t position, bool addPosition) {
    KfEngineContext &c = KfCtx();
    KfFileControl *idx = KfBlock(c, indexNo);
    if (!idx || (idx->state != 'y' && idx->state != 'v') || !key) {
        KfSetIsamError(KF_BAD_KEY_NUMBER, indexNo);
        return nullptr;
    }
    KfFileControl *data = idx->isamData >= 0 ? KfBlock(c, idx->isamData) : nullptr;
    static const Schema kNoSchema;
    const Schema &s = data ? ReadSchema(data) : kNoSchema;
    uint8_t padding = s.present ? s.padding : ' ';
    int pos = 0;
    static const int kSchemaKinds[19] = {0, 0, 0, 0, 8, 1, 8, 1, 8, 1, 1, 9, 9, 10, 9, 1, 0, 0, 0};
    for (size_t i = 0; i < idx->segOffset.size() && i < 12; ++i) {
        if (idx->segOffset[i] < 0)
            break;
        int len = idx->segLength[i], mode = idx->segMode[i];
        uint8_t *p = key + pos;
        int kind = mode & 0x10F;
        if ((mode & 0x100) || kind > 15 || kind == 11) {
            KfSetIsamError(KF_BAD_SEGMENT_MODE, indexNo);
            return nullptr;
        }
        // Schema kinds carry no conversion of their own; the field's type chooses it. Type 0x22
        // divided by 8 is 4, which the table maps to kind 8. Where the table gives 0, kinds 13 and
        // 15 turn to upper case.
        if (kind >= 12) {
            if (!s.present) {
                KfSetIsamError(KF_NO_LAYOUT, indexNo);
                return nullptr;
            }
            int field = idx->segOffset[i];
            if (size_t(field) >= s.fields.size()) {
                KfSetIsamError(KF_FIELD_NUMBER, indexNo);
                return nullptr;
            }
            int t = s.fields[size_t(field)].type / 8;
            int k = kSchemaKinds[std::min(t, 18)];
            if (k == 0 && (kind == 13 || kind == 15))
                k = 2;
            kind = k;
        }
        bool invert = (mode & 0x10) != 0;
        switch (kind) {
        case 1:
        case 3:
            Reverse(p, len);
            break;
        case 2:
        case 5:
            Upper(p, len);
            break;
        case 6:
            // A first byte below 16 moves up to 0xF0 and above. Other values are complemented
            // digit by digit and kept below 0x10, so they sort first and in reverse: 10 05 becomes
            // 09 94, while 10 06 becomes 09 93.
            if (len > 0 && p[0] < 16) {
                p[0] += 0xF0;
            } else {
                for (int b = 0; b < len; ++b)
                    p[b] = uint8_t(0x99 - p[b]);
                if (len > 0)
                    p[0] &= 0x0F;
            }
            break;
        // Signed integers, least significant byte first: after the reversal the flipped sign bit
        // puts negatives below positives. In two bytes, -1 becomes 7F FF and 1 becomes 80 01.
        case 8:
            Reverse(p, len);
            if (len > 0)
                p[0] ^= 0x80;
            break;
        // Floating point: positives get the top bit set, negatives are complemented so that larger
        // magnitudes sort lower. 1.0 starts BF F0 and -1.0 starts 40 0F. Toggling invert instead
        // of complementing here lets a descending segment cancel the second complement.
        case 9:
            Reverse(p, len);
            if (len > 0) {
                if (!(p[0] & 0x80))
                    p[0] |= 0x80;
                else
                    invert = !invert;
            }
            break;
        case 10:
            Decimal10(p, len);
            break;
        default:
            break;
        }
        // Reverses the text but leaves trailing padding and zero bytes at the end: "ABC" with two
        // blanks is rotated to two blanks and "ABC", then reversed to "CBA" and two blanks.
        if (mode & 0x40) {
            int tail = 0;
            while (tail < len && (p[len - 1 - tail] == padding || p[len - 1 - tail] == 0))
                ++tail;
            std::rotate(p, p + len - tail, p + len);
            Reverse(p, len);
        }
        // Table entries are two bytes wide and the first byte of each is the sort weight. This has
        // to come after the case change and before the descending complement, which applies to the
        // final weights.
        if ((mode & 0x20) && idx->collating.size() == 512)
            for (int b = 0; b < len; ++b)
                p[b] = idx->collating[size_t(p[b]) * 2];
        if (invert)
            for (int b = 0; b < len; ++b)
                p[b] = uint8_t(~p[b]);
        pos += len;
    }
    // The position makes equal keys distinct and orders them by record position. It follows the
    // last segment and is left uncomplemented even when segments are descending.
    if (idx->hdr.duplicates && addPosition && pos + 4 <= idx->hdr.keyLength)
        KfPutBE32(key + pos, position);
    return key;
}

uint8_t *KfTransformKey(int indexNo, uint8_t *key) {
    return KfTransformKey(indexNo, key, 0, true);
}

// Builds and transforms in one call. The result is the full key length, position bytes included,
// or 0 when there is no key; isamError is then nonzero only for a failure.
int KfBuildKey(int indexNo, const uint8_t *record, uint8_t *key, uint32_t position, uint32_t recordLength) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    int raw = KfBuildKeyFromRecord(indexNo, record, key, recordLength);
    if (raw <= 0)
        return 0;
    if (!KfTransformKey(indexNo, key, position, true))
        return 0;
    return KfBlock(c, indexNo)->hdr.keyLength;
}
