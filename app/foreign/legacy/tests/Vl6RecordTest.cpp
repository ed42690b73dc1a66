// The text routines, the message table, definition files and the codec of stored
// parts, checked against hand-written bytes.
#include "LegacyTestSupport.h"

#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Definitions.h"
#include "foreign/legacy/Vl6Record.h"
#include "foreign/legacy/Vl6Text.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>

using namespace legacy;

namespace {

// Turns the spaced hex strings of the tests into bytes. Whatever is not a hex digit is skipped, so
// an expected part can be grouped by field: "02 6162" gives 02, 61, 62.
std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits.push_back(c);
    // The bound i + 1 needs a full pair, so an odd last digit is dropped and not read as half a
    // byte.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Stands in for the database when convertPart turns stored ids into text. A test fills the maps
// with the ids that should be readable; left empty, they make each lookup fail.
class StubResolver : public Vl6PartResolver {
public:
    std::map<std::uint32_t, std::string> terms, periodicals;
    // 255 (not found) for an id the map lacks, as the database answers.
    static int Lookup(const std::map<std::uint32_t, std::string> &map, std::uint32_t id, std::string &text) {
        // On a miss `text` keeps what the caller had in it; it is assigned only together with
        // status 0.
        auto it = map.find(id);
        if (it == map.end())
            return 255;
        text = it->second;
        return 0;
    }
    int termText(std::uint32_t id, std::string &text) override { return Lookup(terms, id, text); }
    int periodicalName(std::uint32_t id, std::string &text) override { return Lookup(periodicals, id, text); }
};

Vl6FieldValue textValue(std::string s) {
    Vl6FieldValue v;
    v.form = Vl6FieldValue::Form::Text;
    v.text = std::move(s);
    return v;
}

// Builds a term list from text and id pairs. The position is left at 0; convertPart sets it when a
// stored list is read.
Vl6FieldValue termsValue(std::vector<std::pair<std::string, std::uint32_t>> items) {
    Vl6FieldValue v;
    v.form = Vl6FieldValue::Form::Terms;
    for (auto &[text, id] : items)
        v.terms.push_back({text, id, 0});
    return v;
}

} // namespace

TEST(LegacyText, RoutinesGiveTheKeyForms) {
    // Digits are padded with zeros on the left, other text is upper-cased and padded with spaces
    // on the right. A trailing space does not make "7 " text, and an empty ID becomes six spaces,
    // not "000000".
    EXPECT_EQ(refIdKey6("12"), "000012");
    EXPECT_EQ(refIdKey6("ab"), "AB    ");
    EXPECT_EQ(refIdKey6("7 "), "000007");
    EXPECT_EQ(refIdKey6(""), "      ");
    // Spaces at both ends and after a comma or full stop go; elsewhere a run shrinks to one space,
    // as in "a b" below.
    std::string s = "  Smith,  J.  A. ";
    normalizeSpacing(s);
    EXPECT_EQ(s, "Smith,J.A.");
    s = "a   b";
    normalizeSpacing(s);
    EXPECT_EQ(s, "a b");
    // The size of the result is the place of the first difference counted from 1, and the sign is
    // the order: c and d differ at byte 3, hence -3. With length 2 that byte is not reached and
    // the result is 0.
    EXPECT_EQ(compareBytes("abc", "abd", 3), -3);
    EXPECT_EQ(compareBytes("abc", "abd", 2), 0);
    EXPECT_EQ(compareBytes("b", "a", 1), 1);
    // The byte E9 lies outside ASCII and stays as it is; just the t between is raised.
    EXPECT_EQ(upperKey("\xE9t\xE9"), "\xE9T\xE9");
    // The width is a minimum: 7 is padded to four characters, while the six characters of -32767
    // are not cut.
    EXPECT_EQ(intToText(4, 7), "   7");
    EXPECT_EQ(intToText(4, -32767), "-32767");
}

TEST(LegacyText, MessageTable) {
    EXPECT_EQ(messageText(22106), "One or more database files are missing!");
    EXPECT_EQ(messageText(22119) + std::to_string(994), "Closing database error # 994");
    // A number without a message gives one space, not an empty string.
    EXPECT_EQ(messageText(21999), " ");
    EXPECT_EQ(messageText(22142), " ");
}

TEST(LegacyText, FreeTextLines) {
    Vl6FieldValue v;
    v.form = Vl6FieldValue::Form::Lines;
    // A line is stored at a fixed 90 bytes whatever its text; lineText takes the padding off
    // again.
    appendLine(v, std::string(30, 'x'));
    ASSERT_EQ(v.lines.size(), 1u);
    EXPECT_EQ(v.lines[0].size(), 90u);
    EXPECT_EQ(lineText(v.lines[0]), std::string(30, 'x'));

    Vl6FieldValue joined;
    // The blank line works as a paragraph break: "A" is followed by a joining space, the blank
    // line turns into the carriage return, and "B" ends the text with nothing after it.
    appendLine(joined, "A");
    appendLine(joined, "");
    appendLine(joined, "B");
    EXPECT_EQ(joinLines(joined), "A \rB");

    Vl6FieldValue split;
    // Without a space to break at, the text is cut at the full width: 200 characters give 90, 90
    // and 20.
    splitIntoLines(split, std::string(200, 'y'));
    ASSERT_EQ(split.lines.size(), 3u);
    EXPECT_EQ(lineText(split.lines[2]).size(), 20u);

    Vl6FieldValue words;
    // The text has 95 characters, and a cut at 90 would split the run of b. The break comes after
    // the space at place 85, and that space stays on the first line.
    std::string text = std::string(84, 'a') + " " + std::string(10, 'b');
    splitIntoLines(words, text);
    ASSERT_EQ(words.lines.size(), 2u);
    EXPECT_EQ(words.lines[0].substr(0, 85), std::string(84, 'a') + " ");
}

TEST(LegacyText, EmptyRules) {
    EXPECT_TRUE(valueEmpty(std::nullopt, kKindTermList));
    // A term list counts as filled once it has an entry, even one with no text and the nil id. A
    // blank string is empty as a reference ID but not as ordinary text.
    EXPECT_FALSE(valueEmpty(termsValue({{"", kNilId}}), kKindTermList));
    EXPECT_TRUE(valueEmpty(allocValue(kKindNumber), kKindNumber));
    EXPECT_TRUE(valueEmpty(allocValue(kKindReprint), kKindReprint));
    EXPECT_TRUE(valueEmpty(allocValue(kKindDate), kKindDate));
    EXPECT_TRUE(valueEmpty(textValue("  "), kKindRefId));
    EXPECT_FALSE(valueEmpty(textValue("  "), kKindText));
}

TEST(LegacyDefinitions, SaveAndLoadKeepEveryTable) {
    test::ScratchFolder dir;
    const Vl6Definitions d = Vl6Definitions::standard();
    ASSERT_EQ(d.save(dir.file("defs")), 0);
    Vl6Definitions back;
    ASSERT_EQ(back.load(dir.file("defs")), 0);
    EXPECT_EQ(back.typeName(1), "Journal Article");
    EXPECT_TRUE(back.typeInOrder(2));
    EXPECT_FALSE(back.typeInOrder(3));
    EXPECT_EQ(back.fieldKind(1, 11), kKindJournal);
    // Field 11 is the journal in type 1; type 2 lacks it, and a missing field answers with kind 0.
    EXPECT_EQ(back.fieldKind(2, 11), 0);
    int key = 0;
    std::uint8_t flag = 9;
    EXPECT_TRUE(back.termListKey(2, 24, key, flag));
    EXPECT_EQ(key, 5);
    EXPECT_EQ(back.dateKeyFlag(1, 5), 1);
    EXPECT_EQ(back.partOfField(4), 1);
    EXPECT_EQ(back.partOfField(7), 2);
    EXPECT_EQ(back.partOfField(2), 0);
    EXPECT_EQ(back.partOfField(11), 3);
    EXPECT_EQ(back.partLayout(3, 1).entries.size(), 5u);
    // The walk starts at place 1, and the field found there comes back in `field`, which starts at
    // 0 so that the 1 must come from the call.
    int place = 1, field = 0;
    std::uint8_t attribute = 0;
    ASSERT_TRUE(back.nextOrderedField(1, place, field, attribute));
    EXPECT_EQ(field, 1);
    EXPECT_EQ(back.typeName(3), "");
}

TEST(LegacyDefinitions, DamagedFilesLeaveNothingLoaded) {
    test::ScratchFolder dir;
    ASSERT_EQ(Vl6Definitions::standard().save(dir.file("defs")), 0);
    std::ifstream in(dir.file("defs"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Truncating matters because the cases share one file name: a shorter case must not keep the
    // tail of the longer one written before it.
    const auto write = [&](const std::vector<char> &b) {
        std::ofstream out(dir.file("bad"), std::ios::binary | std::ios::trunc);
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
    };
    struct Case {
        const char *name;
        std::vector<char> bytes;
        int status;
    };
    // Each case changes one thing in a good file: its first byte, its length or its third byte. A
    // layout count of 7 is answered with the same status as a file that ends too early.
    std::vector<char> version = bytes;
    version[0] = 100;
    std::vector<char> cut(bytes.begin(), bytes.end() - 10);
    std::vector<char> manyA = bytes;
    manyA[2] = 7;
    for (const Case &c : {Case{"version 100", version, kDefBadVersion}, Case{"cut short", cut, kDefShortRead},
                          Case{"seven A layouts", manyA, kDefShortRead}}) {
        write(c.bytes);
        Vl6Definitions d;
        EXPECT_EQ(d.load(dir.file("bad")), c.status) << c.name;
        // After a failed load the object has to answer like one that was never loaded, even though
        // part of the file could be read.
        EXPECT_FALSE(d.loaded()) << c.name;
        EXPECT_FALSE(d.fieldPresent(1, 1)) << c.name;
    }
    Vl6Definitions d;
    // A file that cannot be opened gives the system's error number, beside the kDef statuses for
    // bad contents.
    EXPECT_EQ(d.load(dir.file("missing")), ENOENT);
}

class LegacyPartCodec : public ::testing::Test {
protected:
    // An entry holds the kind, the longest length, whether it is a link to another part, and the
    // field number. In the last one the flag is true, so its 1 selects parts[1] and not field 1.
    // The 0 at the end is the number of entries the older form would hold.
    Vl6Layout layout{{{14, 1, false, 1},
                      {9, 5, false, 2},
                      {12, 20, false, 3},
                      {10, 3, false, 4},
                      {11, 90, false, 5},
                      {15, 255, false, 6},
                      {13, 4, false, 7},
                      {0, 3, true, 1}},
                     0};
    StubResolver resolver;

    // The values are picked for their edge cases: leading zeros and a trailing space in a number,
    // an author repeated in other case, and a blank line within free text.
    Vl6RefRecord sample() {
        Vl6RefRecord r;
        r.field(1) = allocValue(kKindType);
        r.field(1)->bytes = {1};
        r.field(2) = textValue("ab");
        r.field(3) = textValue("00123 ");
        r.field(4) = termsValue({{"Smith", 0x102}, {"SMITH", 0x103}, {"Jones", 0x104}});
        r.field(5) = allocValue(kKindFreeText);
        appendLine(*r.field(5), "hello");
        appendLine(*r.field(5), "   ");
        r.field(6) = allocValue(kKindDate);
        r.field(6)->date = {1999, 3, 4, "x"};
        r.field(7) = allocValue(kKindReprint);
        // The second byte is a year less 1900, so 108 means 2008.
        r.field(7)->bytes = {2, 108, 1, 2};
        r.parts[1] = 5;
        return r;
    }
    // FFFF before the type marks the current form. 7B00 is 123 with the low byte first. Id 0x102
    // is written 01 00 02, its low byte last, and 0x103 is missing because SMITH repeats Smith.
    // FFFFFF ends the terms. The blank line is kept as one space (01 20), a zero length ends the
    // text, and CF07 is 1999.
    static constexpr const char *kSampleBytes = "FFFF01 02 6162 7B00 010002 010004 FFFFFF"
                                                " 05 68656C6C6F 01 20 00 CF07 03 04 01 78 02 6C 01 02 000005";
};

TEST_F(LegacyPartCodec, BuildsTheHandWrittenBytes) {
    EXPECT_EQ(buildPart(layout, sample(), false, false), hex(kSampleBytes));
}

TEST_F(LegacyPartCodec, ReadsTheHandWrittenBytes) {
    resolver.terms = {{0x102, "Smith"}, {0x104, "Jones"}};
    const auto bytes = hex(kSampleBytes);
    Vl6ReadState state;
    // parsePart needs just the layout and finds where the entries lie; convertPart then makes
    // values from them with the resolver. A failedAt of 0 means the part was read to its end,
    // otherwise it is the number of the failing entry counted from 1.
    const Vl6ParsedPart parsed = parsePart(layout, bytes, state);
    EXPECT_EQ(parsed.failedAt, 0u);
    EXPECT_TRUE(state.marker);
    Vl6RefRecord r;
    Vl6Selection all;
    all.fill(255);
    convertPart(layout, bytes, parsed, state, all, r, resolver);
    EXPECT_EQ(r.type(), 1);
    EXPECT_EQ(r.field(2)->asText(), "ab");
    EXPECT_EQ(r.field(3)->asText(), "123");
    ASSERT_EQ(r.field(4)->terms.size(), 2u);
    EXPECT_EQ(r.field(4)->terms[1].text, "Jones");
    EXPECT_EQ(r.field(4)->terms[1].position, 2);
    ASSERT_EQ(r.field(5)->lines.size(), 2u);
    EXPECT_EQ(lineText(r.field(5)->lines[1]), "");
    EXPECT_EQ(r.field(6)->date.year, 1999);
    EXPECT_EQ(r.field(6)->date.text, "x");
    EXPECT_EQ(r.field(7)->bytes[1] + 1900, 2008);
    EXPECT_EQ(r.parts[1], 5u);

    // The selection is indexed by field number. 0 leaves a field out, and for a term list the
    // value is a limit: 1 keeps Smith and drops Jones.
    Vl6Selection some{};
    some[4] = 1;
    Vl6RefRecord fewer;
    convertPart(layout, bytes, parsed, state, some, fewer, resolver);
    EXPECT_EQ(fewer.field(4)->terms.size(), 1u);
    EXPECT_FALSE(fewer.field(2).has_value());
}

TEST_F(LegacyPartCodec, UnreadableTermsAndPeriodicals) {
    Vl6Layout terms{{{10, 3, false, 4}, {6, 3, false, 11}}, 0};
    // Neither id 9 nor id 7 is in the resolver. The conversion still gives both fields a value,
    // with a substitute text and the nil id, so one lost term does not make the reference
    // unreadable.
    const auto bytes = hex("000009 FFFFFF 000007");
    Vl6ReadState state;
    const auto parsed = parsePart(terms, bytes, state);
    Vl6RefRecord r;
    Vl6Selection all;
    all.fill(255);
    convertPart(terms, bytes, parsed, state, all, r, resolver);
    ASSERT_EQ(r.field(4)->terms.size(), 1u);
    EXPECT_EQ(r.field(4)->terms[0].text, "XXXXXXXX");
    EXPECT_EQ(r.field(4)->terms[0].termId, kNilId);
    EXPECT_EQ(r.field(11)->journal.text, "<None Specified>");
    EXPECT_EQ(r.field(11)->journal.periodicalId, kNilId);
}

TEST(LegacyPartCodecNumbers, NumberOrTextValues) {
    struct Case {
        const char *text;
        std::uint16_t m;
        const char *bytes;
        const char *readBack;
    };
    // Whole numbers up to 32767 take two bytes, low byte first: 123 is 7B00. Anything else is
    // written as FFFF, a length and the text; FFFF cannot be mistaken for a number because the
    // largest is FF7F. "0" and the empty text share 0000, so a zero reads back as empty.
    const Case cases[] = {
        {"00123 ", 20, "7B00", "123"},
        {"32767", 20, "FF7F", "32767"},
        {"32768", 20, "FFFF 05 3332373638", "32768"},
        {"1.5", 20, "FFFF 03 312E35", "1.5"},
        {"", 20, "0000", ""},
        {"0", 20, "0000", ""},
        {"007", 20, "0700", "7"},
        {"  12a ", 20, "FFFF 03 313261", "12a"},
        {"abcdef", 3, "FFFF 03 616263", "abc"}, // cut to what a read accepts
    };
    for (const Case &c : cases) {
        Vl6Layout layout{{{12, c.m, false, 3}}, 0};
        Vl6RefRecord r;
        r.field(3) = textValue(c.text);
        const auto bytes = buildPart(layout, r, false, false);
        EXPECT_EQ(bytes, hex(c.bytes)) << c.text;
        Vl6ReadState state;
        const auto parsed = parsePart(layout, bytes, state);
        EXPECT_EQ(parsed.failedAt, 0u) << c.text;
        Vl6RefRecord back;
        Vl6Selection all;
        all.fill(255);
        StubResolver none;
        convertPart(layout, bytes, parsed, state, all, back, none);
        EXPECT_EQ(back.field(3)->asText(), c.readBack) << c.text;
    }
}

TEST(LegacyPartCodecForms, OlderFormAndDamage) {
    // The 2 at the end is the w of the comments below: the older form holds the type and the date
    // but not the text of field 3, so "t" is missing from the bytes expected there.
    Vl6Layout layout{{{14, 1, false, 1}, {15, 255, false, 5}, {9, 10, false, 3}}, 2};
    Vl6RefRecord r;
    r.field(1) = allocValue(kKindType);
    r.field(1)->bytes = {4};
    r.field(5) = allocValue(kKindDate);
    r.field(3) = textValue("t");
    // The older form: no escape, a year alone (none written as 0), only w entries,
    // and the extra 0 byte of a short part.
    EXPECT_EQ(buildPart(layout, r, true, true), hex("04 0000 00"));
    EXPECT_EQ(buildPart(layout, r, true, false), hex("04 0000"));

    // Without the marker, a part stopping after w entries parses up to there.
    Vl6ReadState state;
    auto bytes = hex("04 0000");
    auto parsed = parsePart(layout, bytes, state);
    // Entries 1 and 2 use up the three bytes, so the third fails. Stopping right after w = 2
    // entries is how an older part ends, and with olderAllowed set partDamaged accepts it.
    EXPECT_EQ(parsed.failedAt, 3u);
    state.olderAllowed = true;
    EXPECT_FALSE(partDamaged(layout, parsed, state));

    // With the marker, a part that ends one byte early is damaged.
    Vl6ReadState marked;
    bytes = buildPart(layout, r, false, false);
    // The part ends with the length 1 and the letter t. Without the letter the length promises a
    // byte that is not there.
    bytes.pop_back();
    parsed = parsePart(layout, bytes, marked);
    EXPECT_TRUE(marked.marker);
    EXPECT_NE(parsed.failedAt, 0u);
    EXPECT_TRUE(partDamaged(layout, parsed, marked));
}

// The first byte is the exponent, with 129 for 2^0, and 0 there means zero. The top bit of the
// last byte is the sign, the rest a fraction after an implied 1. For 87 ... 48 this is 2^6 * (1 +
// 72/128) = 100. -2^31 is refused like 2^31, although an int32 could hold it.
TEST(Vl6Bytes, SixByteReals) {
    struct Case {
        std::array<std::uint8_t, 6> bytes;
        bool fits;
        std::int32_t value;
        bool exact; // written back to the same bytes
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, true, 0, true},
        {{0x81, 0, 0, 0, 0, 0}, true, 1, true},
        {{0x81, 0, 0, 0, 0, 0x80}, true, -1, true},
        {{0x87, 0, 0, 0, 0, 0x48}, true, 100, true},
        {{0x82, 0, 0, 0, 0, 0x20}, true, 2, false},  // 2.5 truncates
        {{0x82, 0, 0, 0, 0, 0xA0}, true, -2, false}, // -2.5 truncates toward zero
        {{0x80, 0, 0, 0, 0, 0}, true, 0, false},     // 0.5
        {{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, true, 0, false},
        {{0x9F, 0, 0xFE, 0xFF, 0xFF, 0x7F}, true, 2147483647, true},
        {{0x9F, 0, 0xFE, 0xFF, 0xFF, 0xFF}, true, -2147483647, true},
        {{0xA0, 0, 0, 0, 0, 0}, false, 0, false},    // 2^31
        {{0xA0, 0, 0, 0, 0, 0x80}, false, 0, false}, // -2^31
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, false},
    };
    for (const auto &c : cases) {
        // Starting from 42 shows that a result of 0 was really stored by the call.
        std::int32_t v = 42;
        EXPECT_EQ(getReal48(c.bytes.data(), v), c.fits) << int(c.bytes[0]);
        if (!c.fits)
            continue;
        EXPECT_EQ(v, c.value) << int(c.bytes[0]);
        // A truncated value such as 2 from 2.5 cannot give its old bytes back, so all rows are
        // compared by value and just the whole ones by bytes as well.
        std::array<std::uint8_t, 6> out{};
        putReal48(out.data(), v);
        std::int32_t back = 0;
        ASSERT_TRUE(getReal48(out.data(), back));
        EXPECT_EQ(back, v);
        if (c.exact) {
            EXPECT_EQ(out, c.bytes) << v;
        }
    }
}
