/*
 * Checks that citation text is recovered from the records older fields carry, and that damaged
 * records are refused. Records built in memory are served by FakeOlderField, which stands in for
 * the word processor and walks a Doc's fields by index. The calls under test classify the field by
 * its code word or marker tag, fetch the bytes from the field's data or the selection, and then
 * decode them. Deletions are noted in the Doc, so a test can compare ranges. Other tests hand a
 * filled OlderRecordBuffer straight to the decoders to reach the length limits.
 */
#include "OlderFields.h"
#include "OlderRecordBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace penroost {
namespace {

// A marker record as the selection returns it (the decoder shifts it by six bytes).
Bytes MarkerSelection(const char *tag, const std::string &text) {
    Bytes r;
    // The signatures are little-endian here, whereas the lengths and counts further down are
    // big-endian. The tag follows the same low-byte-first order, so its four letters are pushed
    // from last to first.
    Put32(r, kOlderSignature1, false);
    Put32(r, kOlderSignature2, false);
    for (int i = 3; i >= 0; --i)
        r.push_back(static_cast<uint8_t>(tag[i]));
    r.push_back(0);            // header byte
    r.resize(r.size() + 8, 0); // skipped
    r.push_back(2);            // b = 2: 2 + 8 more bytes, header ends
    r.resize(r.size() + 10, 0);
    r.push_back(1);    // v
    r.push_back(0x02); // x: f = 1
    r.push_back(1);    // m
    r.push_back(3);    // j
    // The three bytes that j announces. Changing j means changing this run too, or what follows is
    // read from the wrong place.
    r.insert(r.end(), {9, 9, 9});
    Put16(r, 1);                        // e
    r.insert(r.end(), {0, 0, 0, 0, 7}); // entry and its 1 byte (f = 1)
    Put32(r, 1);                        // g
    // Length of the first block, the two bytes 5, 5. The second block has length 0 and so no
    // bytes.
    Put32(r, 2);
    r.insert(r.end(), {5, 5}); // first block
    r.insert(r.end(), {0, 0});
    Put32(r, 0); // second block
    // The text length and the text close the record, so a test can find the length by counting
    // back from the end.
    Put32(r, static_cast<uint32_t>(text.size()));
    r.insert(r.end(), text.begin(), text.end());
    return r;
}

struct Doc;

// What the fake reports for one field. A missing data or selection is not the same as an empty
// one: without a selection the read itself fails, while an empty one succeeds and leaves a buffer
// of zeros.
struct FieldData {
    // The type a field needs to be classified; type 35 with the same code word gives kOlderNone.
    int type = 81;
    std::u16string code;
    std::optional<std::u16string> data;
    std::optional<Bytes> selection; // none: the text command fails
    int32_t resultEnd = 0;
};

struct Doc {
    std::vector<FieldData> fields;
    // DeleteRange adds to this list and leaves the fields alone, so resultEnd values do not shift
    // during a test.
    std::vector<std::pair<int32_t, int32_t>> deleted;
};

class FakeOlderField : public IOlderFieldHost {
public:
    // Keeps a reference to the Doc, which must outlive this object and those that Next makes.
    FakeOlderField(Doc &doc, size_t index) : m_doc(doc), m_i(index) {}
    int Type() override { return F().type; }
    std::u16string CodeText() override { return F().code; }
    std::optional<std::u16string> Data() override { return F().data; }
    bool ReadSelectedBytes(uint8_t *buffer, size_t capacity) override {
        if (!F().selection)
            return false;
        // The rest of the buffer is zeroed, so bytes of an earlier read cannot pass for part of
        // this record. A selection longer than the buffer is cut off.
        std::memset(buffer, 0, capacity);
        std::memcpy(buffer, F().selection->data(), std::min(capacity, F().selection->size()));
        return true;
    }
    std::unique_ptr<IOlderFieldHost> Next() override {
        if (m_i + 1 >= m_doc.fields.size())
            return nullptr;
        return std::make_unique<FakeOlderField>(m_doc, m_i + 1);
    }
    int32_t ResultEnd() override { return F().resultEnd; }
    void DeleteRange(int32_t start, int32_t end) override { m_doc.deleted.emplace_back(start, end); }

private:
    FieldData &F() { return m_doc.fields[m_i]; }
    Doc &m_doc;
    size_t m_i;
};

// The start of the field code. The tests pass its length so that the code word is looked for right
// behind it.
const std::u16string K = u" ADDIN ";

std::u16string Wide(const std::string &s) {
    // Widens byte by byte, which is enough for the hex digits it is used on.
    return std::u16string(s.begin(), s.end());
}

TEST(OlderFields, ChecksumRotatesEachByteByItsIndex) {
    const uint8_t one[] = {1};
    EXPECT_EQ(OlderFieldChecksum(one, 1), 1u);
    std::vector<uint8_t> b(34, 0);
    // The parts are combined by exclusive or: 2, 0x40 and 2 leave 0x40, where a sum would give
    // 0x44. The buffer has 34 bytes because index 33 is the second one past 31 and shows the
    // rotation starting over.
    b[1] = 1;
    b[31] = 0x80;
    b[33] = 0x01;
    // 1 << 1, 0x80 rotated by 31 (wraps to 0x40), 1 rotated by 33 mod 32 = 1 (cancels b[1]).
    EXPECT_EQ(OlderFieldChecksum(b.data(), b.size()), 0x40u);
}

TEST(OlderFields, CodeWordsGiveTheKindWithoutReadingData) {
    // The word has to match in case and be followed by a space, which is why "qvbib " and "QVBib"
    // without its space give none. Text after the space does not matter, as "QVRef x" shows.
    const std::pair<std::u16string, int> cases[] = {
        {K + u"QVBib ", kOlderBibliography},  {K + u"QVRef x", kOlderChecksummed},
        {K + u"QVRf8 ", kOlderChecksummed8},  {K + u"QVRfu ", kOlderHex},
        {K + u"QVBbu ", kOlderBibliographyU}, {K + u"qvbib ", kOlderNone},
        {K + u"QVBib", kOlderNone},           {u"QVBib ", kOlderNone},
    };
    for (const auto &[code, kind] : cases) {
        Doc doc;
        // Neither data nor selection is given, so the kind can come from the code alone.
        doc.fields.push_back({81, code, std::nullopt, std::nullopt, 0});
        FakeOlderField f(doc, 0);
        EXPECT_EQ(ClassifyOlderField(f, K.size()), kind) << std::string(code.begin(), code.end());
    }
    Doc doc;
    doc.fields.push_back({35, K + u"QVBib ", std::nullopt, std::nullopt, 0});
    FakeOlderField quote(doc, 0);
    EXPECT_EQ(ClassifyOlderField(quote, K.size()), kOlderNone);
    EXPECT_TRUE(IsOlderReferenceListField(*std::make_unique<FakeOlderField>(doc, 0), K.size()) == false);
}

TEST(OlderFields, CitationTextOfEachRecordForm) {
    const std::string text = "Smith, 1999 #12";
    struct Case {
        const char *name;
        FieldData field;
        bool ok;
        std::string text;
    };
    const std::string hex = HexRecord(RecordProper(text));
    std::string lowerHex = hex;
    // Starts behind the 12 header digits, so the stored checksum and digit count are still read as
    // they were written.
    for (size_t i = 12; i < lowerHex.size(); ++i)
        if (lowerHex[i] >= 'A' && lowerHex[i] <= 'F')
            lowerHex[i] = static_cast<char>(lowerHex[i] - 'A' + 'a');
    Bytes hexWide; // the selection's wide characters
    // Each digit becomes two bytes, low byte first, the way UTF-16 text lies in memory.
    for (char c : hex)
        hexWide.insert(hexWide.end(), {static_cast<uint8_t>(c), 0});
    Bytes damaged = Checksummed(RecordProper(text));
    // Byte 40 is the last byte of the text length: six bytes of checksum and length come first,
    // then offset 34 of the record. The length turns from 18 into 19 and the stored checksum no
    // longer fits.
    damaged[40] ^= 1;
    Bytes tooLong = Checksummed(RecordProper(text));
    // Bytes 4 and 5 hold the record's length, high byte first, behind the four checksum bytes.
    tooLong[4] = 0xFE;
    tooLong[5] = 0x15; // 65045
    // A field lists type, code, data, selection and result end. In the selection case the data is
    // just "short", so the digits must come from the selection. In the last case byte 0x80 is the
    // euro sign of code page 1252 and comes out as U+20AC.
    const Case cases[] = {
        {"checksummed", {81, K + u"QVRef ", {}, Checksummed(RecordProper(text)), 0}, true, text},
        {"checksummed8", {81, K + u"QVRf8 ", {}, Checksummed(RecordProper(text)), 0}, true, text},
        {"little-endian record, second pass",
         {81, K + u"QVRef ", {}, Checksummed(RecordProper(text, false)), 0},
         false,
         ""},
        {"damaged", {81, K + u"QVRef ", {}, damaged, 0}, false, ""},
        {"length 65029 or more", {81, K + u"QVRef ", {}, tooLong, 0}, false, ""},
        {"not read", {81, K + u"QVRef ", {}, std::nullopt, 0}, false, ""},
        {"hex in the data", {81, K + u"QVRfu ", Wide(hex), std::nullopt, 0}, true, text},
        {"hex through the selection", {81, K + u"QVRfu ", u"short", hexWide, 0}, true, text},
        // Lower-case digits count as 0: the checksum passes, the signatures do not.
        {"hex in lower case", {81, K + u"QVRfu ", Wide(lowerHex), std::nullopt, 0}, false, ""},
        {"empty text", {81, K + u"QVRef ", {}, Checksummed(RecordProper("")), 0}, false, ""},
        {"cp1252 text",
         {81, K + u"QVRef ", {}, Checksummed(RecordProper("\x80 1999")), 0},
         true,
         "\xE2\x82\xAC 1999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc;
        doc.fields.push_back(c.field);
        FakeOlderField f(doc, 0);
        // Starts with other text so that the comparison below also proves that a failed read
        // leaves the output empty.
        std::u16string got = u"stale";
        EXPECT_EQ(ReadOlderCitationText(f, K.size(), got), c.ok);
        std::u16string want;
        for (size_t i = 0; i < c.text.size();) { // the expectations are UTF-8
            const auto b = static_cast<uint8_t>(c.text[i]);
            if (b < 0x80) {
                want += char16_t(b);
                ++i;
            } else {
                // Handles the three-byte form, the one longer form the expectations contain: E2 82
                // AC gives 0x2000 + 0x80 + 0x2C = 0x20AC.
                want += char16_t(((b & 0x0F) << 12) | ((c.text[i + 1] & 0x3F) << 6) | (c.text[i + 2] & 0x3F));
                i += 3;
            }
        }
        EXPECT_EQ(got, want);
    }
}

TEST(OlderFields, HexLengthMustLieInsideTheBuffer) {
    // A header naming 65,024 payload digits passes the older bound (below 65,025) but
    // would reach four bytes past the 65,032-byte buffer.
    struct Case {
        uint32_t digits;
        int result;
    };
    // The 12 header digits and 65,020 payload digits fill the 65,032 bytes exactly; one more is
    // refused with 255. Counts inside the bound give 254, as the sevens and the zero checksum make
    // no record, so the two results tell the bound from a later failure.
    for (const Case c :
         {Case{65024, 255}, Case{65021, 255}, Case{65025, 255}, Case{65020, 254}, Case{0, 254}}) {
        SCOPED_TRACE(c.digits);
        auto buffer = std::make_unique<OlderRecordBuffer>();
        buffer->fill('7');
        Bytes header;
        Put32(header, 0);
        Put16(header, c.digits);
        const std::string h = Hex(header);
        std::memcpy(buffer->data(), h.data(), h.size());
        EXPECT_EQ(DecodeHexRecord(*buffer), c.result);
    }
}

TEST(OlderFields, RecordTextLengthsAreBounded) {
    auto buffer = std::make_unique<OlderRecordBuffer>();
    // Builds a good record for "x" and then overwrites its length field, four bytes at offset 31,
    // high byte first. The stored length is three more than the text's.
    const auto withLength = [&](uint32_t length) {
        buffer->fill(0);
        Bytes r = RecordProper("x");
        std::memcpy(buffer->data() + kOlderRecordOffset, r.data(), r.size());
        for (int i = 0; i < 4; ++i)
            (*buffer)[kOlderRecordOffset + 31 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    };
    std::u16string text;
    // The longest text allowed: it starts at 36 and ends at 65,024, which is 64,988 characters.
    // The bytes behind "x" are zeros and still count, so a zero does not end the text.
    withLength(65024 - 36 + 3);
    EXPECT_TRUE(ExtractRecordText(*buffer, text, true));
    EXPECT_EQ(text.size(), 65024u - 36);
    withLength(65024 - 36 + 4);
    EXPECT_FALSE(ExtractRecordText(*buffer, text, true));
    withLength(2); // n = -1
    EXPECT_FALSE(ExtractRecordText(*buffer, text, true));
    // Taken as signed this is -1, taken as unsigned it is far beyond the buffer; it has to be
    // refused either way.
    withLength(0xFFFFFFFF);
    EXPECT_FALSE(ExtractRecordText(*buffer, text, true));
}

TEST(OlderFields, MarkerGroupsLoseTheirPictureAndClosingMarker) {
    const FieldData picture{81, u" EMBED Word.Picture.8 ", {}, Bytes{}, 40};
    struct Case {
        const char *name;
        std::vector<FieldData> fields;
        bool citation, bibliography;
        std::vector<std::pair<int32_t, int32_t>> deleted;
    };
    // The deleted range runs from one past the first marker's result to one past the closing
    // marker's: ends 20 and 60 give 21 to 61. The picture between them and a closing marker of the
    // same kind are both required; without them the citation is still read but nothing is deleted.
    const Case cases[] = {
        {"citation group",
         {{81, K, {}, MarkerSelection("QVRF", "Jones, 2003 #4"), 20},
          picture,
          {81, K, {}, MarkerSelection("QVR-", ""), 60}},
         true,
         false,
         {{21, 61}}},
        {"no picture after the marker",
         {{81, K, {}, MarkerSelection("QVRF", "Jones, 2003 #4"), 20},
          {81, u" SEQ Figure", {}, Bytes{}, 40},
          {81, K, {}, MarkerSelection("QVR-", ""), 60}},
         true,
         false,
         {}},
        {"wrong closing marker",
         {{81, K, {}, MarkerSelection("QVRF", "Jones, 2003 #4"), 20},
          picture,
          {81, K, {}, MarkerSelection("QVB-", ""), 60}},
         true,
         false,
         {}},
        {"bibliography group",
         {{81, K, {}, MarkerSelection("QVBB", ""), 100},
          picture,
          {81, K, {}, MarkerSelection("QVB-", ""), 130}},
         false,
         true,
         {{101, 131}}},
        {"marker text empty",
         {{81, K, {}, MarkerSelection("QVRF", ""), 20},
          picture,
          {81, K, {}, MarkerSelection("QVR-", ""), 60}},
         false,
         false,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc;
        doc.fields = c.fields;
        std::u16string text;
        FakeOlderField first(doc, 0);
        EXPECT_EQ(ReadOlderCitationText(first, K.size(), text), c.citation);
        EXPECT_EQ(text, c.citation ? u"Jones, 2003 #4" : u"");
        EXPECT_EQ(IsOlderReferenceListField(first, K.size()), c.bibliography);
        // The list covers both calls above, so it also shows that the call for the other kind of
        // group deletes nothing.
        EXPECT_EQ(doc.deleted, c.deleted);
    }
}

TEST(OlderFields, MarkerRecordReadsOutsideTheRecordFail) {
    Bytes sel = MarkerSelection("QVRF", "text");
    // The text length at the end now reaches past the record.
    const size_t at = sel.size() - 4 - 4;
    // The high byte of the text length, found by stepping back over the four letters of "text" and
    // the four length bytes. The length becomes 0x7F000004.
    sel[at] = 0x7F;
    Doc doc;
    doc.fields.push_back({81, K, {}, sel, 0});
    FakeOlderField f(doc, 0);
    std::u16string text;
    // The kind needs the tag alone, so a record with a bad length is still recognised and fails
    // later, when its text is read.
    EXPECT_EQ(ClassifyOlderField(f, K.size()), kOlderMarkerCite);
    EXPECT_FALSE(ReadOlderCitationText(f, K.size(), text));
    // A count of 20-byte entries that runs past the limit fails as well.
    auto buffer = std::make_unique<OlderRecordBuffer>();
    buffer->fill(0);
    Bytes r = MarkerSelection("QVRF", "t");
    r[12 + 9] = 0; // b = 0: a block length and a count follow
    std::memcpy(buffer->data() + kOlderRecordOffset, r.data(), r.size());
    // Twelve bytes of signatures and tag, then twelve of header, lead to the block length. 65,535
    // entries of 20 bytes would need 1,310,700 bytes, far more than the buffer holds.
    uint8_t *p = buffer->data() + kOlderRecordOffset + 12 + 12;
    std::memset(p, 0, 4); // empty block
    p[4] = 0xFF;          // count 0xFFFF entries of 20 bytes
    p[5] = 0xFF;
    EXPECT_FALSE(ParseMarkerRecord(*buffer, text));
}

} // namespace
} // namespace penroost
