// Record framing and scrambling of the native data file, the record helpers through a real
// database, and the header record codec (sizes, versions, unsigned times, long contents).
#include <gtest/gtest.h>

#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlFileSet.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"
#include "database/testsupport/ZorlTestSupport.h"

namespace {

// Checks the byte layout of data records and of the header record, first on plain vectors and then
// through a database made in a scratch folder. A record starts with its number in four bytes,
// lowest first, and its kind in the fifth; from the sixth byte on it is stored XORed with a
// running sequence that starts from the number's low byte. Scrambling is its own inverse, so one
// function serves both directions. Header images carry a version that depends on setting1, and the
// decoder answers a different code for a wrong record number, a short image and a version that is
// too old.
std::vector<uint8_t> Bytes(const char *text, size_t n) {
    return std::vector<uint8_t>(text, text + n);
}

TEST(ZorlRecordTest, KnownReferenceIsScrambledByteExact) {
    // Record 300, kind 1 (reference), a short payload.
    std::vector<uint8_t> record = {0x2C, 0x01, 0x00, 0x00, 0x01};
    // The literal is split on purpose: a hex escape takes in every hex digit that follows, so \x00
    // joined to "Cell" would become the single byte 0xCE.
    const char payload[] = "\x03\x00Smith, J.\x00"
                           "Cell biology";
    // sizeof counts the closing zero too, which makes 25 payload bytes after the 5 fixed ones.
    record.insert(record.end(), payload, payload + sizeof payload);
    ASSERT_EQ(record.size(), 30u);
    // The low byte is 0x2C, so the sixth byte (position 5) is XORed with 0x31: 0x03 becomes 0x32.
    // The last one, a zero at position 29, becomes 0x49.
    const std::vector<uint8_t> stored = {0x2C, 0x01, 0x00, 0x00, 0x01, 0x32, 0x32, 0x60, 0x59, 0x5C,
                                         0x42, 0x5F, 0x14, 0x19, 0x70, 0x15, 0x3C, 0x7E, 0x5B, 0x53,
                                         0x2C, 0x61, 0x20, 0x2A, 0x2B, 0x29, 0x29, 0x20, 0x31, 0x49};
    std::vector<uint8_t> work = record;
    ZorlScramble(work.data(), int(work.size()));
    EXPECT_EQ(work, stored);
    // The second pass restores the record because the first byte, from which the sequence starts,
    // is never changed itself.
    ZorlScramble(work.data(), int(work.size()));
    EXPECT_EQ(work, record);
}

TEST(ZorlRecordTest, ScramblingEdges) {
    struct Case {
        const char *name;
        std::vector<uint8_t> plain;
        std::vector<uint8_t> stored;
    };
    // Position 5 is the first one changed: with low byte 7 a zero there becomes 7 + 5 = 12. With
    // 0xFB the sum at position 5 is 256, which wraps to 0 and leaves 0x10 as it is; the next
    // position gives 1 and so 0x11.
    const Case cases[] = {
        {"five bytes stay", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"sixth byte only", {7, 0, 0, 0, 1, 0}, {7, 0, 0, 0, 1, 12}},
        {"low byte 0xFB wraps", {0xFB, 0, 0, 0, 1, 0x10, 0x10}, {0xFB, 0, 0, 0, 1, 0x10, 0x11}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> work = c.plain;
        ZorlScramble(work.data(), int(work.size()));
        EXPECT_EQ(work, c.stored) << c.name;
    }
}

// Records of every length up to past two turns of the sequence, from every low byte, in place
// and copied: each byte from the sixth on is XORed with the low byte plus its position,
// modulo 256.
TEST(ZorlRecordTest, LongRecordsScrambleByTheByteRule) {
    // 261 bytes hold the five fixed ones and exactly one turn of 256, and 262 begins the next
    // turn; 517 ends the second. The low bytes run from 0 to 255 in steps of 17.
    for (int length : {6, 7, 12, 13, 255, 256, 261, 262, 263, 517, 700})
        for (int low = 0; low < 256; low += 17) {
            std::vector<uint8_t> plain(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i)
                plain[size_t(i)] = uint8_t(i * 31 + 7);
            // Set after the fill, since this byte decides the whole sequence. With 255, position 5
            // is XORed with 260 modulo 256, which is 4.
            plain[0] = uint8_t(low);
            std::vector<uint8_t> expected = plain;
            for (int i = 5; i < length; ++i)
                expected[size_t(i)] = uint8_t(plain[size_t(i)] ^ uint8_t(low + i));
            std::vector<uint8_t> work = plain;
            ZorlScramble(work.data(), length);
            ASSERT_EQ(work, expected) << "length " << length << ", low byte " << low;
            // Read back into another buffer in one pass: the plain record again.
            std::vector<uint8_t> copy(work.size());
            ZorlScrambleCopy(work.data(), copy.data(), length);
            ASSERT_EQ(copy, plain) << "copied, length " << length << ", low byte " << low;
        }
}

TEST(ZorlRecordTest, RecordHelpersStoreScrambledAndReadPlain) {
    ZorlScratch scratch;
    SetSharingMode(1);
    TZorlDataBase db;
    db.SetPath(scratch.Path("Records"));
    ASSERT_EQ(db.Create(4), 0);
    int seq = db.GetFileNumber(TZorlDataBase::kSeqIndex);
    int data = db.GetFileNumber(TZorlDataBase::kDataFile);

    uint32_t rec = 0;
    ASSERT_EQ(AddSerialRecord(seq, data, rec, kZorlRecReference), 0);
    // Create has already stored the definition record, so numbers given out later lie above it.
    EXPECT_GT(rec, db.GetDefinitionRecNum());
    std::vector<uint8_t> plain = {0, 0, 0, 0, kZorlRecReference};
    const char text[] = "Title of a paper";
    plain.insert(plain.end(), text, text + sizeof text);
    for (int i = 0; i < 4; ++i)
        plain[size_t(i)] = uint8_t(rec >> (8 * i));
    std::vector<uint8_t> image = plain;
    // The write scrambles image in place, which is why plain is kept apart for the comparisons
    // below.
    ASSERT_EQ(WriteDataRecord(seq, data, reinterpret_cast<char *>(image.data()), rec, int(image.size())), 0);
    // The caller's buffer holds the stored form afterwards.
    std::vector<uint8_t> expected = plain;
    for (size_t i = 5; i < expected.size(); ++i)
        expected[i] = uint8_t(expected[i] ^ uint8_t(uint8_t(rec) + i));
    EXPECT_EQ(image, expected);

    // The stored bytes as the engine holds them, and the plain form through the helper.
    uint8_t fixed[5];
    // ZorlReadCurrent takes no record number: it reads the record found last, so this call must
    // come directly before it.
    ASSERT_EQ(ZorlFindRecord(seq, rec, fixed), 0);
    std::vector<uint8_t> raw(plain.size());
    ASSERT_EQ(ZorlReadCurrent(data, raw.data(), uint32_t(raw.size())), 0);
    EXPECT_EQ(raw, expected);
    // Starts with no buffer. ReadDataRecord provides one through these references, with length as
    // the record's own length, and the test frees it at the end.
    char *buffer = nullptr;
    int size = -1, length = 0;
    ASSERT_EQ(ReadDataRecord(seq, data, rec, buffer, size, length), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + length), plain);

    ASSERT_EQ(DeleteDataRecord(seq, data, rec), 0);
    // A failed read also sets length to 0, so that the earlier record still in the buffer is not
    // taken for a result.
    EXPECT_NE(ReadDataRecord(seq, data, rec, buffer, size, length), 0);
    EXPECT_EQ(length, 0);
    // Engine errors are passed on with 11000 added, here for a record that is already deleted.
    EXPECT_EQ(DeleteDataRecord(seq, data, rec), 11000 + KF_NO_RECORD_FOUND);
    delete[] buffer;
}

TEST(ZorlRecordTest, SmallHelpers) {
    EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u);
    char *buffer = nullptr;
    int size = -1;
    // A size of -1 goes with a null buffer. The request for 8 then fits into the 10 bytes and
    // keeps the same pointer, while the one for 100 needs a larger buffer.
    ASSERT_EQ(EnsureBuffer(buffer, size, 10), 0);
    EXPECT_EQ(size, 10);
    char *same = buffer;
    ASSERT_EQ(EnsureBuffer(buffer, size, 8), 0);
    EXPECT_EQ(buffer, same);
    ASSERT_EQ(EnsureBuffer(buffer, size, 100), 0);
    EXPECT_EQ(size, 100);
    delete[] buffer;
    uint8_t table[256];
    BuildCollationTable(table);
    EXPECT_EQ(table[5], 255);
}

TEST(ZorlRecordTest, PlainSortKeysGoThroughTheHeaderTables) {
    TZorlHeaderBlock h;
    h.setting1 = 0;
    for (int c = 0; c < 256; ++c) {
        h.caseTable[c] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
        h.collation[c] = uint8_t(255 - c);
    }
    char text[8] = "aB";
    // The case table comes first, then the collation: 'a' (97) becomes 'A' (65) and then 255 - 65
    // = 190. Without the case step it would be 158. The answer is the key's length.
    EXPECT_EQ(MakeSortKey(text, int(sizeof text), h), 2);
    // The cast matters where char is signed, as 190 would otherwise compare as a negative number.
    EXPECT_EQ(uint8_t(text[0]), 255 - 'A');
    EXPECT_EQ(uint8_t(text[1]), 255 - 'B');
}

// ---- header record codec ----

TZorlHeaderBlock SampleHeader() {
    // The values are chosen to show codec mistakes: numbers with the top bit set, a -1 in the sort
    // order, a zero among the stamps and tables that run in opposite directions.
    TZorlHeaderBlock h;
    h.createdTime = 0xF0000000u; // past 2038: must read back unsigned
    h.modifiedTime = 0x65000000;
    h.value1 = 7;
    h.value2 = 9;
    h.headerNumber = 42;
    h.author = "Author";
    h.subject = "Subject";
    h.text3 = "third";
    h.text4 = "fourth";
    for (int i = 0; i < 256; ++i) {
        h.collation[i] = uint8_t(255 - i);
        h.caseTable[i] = uint8_t(i);
    }
    h.fonts = {RTFFontEntry{2, 0x10, 2, "Symbol"}, RTFFontEntry{0, 0x20, 2, "Arial"}};
    h.defaultFont = 1;
    h.fontSize = 10;
    int32_t order[6] = {4, 1, 5, -1, 0, 1};
    for (int i = 0; i < 6; ++i)
        h.sortOrder[i] = order[i];
    h.keptWord = 0xA5A5A5A5;
    for (uint32_t s = 1; s <= 3; ++s) {
        TZorlChangeLogEntry e;
        e.sequence = s;
        e.time = 1000 + s;
        e.writerStamp = 0xDEADBEEF;
        e.action = 3;
        e.recNum = 100 + s;
        h.changes.AddTail(e);
    }
    for (int i = 0; i < 10; ++i)
        h.stamps[i] = i == 8 ? 0 : 5000 + i;
    // Any value but 0 makes the encoder write version 1000, which also stores the three settings.
    h.setting1 = 2;
    h.setting2 = 1033;
    h.setting3 = 5;
    return h;
}

TEST(ZorlRecordTest, HeaderRoundTripsWithItsVersion) {
    // With setting1 at 0 the image has version 800 and no settings, so setting2 and setting3 come
    // back as 0 although the encoded header held 1033 and 5.
    for (int16_t setting1 : {int16_t(2), int16_t(0)}) {
        TZorlHeaderBlock h = SampleHeader();
        h.setting1 = setting1;
        std::vector<uint8_t> image;
        EncodeZorlHeader(h, 77, image);
        // The size worked out beforehand must match the encoded image to the byte.
        EXPECT_EQ(image.size(), ZorlHeaderSize(h));
        EXPECT_EQ(image.back(), 0);
        TZorlHeaderBlock back;
        ASSERT_EQ(DecodeZorlHeader(image.data(), image.size(), 77, back), 0);
        EXPECT_EQ(back.version, setting1 ? 1000 : 800);
        // Read as a signed 32-bit number, this time would come back as -268435456.
        EXPECT_EQ(back.createdTime, int64_t(0xF0000000u));
        EXPECT_EQ(back.text4, "fourth");
        EXPECT_EQ(back.fonts, h.fonts);
        EXPECT_EQ(back.sortOrder[3], -1);
        EXPECT_EQ(back.keptWord, 0xA5A5A5A5u);
        ASSERT_EQ(back.changes.GetCount(), 3u);
        // The entry added last is still the tail, so the order of the change log is kept: 100 + 3
        // = 103.
        EXPECT_EQ(back.changes.Tail().recNum, 103u);
        EXPECT_EQ(back.changes.Tail().writerStamp, 0xDEADBEEFu);
        EXPECT_EQ(back.stamps[9], 5009);
        EXPECT_EQ(back.stamps[8], 0);
        if (setting1) {
            EXPECT_EQ(back.setting2, 1033);
            EXPECT_EQ(back.setting3, 5);
        } else {
            EXPECT_EQ(back.setting1, 0);
            EXPECT_EQ(back.setting2, 0);
            EXPECT_EQ(back.setting3, 0);
        }
    }
}

TEST(ZorlRecordTest, HeaderCodecRefusesDamage) {
    TZorlHeaderBlock h = SampleHeader();
    std::vector<uint8_t> image;
    EncodeZorlHeader(h, 77, image);
    TZorlHeaderBlock back;
    // The image names record 77, so asking for 78 is refused even though the rest of it is sound.
    EXPECT_EQ(DecodeZorlHeader(image.data(), image.size(), 78, back), 12003);
    std::vector<uint8_t> cut(image.begin(), image.end() - 4);
    EXPECT_EQ(DecodeZorlHeader(cut.data(), cut.size(), 77, back), 12004);
    std::vector<uint8_t> old = image;
    // The version follows the number and the kind, low byte first: 1F 03 is 0x031F, or 799, one
    // below the oldest version accepted.
    old[5] = 0x1F; // 799
    old[6] = 0x03;
    EXPECT_EQ(DecodeZorlHeader(old.data(), old.size(), 77, back), 12029);
    // Three bytes cannot even hold the record number, so the length has to be checked before any
    // field is read.
    EXPECT_EQ(DecodeZorlHeader(image.data(), 3, 77, back), 12004);
}

TEST(ZorlRecordTest, LongHeaderContentsStillWrite) {
    ZorlScratch scratch;
    SetSharingMode(1);
    std::string base = scratch.Path("Long");
    {
        // This object is gone before the second one opens the files, so the values checked below
        // come from disk and not from memory.
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Create(4), 0);
        ASSERT_EQ(db.BeginWrite(), 0);
        // With the next line and the 40 font names, this brings the header record to more than
        // 11000 bytes.
        db.Header().text3 = std::string(5000, 'x');
        db.Header().text4 = std::string(5000, 'y');
        for (int i = 0; i < 40; ++i)
            db.AddFont(RTFFontEntry{0, 0x20, 2, "A very long font face name number " + std::to_string(i)}, 0);
        ASSERT_EQ(db.EndWrite(), 0);
    }
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(4), 0);
    EXPECT_EQ(db.Header().text3.size(), 5000u);
    EXPECT_EQ(db.Header().text4, std::string(5000, 'y'));
    // 40 fonts were added under different names, and a new database brings at least two of its
    // own.
    EXPECT_GE(db.GetFontCount(), 42);
}

} // namespace
