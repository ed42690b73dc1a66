// Codec of the native header record and the size computation that keeps every header
// writable, whatever its texts, fonts and change list hold.
#include "database/native/ZorlHeaderRecord.h"

#include "database/native/TDataMover.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlRecordKind.h"

// Header record layout (all numbers little-endian, texts zero-terminated):
//   4    record number of the header record
//   1    kind 5
//   2    version: 1000 when setting 1 is not 0, else 800
//   4    created time (low 32 bits)
//   4    modified time (low 32 bits)
//   2    first 16-bit value
//   2    second 16-bit value
//   4    header number
//   var  database author, database subject, third text, fourth text
//   256  collation table
//   256  case table
//   2    font count n (signed)
//   n x  per font: charset, family, pitch (1 byte each), face name
//   2    default font index
//   2    font size in points
//   6    stored sort order, one signed byte per value
//   4    kept 32-bit word
//   1    reserved byte (ignored on reading)
//   2    change-list entry count m
//   m x  17: sequence (4), time (4), writer stamp (4), action (1), record number (4)
//   36   change stamps 0..7 and 9 (4 bytes each; stamp 8 is not stored)
//   2 x3 settings 1..3 (only when version >= 900)
//   1    closing zero byte
size_t ZorlHeaderSize(const TZorlHeaderBlock &h) {
    size_t n = 4 + 1 + 2 + 4 + 4 + 2 + 2 + 4;
    n += h.author.size() + 1 + h.subject.size() + 1 + h.text3.size() + 1 + h.text4.size() + 1;
    n += 256 + 256 + 2;
    for (const RTFFontEntry &f : h.fonts)
        n += 3 + f.faceName.size() + 1;
    n += 2 + 2 + 6 + 4 + 1 + 2 + 17 * h.changes.GetCount() + 36;
    if (h.setting1 != 0)
        n += 6;
    return n + 1;
}

void EncodeZorlHeader(TZorlHeaderBlock &h, uint32_t recNum, std::vector<uint8_t> &out) {
    h.version = h.setting1 != 0 ? 1000 : 800;
    out.assign(ZorlHeaderSize(h), 0);
    TDataMover m(out.data(), out.size());
    uint8_t *p = out.data();
    m.PutLong(p, recNum);
    m.PutByte(p, kZorlRecHeader);
    m.PutShort(p, uint16_t(h.version));
    m.PutLong(p, uint32_t(h.createdTime));
    m.PutLong(p, uint32_t(h.modifiedTime));
    m.PutShort(p, h.value1);
    m.PutShort(p, h.value2);
    m.PutLong(p, uint32_t(h.headerNumber));
    m.PutText(p, h.author);
    m.PutText(p, h.subject);
    m.PutText(p, h.text3);
    m.PutText(p, h.text4);
    m.PutBytes(p, h.collation, 256);
    m.PutBytes(p, h.caseTable, 256);
    m.PutShort(p, uint16_t(h.fonts.size()));
    for (const RTFFontEntry &f : h.fonts) {
        m.PutByte(p, f.charSet);
        m.PutByte(p, f.family);
        m.PutByte(p, f.pitch);
        m.PutText(p, f.faceName);
    }
    m.PutShort(p, uint16_t(h.defaultFont));
    m.PutShort(p, uint16_t(h.fontSize));
    for (int32_t v : h.sortOrder)
        m.PutByte(p, uint8_t(int8_t(v)));
    m.PutLong(p, h.keptWord);
    m.PutByte(p, h.reserved);
    m.PutShort(p, uint16_t(h.changes.GetCount()));
    for (const TZorlChangeLogEntry &e : h.changes.Entries()) {
        m.PutLong(p, e.sequence);
        m.PutLong(p, uint32_t(e.time));
        m.PutLong(p, uint32_t(e.writerStamp));
        m.PutByte(p, e.action);
        m.PutLong(p, e.recNum);
    }
    for (int i = 0; i < TZorlHeaderBlock::kStamps; ++i)
        if (i != 8)
            m.PutLong(p, uint32_t(h.stamps[i]));
    if (h.version >= 900) {
        m.PutShort(p, uint16_t(h.setting1));
        m.PutShort(p, uint16_t(h.setting2));
        m.PutShort(p, uint16_t(h.setting3));
    }
    // The closing zero byte is the last byte of the cleared buffer.
}

int DecodeZorlHeader(const uint8_t *image, size_t length, uint32_t recNum, TZorlHeaderBlock &h) {
    std::vector<uint8_t> copy(image, image + length);
    TDataMover m(copy.data(), copy.size());
    uint8_t *p = copy.data();
    uint32_t number = 0;
    uint8_t kind = 0;
    m.GetLong(p, number);
    m.GetByte(p, kind);
    if (m.Overflowed())
        return kZorlHeaderShort;
    if (kind != kZorlRecHeader || number != recNum)
        return kZorlHeaderMismatch;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    m.GetShort(p, u16);
    if (m.Overflowed())
        return kZorlHeaderShort;
    h.version = int16_t(u16);
    if (h.version < 800)
        return kZorlHeaderTooOld;
    m.GetLong(p, u32);
    h.createdTime = int64_t(u32);
    u32 = 0;
    m.GetLong(p, u32);
    h.modifiedTime = int64_t(u32);
    m.GetShort(p, h.value1);
    m.GetShort(p, h.value2);
    u32 = 0;
    m.GetLong(p, u32);
    h.headerNumber = int32_t(u32);
    m.GetText(p, h.author);
    m.GetText(p, h.subject);
    m.GetText(p, h.text3);
    m.GetText(p, h.text4);
    m.GetBytes(p, h.collation, 256);
    m.GetBytes(p, h.caseTable, 256);
    u16 = 0;
    m.GetShort(p, u16);
    int fontCount = int16_t(u16);
    h.fonts.clear();
    for (int i = 0; i < fontCount && !m.Overflowed(); ++i) {
        RTFFontEntry f;
        m.GetByte(p, f.charSet);
        m.GetByte(p, f.family);
        m.GetByte(p, f.pitch);
        m.GetText(p, f.faceName);
        if (!m.Overflowed())
            h.fonts.push_back(f);
    }
    u16 = 0;
    m.GetShort(p, u16);
    h.defaultFont = int16_t(u16);
    u16 = 0;
    m.GetShort(p, u16);
    h.fontSize = int16_t(u16);
    for (int32_t &v : h.sortOrder) {
        uint8_t b = 0;
        m.GetByte(p, b);
        v = int8_t(b);
    }
    h.changes.RemoveAll();
    for (int64_t &s : h.stamps)
        s = 0;
    m.GetLong(p, h.keptWord);
    uint8_t reserved = 0;
    m.GetByte(p, reserved);
    h.reserved = 0;
    u16 = 0;
    m.GetShort(p, u16);
    for (int i = 0; i < u16 && !m.Overflowed(); ++i) {
        TZorlChangeLogEntry e;
        uint32_t t = 0, w = 0;
        m.GetLong(p, e.sequence);
        m.GetLong(p, t);
        m.GetLong(p, w);
        m.GetByte(p, e.action);
        m.GetLong(p, e.recNum);
        e.time = int64_t(t);
        e.writerStamp = w;
        if (!m.Overflowed())
            h.changes.AddTail(e);
    }
    for (int i = 0; i < TZorlHeaderBlock::kStamps; ++i) {
        if (i == 8)
            continue;
        uint32_t s = 0;
        m.GetLong(p, s);
        h.stamps[i] = int64_t(s);
    }
    if (h.version < 900) {
        h.setting1 = h.setting2 = h.setting3 = 0;
    } else {
        uint16_t s1 = 0, s2 = 0, s3 = 0;
        m.GetShort(p, s1);
        m.GetShort(p, s2);
        m.GetShort(p, s3);
        h.setting1 = int16_t(s1);
        h.setting2 = int16_t(s2);
        h.setting3 = int16_t(s3);
    }
    return m.Overflowed() ? kZorlHeaderShort : 0;
}
