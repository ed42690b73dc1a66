// The document record form both ways (escapes, authors and keywords as items, styled runs,
// unknown elements), the XML record form's reading rules, and the reference-type numbering.
#include <gtest/gtest.h>

#include "MdlRecordForm.h"
#include "WireArchive.h"
#include "database/model/VLDBRecord.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// Builds a record from pairs of field number and plain text, with the reference type set apart
// from the fields. The texts are C strings, so they end at their first zero byte.
VLDBRecord Record(std::initializer_list<std::pair<int, const char *>> fields, int16_t type = 0) {
    VLDBRecord r;
    for (const auto &[f, text] : fields)
        r.SetField(CStyledString(text), f);
    r.SetRefType(type);
    return r;
}

// Fields 6 and 25, the notes and the abstract, are filled but do not appear in the output. Authors
// are split at ";" and keywords at "\r", each item in an element of its own. The type label is
// written twice, as attribute and as element, while the type number goes into ZZ_WorkformID.
TEST(MdlForm, WritesFieldsInOrderWithAuthorsAndKeywordsAsItems) {
    VLDBRecord r = Record({{1, "Journal Article"},
                           {2, "12"},
                           {3, "Rivers"},
                           {4, "Smith, J.;Jones, A."},
                           {6, "a note"},
                           {7, "water\rsoil"},
                           {25, "an abstract"}},
                          3);
    r.SetExtraText(CStyledString("J. Hydrol."), 1);
    EXPECT_EQ(WriteMdlRecord(r), "<MDL Ref_Type=\"Journal Article\"><Ref_Type>Journal Article</Ref_Type>"
                                 "<Ref_ID>12</Ref_ID><Title_Primary>Rivers</Title_Primary>"
                                 "<Authors_Primary>Smith, J.</Authors_Primary>"
                                 "<Authors_Primary>Jones, A.</Authors_Primary>"
                                 "<Keywords>water</Keywords><Keywords>soil</Keywords>"
                                 "<ZZ_JournalStdAbbrev>J. Hydrol.</ZZ_JournalStdAbbrev>"
                                 "<ZZ_WorkformID>3</ZZ_WorkformID></MDL>");
}

// The items come back joined by "\r" even where the record had ";" between them, so the round trip
// keeps the authors but not the separator.
TEST(MdlForm, RoundTripKeepsItemsStylesAndDropsNotesAndAbstract) {
    VLDBRecord r = Record({{2, "7"}, {4, "Smith, J.;Jones, A."}, {6, "n"}, {25, "abs"}, {5, "1999"}}, 5);
    CStyledString title;
    CStyleRun symbol;
    symbol.Set(kStyleBold | kStyleItalic, 12, "Symbol", 0);
    title.AppendStyled("ab", 2, symbol);
    // The plain text is appended after the styled one, so the styled run has to end after two
    // characters; the length check below would catch a run that spread over the whole title.
    title += CStyledString(" plain");
    r.SetField(title, 3);
    VLDBRecord back;
    ASSERT_TRUE(ReadMdlRecord(WriteMdlRecord(r), back));
    EXPECT_EQ(back.GetField(4).GetText(), "Smith, J.\rJones, A.");
    EXPECT_TRUE(back.GetField(6).IsEmpty());
    EXPECT_TRUE(back.GetField(25).IsEmpty());
    EXPECT_EQ(back.GetRefType(), 5);
    EXPECT_EQ(back.GetRecNum(), 999999);
    ASSERT_EQ(back.GetField(3).GetText(), "ab plain");
    const CStyleRun &run = back.GetField(3).GetRuns()[0];
    EXPECT_EQ(run.length, 2);
    EXPECT_EQ(run.flags, kStyleBold | kStyleItalic);
    EXPECT_EQ(run.size, 12);
    EXPECT_EQ(run.GetFace(), "Symbol");
    // The record that was written first is written again to show the nesting: font outside, then
    // bold, then italic. The plain rest of the title stands outside all three elements.
    EXPECT_NE(WriteMdlRecord(r).find("<f name=\"Symbol\" size=\"12\"><b><i>ab</i></b></f> plain"),
              std::string::npos);
}

// Tab, line feed and carriage return are written as character references because an XML parser
// turns a literal carriage return into a line feed, and "\r" separates items in a field. Other
// control bytes are not allowed in XML 1.0 and become one blank each. High bytes are taken as
// Windows-1252, so 0x80 becomes U+20AC.
TEST(MdlForm, EscapesBytesAsTheAddinExpects) {
    struct Case {
        std::string in;
        const char *out;
    } cases[] = {
        {"<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;"},
        {"it's\tx\ny\rz", "it&apos;s&#x9;x&#xA;y&#xD;z"},
        {std::string("\x01\x1F", 2), "  "},
        {"\xE9", "&#xE9;"},
        {"\x80", "&#x20AC;"},
        {"\x9F", "&#x178;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeXmlText(c.in), c.out) << c.in;
    // Every byte reads back as itself.
    std::string all;
    // Starts at 32 since most lower bytes turn into blanks and could not come back. The range
    // includes the five codes that Windows-1252 leaves unassigned; they have to survive too.
    for (int b = 32; b < 256; ++b)
        all += static_cast<char>(b);
    VLDBRecord r = Record({{3, all.c_str()}});
    VLDBRecord back;
    ASSERT_TRUE(ReadMdlRecord(WriteMdlRecord(r), back));
    EXPECT_EQ(back.GetField(3).GetText(), all);
}

// A title Windows-1252 lacks letters of: a record read for one formatting call keeps them
// (as record text) and writes them back as references; one to be stored gets blanks.
TEST(MdlForm, CharactersOutsideWindows1252StayWholeOnlyForOneCall) {
    // The title mixes a letter that Windows-1252 has (U+00F3), letters it lacks (U+0141, U+017A,
    // U+4E2D), and a character beyond 16 bits, U+1F600, which UTF-16 holds as a surrogate pair.
    const std::string mdl = "<MDL><Ref_ID>4</Ref_ID><Title_Primary>&#x141;&#xF3;d&#x17A; &#x4E2D;&#x1F600;"
                            "</Title_Primary></MDL>";
    VLDBRecord whole;
    ASSERT_TRUE(ReadMdlRecord(mdl, whole, RecordText::kWhole));
    EXPECT_EQ(WT::FromRecordText(whole.GetField(3).GetText()), u"\u0141\u00f3d\u017a \u4e2d\U0001F600");
    EXPECT_NE(
        WriteMdlRecord(whole).find("<Title_Primary>&#x141;&#xF3;d&#x17A; &#x4E2D;&#x1F600;</Title_Primary>"),
        std::string::npos)
        << WriteMdlRecord(whole);

    VLDBRecord stored;
    // Without the third argument the record is read for storing, so letters that Windows-1252
    // lacks are lost.
    ASSERT_TRUE(ReadMdlRecord(mdl, stored));
    // The literal is split after \xF3 because a hex escape takes every hex digit that follows, and
    // "d" is one. The four blanks after "d" are U+017A, the real space, U+4E2D and U+1F600.
    EXPECT_EQ(stored.GetField(3).GetText(), " \xF3"
                                            "d    "); // one blank for each, the pair too

    // The same record as the add-in sends it, its letters in the text itself.
    VLDBRecord sent;
    ASSERT_TRUE(
        ReadMdlRecord(WT::ToRecordText(u"<MDL><Title_Primary>\u0141\u00f3d\u017a</Title_Primary></MDL>"),
                      sent, RecordText::kWhole));
    EXPECT_EQ(WT::FromRecordText(sent.GetField(3).GetText()), u"\u0141\u00f3d\u017a");
}

// An unknown element is skipped with all it contains, so the title inside Mystery is not stored,
// yet reading goes on and Volume after it reaches field 12. The Ref_Type attribute alone does not
// set the type, which stays 0.
TEST(MdlForm, ReadingSkipsUnknownElementsAndOtherRoots) {
    VLDBRecord r;
    ASSERT_TRUE(
        ReadMdlRecord("<MDL Ref_Type=\"x\"><Ref_ID>4</Ref_ID><Mystery><Title_Primary>no</Title_Primary>"
                      "</Mystery><Volume>9</Volume></MDL>",
                      r));
    EXPECT_EQ(r.GetField(2).GetText(), "4");
    EXPECT_EQ(r.GetField(12).GetText(), "9");
    EXPECT_TRUE(r.GetField(3).IsEmpty());
    EXPECT_EQ(r.GetRefType(), 0);

    // Another root element is not an error: the call returns true and leaves the record empty.
    // True therefore means that the text could be parsed, not that a record was found. Crossed
    // tags and an empty text return false.
    VLDBRecord other;
    EXPECT_TRUE(ReadMdlRecord("<Other><Ref_ID>4</Ref_ID></Other>", other));
    EXPECT_TRUE(other.GetField(2).IsEmpty());
    VLDBRecord broken;
    EXPECT_FALSE(ReadMdlRecord("<MDL><Ref_ID>4</MDL>", broken));
    EXPECT_FALSE(ReadMdlRecord("", broken));
}

// Record forms come out of documents: a document type (its entities would fill fields) and
// elements nested past the reader's cap are refused, and nothing is stored.
TEST(MdlForm, DocumentTypesAndDeepNestingAreRefused) {
    // The 300 elements are opened and closed in balance, so the text is well formed and the depth
    // alone is the reason to refuse it.
    std::string open, close;
    for (int i = 0; i < 300; ++i) {
        open += "<Mystery>";
        close += "</Mystery>";
    }
    const std::string deep = "<MDL><Ref_ID>4</Ref_ID>" + open + close + "</MDL>";
    for (const std::string &text :
         {std::string(
              "<!DOCTYPE MDL [<!ENTITY t \"Injected\">]><MDL><Title_Primary>&t;</Title_Primary></MDL>"),
          deep}) {
        VLDBRecord r;
        EXPECT_FALSE(ReadMdlRecord(text, r)) << text.substr(0, 40);
        EXPECT_TRUE(r.GetField(3).IsEmpty());
    }
    // The same refusal through the reader of embedded records, here with the XML form, whose root
    // is "record".
    VLDBRecord embedded;
    EXPECT_FALSE(ReadEmbeddedRecord(
        "<!DOCTYPE record [<!ENTITY y \"1999\">]><record><year>&y;</year></record>", embedded, nullptr));
    EXPECT_TRUE(embedded.GetField(5).IsEmpty());
}

// Repeated authors and keywords collect in one field each, joined by "\r", and an element that
// does not belong in a group, such as junk among the authors, is left out. The label in field 1 is
// not in the text: it comes from the definition, by way of the converted type number.
TEST(XmlRecordForm, StoresListedElementsAndGroupsAndSkipsTheRest) {
    auto definition = MakeDefaultDefinition();
    VLDBRecord r;
    ASSERT_TRUE(ReadXmlRecordForm("<record><rec-number>55</rec-number><ref-type>17</ref-type>"
                                  "<contributors><authors><author>Smith, J.</author><author>Li, K.</author>"
                                  "<junk>x</junk></authors></contributors>"
                                  "<titles><title><b>Bold</b> title</title></titles>"
                                  "<dates><year>2001</year></dates><pages>1-9</pages>"
                                  "<periodical><full-title>Nature</full-title></periodical>"
                                  "<full-title>skipped</full-title><num-vols>3</num-vols><unknown>u</unknown>"
                                  "<keywords><keyword>k1</keyword><keyword>k2</keyword></keywords></record>",
                                  r, definition.get()));
    EXPECT_EQ(r.GetField(2).GetText(), "55");
    EXPECT_EQ(r.GetRefType(), 1); // XML number 17 is database type 1
    EXPECT_EQ(r.GetField(1).GetText(), definition->GetRefType(1)->GetLabel());
    EXPECT_EQ(r.GetField(4).GetText(), "Smith, J.\rLi, K.");
    EXPECT_EQ(r.GetField(3).GetText(), "Bold title");
    EXPECT_EQ(r.GetField(3).GetRuns()[0].flags, kStyleBold);
    EXPECT_EQ(r.GetField(5).GetText(), "2001");
    EXPECT_EQ(r.GetField(29).GetText(), "3");
    EXPECT_EQ(r.GetField(7).GetText(), "k1\rk2");
    for (int f : {9, 10, 11})
        EXPECT_TRUE(r.GetField(f).IsEmpty()) << f;

    // A year after a date does not replace it.
    VLDBRecord dated;
    ASSERT_TRUE(
        ReadEmbeddedRecord("<record><date>May 1999</date><year>2001</year></record>", dated, nullptr));
    EXPECT_EQ(dated.GetField(5).GetText(), "May 1999");
}

// The index is the external number and the value the internal one: table[17] is 1. The values
// after the first are the numbers 1 to 35, each exactly once, which is what makes the way back
// unique.
TEST(RefTypeNumbers, TheTwoTablesAreInverseOnTheDatabaseTypes) {
    const int table[36] = {0,  4,  7,  8,  14, 3,  2,  9,  10, 11, 12, 13, 34, 33, 15, 6,  35, 1,
                           32, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 5,  31};
    for (int n = 0; n <= 35; ++n) {
        EXPECT_EQ(ExternalToInternalRefType(n), table[n]) << n;
        if (n > 0) {
            EXPECT_EQ(InternalToExternalRefType(table[n]), n) << n;
        }
    }
    // Unknown external numbers fall to internal type 33, which is also what external 13 maps to.
    // Such a number is not restored on the way back: 36 becomes 33 and then 13. In the other
    // direction unknown types give 0.
    EXPECT_EQ(ExternalToInternalRefType(36), 33);
    EXPECT_EQ(ExternalToInternalRefType(-1), 33);
    EXPECT_EQ(InternalToExternalRefType(0), 0);
    EXPECT_EQ(InternalToExternalRefType(36), 0);
}

} // namespace
