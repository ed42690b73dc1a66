// The exchanged records byte for byte: golden tables of their archive form, both string
// forms, and archives that lie about their counts and lengths.
#include <gtest/gtest.h>

#include "WireHex.h"

#include "WTRecords.h"

using namespace WT;

namespace {

using wiretest::Hex;

// The target starts from default values, so a member that Load leaves out stays at its default and
// the comparison fails if the test had set it to something else.
template <class T> T RoundTrip(const T &v) {
    T back{};
    FromBytes(ToBytes(v), back);
    return back;
}

// Each expected string pins a whole layout, so a member moved, added or resized shows as a changed
// byte. The empty citation is the base: nine empty strings of one prefix byte each and two 4-byte
// numbers make 17 bytes.
TEST(WireGolden, RecordsArchiveToTheirFixedBytes) {
    Citation c;
    c.Author = "Li";
    // ExcludeYear is the second of the two numbers. In the expected bytes it follows the four zero
    // bytes of the first number, and three empty strings stand between it and the embedded record,
    // which comes last.
    c.ExcludeYear = 1;
    c.EmbeddedRecord = "<MDL/>";
    FormattedCitation fc;
    fc.Contiguous = 2;
    RecordSetRow row;
    // A key is stored as its high 16 bits and then its low 16 bits, each little-endian. Key 2
    // gives 00 00 02 00, and 70001 = 1 * 65536 + 0x1171 gives 01 00 71 11, as the row for that key
    // shows.
    row.ID = RecordID::FromKey(2);
    row.Year = "1999";
    RefListItem item;
    item.Text = StyledText::Plain("A");
    item.RecordNumbers = {7};
    DatabaseDesignator d{"db", 3};
    struct Case {
        const char *name;
        std::string bytes;
        const char *hex;
    } cases[] = {
        {"empty citation: 5 strings, 2 numbers, 4 strings", ToBytes(Citation{}),
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"citation members in order", ToBytes(c),
         "02 4C 69 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 06 3C 4D 44 4C 2F 3E"},
        {"formatted citation adds three numbers", ToBytes(fc),
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"},
        {"record id of key 70001", ToBytes(RecordID::FromKey(70001)), "01 00 71 11"},
        {"row", ToBytes(row), "00 00 02 00 00 04 31 39 39 39 00"},
        {"search text", ToBytes(SearchSpec{"ab"}), "02 61 62"},
        {"empty vector", ToBytes(std::vector<Citation>{}), "00 00 00 00"},
        {"plain styled text: marker 0 and its length", ToBytes(StyledText::Plain("Hi")), "02 48 69 00 02 00"},
        {"reference-list item", ToBytes(item), "01 41 00 01 00 01 00 00 00 07 00 00 00"},
        {"string array with a class-library count", ToBytes(StringArray{"x", ""}), "02 00 01 78 00"},
        {"designator kind is a u16", ToBytes(d), "02 64 62 03 00"},
        {"record info array: flag then count", ToBytes(RecordInfoArray{1, {}}), "01 00 00 00"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names each layout
    // that changed.
    for (const Case &k : cases)
        EXPECT_EQ(Hex(k.bytes), k.hex) << k.name;
}

// Two runs are enough to force marker 1 and the run list, although the second run is itself plain.
TEST(WireGolden, StyledRunsAre38Bytes) {
    StyledText s;
    s.text = "ab";
    // The lengths 1 + 1 match the two characters of the text. Runs that did not cover it would be
    // replaced by one default run on load, and the round trip would fail.
    s.runs = {{1, 0x003, 12, "Symbol"}, {1, 0, 0, ""}};
    const std::string bytes = ToBytes(s);
    ASSERT_EQ(bytes.size(), 3u + 1 + 2 + 2 * 38);
    // The text takes three bytes, then come marker 1 and the run count 2. The first run follows
    // with length 1, flags 3, size 12 and the first two letters of its face.
    EXPECT_EQ(Hex(bytes.substr(0, 14)), "02 61 62 01 02 00 01 00 03 00 0C 00 53 79");
    EXPECT_EQ(RoundTrip(s), s);
}

// The lengths sit on both sides of each change of form. 254 is the last one-byte prefix because
// 0xFF announces a longer one, and 65533 is the last 16-bit length because 0xFFFE marks a UTF-16
// string and 0xFFFF a 32-bit length.
TEST(WireGolden, LengthPrefixFormsAtTheirBoundaries) {
    struct Case {
        size_t length;
        const char *prefix;
    } cases[] = {
        {0, "00"}, {254, "FE"}, {255, "FF FF 00"}, {65533, "FF FD FF"}, {65534, "FF FF FF FE FF 00 00"},
    };
    for (const Case &k : cases) {
        const std::string text(k.length, 'x');
        const std::string bytes = ToBytes(SearchSpec{text});
        // Each 'x' takes one byte in the narrow form, so what the archive holds beyond the text is
        // the prefix.
        const size_t prefix = bytes.size() - k.length;
        EXPECT_EQ(Hex(bytes.substr(0, prefix)), k.prefix) << k.length;
        EXPECT_EQ(RoundTrip(SearchSpec{text}).Text, text) << k.length;
    }
}

TEST(WireGolden, LayoutDefaultsStoreStartingNumberAndHangingIndent) {
    const std::string bytes = ToBytes(LayoutSpec{});
    // Style, FontName, FontSize, an empty plain title, then the 13 numbers.
    ASSERT_EQ(bytes.size(), 1u + 1 + 4 + 4 + 13 * 4);
    // The ten bytes skipped are two empty strings, one number and the empty title, whose own four
    // bytes are a zero length, marker 0 and a 16-bit run length of 0. The reader only views these
    // bytes, so the string has to outlive it.
    WireReader r(std::string_view(bytes).substr(10));
    std::vector<int32_t> numbers;
    while (!r.AtEnd())
        numbers.push_back(r.I32());
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 0, 0, 1, 0, 720, 0, 0, 0, 0, 0, 0, 0}));
}

// Highest is stored in 16 bits, so its default of -1 appears as FF FF and must come back as -1,
// not 65535. The 16 slots are written whether used or not, an empty one taking three bytes: an
// empty name and a 16-bit kind.
TEST(WireGolden, DesignatorArrayWithoutSlotsStoresFFFF) {
    DesignatorArray a;
    const std::string bytes = ToBytes(a);
    EXPECT_EQ(Hex(bytes.substr(0, 2)), "FF FF");
    EXPECT_EQ(bytes.size(), 2u + 16 * 3);
    EXPECT_EQ(RoundTrip(a).Highest, -1);
    a.Highest = 2;
    a.Slots[2] = {"x", 3};
    EXPECT_EQ(RoundTrip(a), a);
}

TEST(WireRoundTrip, EveryRecordLoadsBackEqual) {
    FormatSpec spec;
    spec.DocName = "Doc";
    spec.DocID = 42;
    spec.Style = "APA";
    spec.StartingRefnum = 3;
    FormattedCitation fc;
    fc.Author = "Smith";
    fc.Note = "see";
    fc.NoteID = 9;
    spec.Citations = {fc, fc};
    EXPECT_EQ(RoundTrip(spec), spec);

    FormatResult res;
    res.FormattedCitations = {StyledText::Plain("(Smith, 1999)")};
    res.EmbeddedRecords = {"<MDL/>", ""};
    // The item has an empty list of record numbers, which must come back empty and not disturb the
    // fields after it.
    res.ReferenceList = {RefListItem{StyledText::Plain("Smith. 1999."), {}}};
    res.DatabaseNames = {"Lib"};
    res.TabPositions = {360, 720};
    EXPECT_EQ(RoundTrip(res), res);

    LayoutSpec layout;
    layout.Style = "Vancouver";
    layout.ReflistTitle = StyledText::Plain("References");
    layout.ShowKeywords = 1;
    EXPECT_EQ(RoundTrip(layout), layout);

    RecordInfoArray infos;
    infos.Items.push_back({{{"lib", 3}, "12"},
                           StyledText::Plain("12"),
                           StyledText::Plain("A"),
                           StyledText::Plain("T"),
                           StyledText::Plain("1999")});
    EXPECT_EQ(RoundTrip(infos), infos);
}

// The vector begins with three elements and the archive holds none. Without the clear in LoadVec
// the old three would remain, since a count of 0 appends nothing.
TEST(WireRoundTrip, LoadingAVectorReplacesWhatItHeld) {
    std::vector<Citation> v(3);
    FromBytes(ToBytes(std::vector<Citation>{}), v);
    EXPECT_TRUE(v.empty());
}

TEST(WireText, TheAddinsUtf16StringsLoadAsRecordText) {
    WireWriter w;
    w.WideString(u"Caf\u00e9 \u20ac \u4e2d");
    SearchSpec s;
    FromBytes(w.Bytes(), s);
    // Windows-1252 where it has the character, the unit in hex after 0x81 where it has not.
    EXPECT_EQ(s.Text, "Caf\xE9 \x80 \x81"
                      "4E2D");

    // The record is laid out by hand in its stored order of five strings, two numbers and four
    // strings, because ToBytes would write these texts in the narrow form.
    Citation c;
    WireWriter wc;
    for (int i = 0; i < 5; ++i)
        wc.WideString(i == 0 ? u"M\u00fcller" : u"");
    wc.I32(1);
    wc.I32(0);
    for (int i = 0; i < 4; ++i)
        wc.WideString(u"");
    FromBytes(wc.Bytes(), c);
    EXPECT_EQ(c.Author, "M\xFCller");
    EXPECT_EQ(c.ExcludeAuth, 1);
}

// A citation's texts as the add-in sends them, loaded and sent back by the main program: every
// character comes back, and what Windows-1252 holds keeps the main program's 8-bit form.
TEST(WireText, TextOutsideWindows1252CrossesBothWaysWhole) {
    // The character outside the basic plane is two UTF-16 units, D83D and DE00, and each gets its
    // own five-byte escape. U+0081 before BEEF tests the one ambiguous spot: a bare 0x81 byte
    // there would be read back as the single unit U+BEEF.
    const struct {
        const char *name;
        std::u16string text;
    } cases[] = {
        {"Polish and symbols", u"Counts in \u0141\u00f3d\u017a, 2020 \u2014 \u2265 5"},
        {"Greek", u"\u03c3\u03cd\u03bc\u03c6\u03c9\u03bd\u03b1"},
        {"CJK", u"\u898b\u308b \u4e2d\u6587"},
        {"outside the basic plane", u"a\U0001F600b"},
        {"U+0081 before hex digits", u"\u0081BEEF \u0081 x"},
        {"hex digits after a letter it lacks", u"\u0141ABCD"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Citation sent;
        sent.Note = ToRecordText(k.text);
        sent.Prefix = ToRecordText(u"see " + k.text);
        sent.IDText = ToRecordText(k.text);
        sent.Author = "M\xFCller";
        WireWriter addin(WireWriter::TextForm::kWide);
        Store(addin, sent);
        Citation main;
        FromBytes(addin.Bytes(), main);
        // Record text is compared byte for byte here, so the reader must produce the same escapes
        // as ToRecordText, the case of the hex digits included.
        EXPECT_EQ(main, sent);
        Citation back;
        // The form is chosen for each string, so this archive mixes both: Author stays narrow
        // while a text with a unit Windows-1252 lacks goes out as UTF-16.
        FromBytes(ToBytes(main), back);
        EXPECT_EQ(FromRecordText(back.Note), k.text);
        EXPECT_EQ(FromRecordText(back.Prefix), u"see " + k.text);
        EXPECT_EQ(FromRecordText(back.IDText), k.text);
        EXPECT_EQ(back.Author, "M\xFCller");
    }
    // The main program's answer: 8-bit where it can, the add-in's form where it must.
    EXPECT_EQ(Hex(ToBytes(SearchSpec{"M\xFCller"})), "06 4D FC 6C 6C 65 72");
    // One unit that Windows-1252 lacks moves the whole string to UTF-16, so the second letter,
    // which has a narrow form, is also written as a two-byte unit.
    EXPECT_EQ(Hex(ToBytes(SearchSpec{ToRecordText(u"\u0141\u00f3")})), "FF FE FF 02 41 01 F3 00");
    // Neither 0x81 is followed by four hex digits: a space comes after the first and only two
    // digits after the second. The literals are split because a C++ hex escape would otherwise
    // take in the digits that follow it.
    EXPECT_FALSE(HoldsWideUnits("\x81 12 \x81"
                                "12G"));
    // The lower-case digits are accepted, and the last 0x81, with nothing after it, stands for
    // itself.
    EXPECT_EQ(FromRecordText("\x81"
                             "03c3\x81"),
              u"\u03c3\u0081");
}

// A formatted citation with a bold run over a Polish word: the runs count bytes of record
// text in the main program and units on the wire, and come back as they went.
TEST(WireText, StyledRunsCountUnitsOnTheWire) {
    StyledText s;
    s.text = ToRecordText(u"(see \u0141\u00f3d\u017a, 1999)");
    // The bold word takes 5 + 1 + 1 + 5 = 12 bytes of record text, and 5 + 12 + 7 covers all 24
    // bytes.
    s.runs = {{5, 0, 0, ""}, {12, 0x001, 0, ""}, {7, 0, 0, ""}};
    ASSERT_EQ(s.text.size(), 24u); // each letter Windows-1252 lacks takes five bytes
    const std::string bytes = ToBytes(s);
    // FF FE FF 10, 16 units, marker 1, two-byte count, then each run's length in units.
    const size_t runs = 4 + 16 * 2 + 3;
    EXPECT_EQ(Hex(bytes.substr(runs, 2)), "05 00");
    // The 12 bytes of the bold run are four units on the wire. Written as 12, the runs would claim
    // 24 units for a text of 16.
    EXPECT_EQ(Hex(bytes.substr(runs + 38, 2)), "04 00");
    EXPECT_EQ(Hex(bytes.substr(runs + 76, 2)), "07 00");
    StyledText back;
    FromBytes(bytes, back);
    EXPECT_EQ(back, s);
    EXPECT_EQ(RunUnits(back), (std::vector<int32_t>{5, 4, 7}));

    // One plain run over such a text gives its length in units.
    const std::string plain = ToBytes(StyledText::Plain(ToRecordText(u"\u4e2d\u6587")));
    // The closing length is 2 units, although the same text takes ten bytes in memory.
    EXPECT_EQ(Hex(plain), "FF FE FF 02 2D 4E 87 65 00 02 00");
    StyledText read;
    FromBytes(plain, read);
    EXPECT_EQ(read, StyledText::Plain(ToRecordText(u"\u4e2d\u6587")));
}

TEST(WireText, StyledTextIsRepairedOnLoad) {
    // Runs cover 5 characters of a 2-character text: one default run replaces them.
    WireWriter w;
    w.String("ab");
    w.U8(1);
    w.U16(1);
    w.U16(5);
    w.U16(1);
    w.U16(0);
    // The prefix byte 0x1F and the 31 zeros fill the fixed 32-byte face field.
    w.String(std::string(31, '\0')); // 1 + 31 = 32 face bytes
    StyledText s;
    FromBytes(w.Bytes(), s);
    EXPECT_EQ(s, StyledText::Plain("ab"));
}

// A run's length in one short, or above 0x7FFF in two (the first marked with 0x8000), and
// what follows the runs is read at its place either way.
TEST(WireText, RunLengthsInBothFormsAreRead) {
    // A length above 0x7FFF is split in halves: 40000 is 0x9C40 with a high half of 0, so the
    // first short is 0x8000, and 0x12345 gives 0x8001 and 0x2345.
    struct Case {
        const char *name;
        int32_t length;
        std::vector<uint16_t> lengthShorts; // as written
    } cases[] = {
        {"one short", 3, {3}},
        {"largest one short", 0x7FFF, {0x7FFF}},
        {"two shorts", 40000, {0x8000, 0x9C40}},
        {"two shorts with a high half", 0x12345, {0x8001, 0x2345}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The text is as long as the run, otherwise the reader would replace the run by a default
        // one and its length and flags could not be checked.
        const std::string text(static_cast<size_t>(k.length), 'x');
        WireWriter w;
        w.String(text);
        w.U8(1);
        w.U16(1);
        for (uint16_t v : k.lengthShorts)
            w.U16(v);
        w.U16(0x0001); // bold
        w.U16(12);
        w.String(std::string(31, '\0')); // 1 + 31 = 32 face bytes
        w.I32(0x51525354);               // the next field
        WireReader r(w.Bytes());
        const StyledText s = r.Styled();
        // The checks below index the first run, so the test must stop here if there is none.
        ASSERT_EQ(s.runs.size(), 1u);
        EXPECT_EQ(s.runs[0].length, k.length);
        EXPECT_EQ(s.runs[0].flags, 0x0001);
        // If the length were read as the wrong number of shorts, the fields after it would shift
        // and this number would come out different.
        EXPECT_EQ(r.I32(), 0x51525354);
        EXPECT_TRUE(r.AtEnd());

        // The writer makes the same bytes.
        WireWriter again;
        again.Styled(s);
        again.I32(0x51525354);
        EXPECT_EQ(Hex(again.Bytes()), Hex(w.Bytes()));
    }
}

TEST(WireDamage, ShortOrLyingArchivesAreRefused) {
    auto i32 = [](int32_t n) {
        WireWriter w;
        w.I32(n);
        return w.Bytes();
    };
    const std::string citation = ToBytes(Citation{});
    // These loaders capture nothing, which is what lets them convert to the plain function pointer
    // in the table.
    auto citations = [](const std::string &b) {
        std::vector<Citation> v;
        FromBytes(b, v);
    };
    auto one = [](const std::string &b) {
        Citation c;
        FromBytes(b, c);
    };
    auto text = [](const std::string &b) {
        SearchSpec s;
        FromBytes(b, s);
    };
    // The cause depends on which check meets the damage first. Sixteen bytes of a 17-byte citation
    // run out while it is read, giving kEndOfData. The same bytes behind a vector count of 1 fail
    // the minimum-size check before an element is read, giving kBadCount.
    struct Case {
        const char *name;
        std::string bytes;
        WireError::Cause cause;
        void (*load)(const std::string &);
    } cases[] = {
        {"citation cut short", citation.substr(0, 16), WireError::kEndOfData, one},
        {"vector whose only citation is cut short", i32(1) + citation.substr(0, 16), WireError::kBadCount,
         citations},
        {"negative vector count", i32(-1), WireError::kBadCount, citations},
        {"vector count beyond the bytes", i32(0x40000000) + citation, WireError::kBadCount, citations},
        {"two citations announced, one sent", i32(2) + citation, WireError::kBadCount, citations},
        {"string cut short",
         std::string("\x05"
                     "ab",
                     3),
         WireError::kBadCount, text},
        {"no prefix at all", std::string(), WireError::kEndOfData, text},
        {"string longer than the archive", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7),
         WireError::kBadCount, text},
        {"wide string longer than the archive", std::string("\xFF\xFE\xFF\x10\x61\x00", 6),
         WireError::kBadCount, text},
        {"two wide markers", std::string("\xFF\xFE\xFF\xFF\xFE\xFF", 6), WireError::kBadCount, text},
    };
    for (const Case &k : cases) {
        // The cause has to be compared too, so the exception is caught by hand. An exception of
        // another type is not caught here and fails the test.
        try {
            k.load(k.bytes);
            ADD_FAILURE() << k.name << ": loaded";
        } catch (const WireError &e) {
            EXPECT_EQ(e.GetCause(), k.cause) << k.name;
        }
    }
    // A class-library count that claims more strings than bytes remain.
    StringArray a;
    // FF FF announces a 32-bit count, here 0x00FFFFFF or 16777215 strings, with no bytes left to
    // hold them.
    EXPECT_THROW(FromBytes(std::string("\xFF\xFF\xFF\xFF\xFF\x00", 6), a), WireError);
    StyledText s;
    EXPECT_THROW(FromBytes(std::string("\x00\x01\xFF\x7F", 4), s), WireError); // 32767 runs of 38 bytes
}

} // namespace
