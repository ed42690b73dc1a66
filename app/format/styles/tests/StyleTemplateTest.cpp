// Tests of the template tokenizer, the layout and format records' defaults and
// archive forms, the styles folder and style classification.
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "COutputStyleDoc.h"
#include "StyleFiles.h"

namespace {

// Gives one letter per segment, picked by the numeric kind: 0 is F (field), 1 B (group begins), 2
// E (group ends), 3 S (separator), 4 L (literal). The letters must stay in the order of the kind
// values.
std::string Kinds(const CTemplateSegmentList &list) {
    std::string out;
    for (const CTemplateSegment &s : list.segments)
        out += "FBESL"[s.kind];
    return out;
}

// The p1 to p4 members of the returned segments are offsets into the text passed in. With
// forCitation the table also knows <Citation Number>, which is otherwise plain text.
CTemplateSegmentList Parse(const std::string &text, bool forCitation = false) {
    CFieldNameTable names;
    BuildFieldNameTable(names, forCitation);
    CTemplateSegmentList list;
    ParseTemplateSegments(names, text, list);
    return list;
}

} // namespace

TEST(TemplateTokenizer, Segments) {
    // Some literals are split after a group mark because the letters abc are hex digits and would
    // be read as part of the escape.
    struct Case {
        const char *text;
        const char *kinds;
        int error;
        int errorPos;
    } cases[] = {
        {"|<[04] Authors, primary>. |", "SFSL", 0, 0},
        {"\xAB(|<Page Numbers>|)\xBB", "BSFSE", 0, 0},
        {"|<Any Author><Any Date>|", "SFFSL", 3, 13},
        {"\xBB"
         "abc",
         "L", 1, 0},
        {"\xAB"
         "abc",
         "B", 2, 4},
        {"\xBB\xAB"
         "abc",
         "B", 2, 5},
        {"a\\|b", "L", 0, 0},
        {"\\<Any Author>", "L", 0, 0},
        {"<any AUTHOR>", "F", 0, 0},
        {"<Citation Number>", "L", 0, 0},
    };
    // Segments found are kept even when there is an error. In the third case the first name fills
    // offsets 1 to 12, so error 3 points at 13, where a second field starts in the same item. An
    // unclosed group reports the text's length and replaces an earlier error 1.
    for (const Case &c : cases) {
        CTemplateSegmentList list = Parse(c.text);
        EXPECT_EQ(Kinds(list), c.kinds) << c.text;
        EXPECT_EQ(list.error, c.error) << c.text;
        EXPECT_EQ(list.errorPos, c.errorPos) << c.text;
    }
    // For a field, p1 to p2 is the text before it and p3 to p4 the text after it. The name takes
    // 23 characters from offset 1, so the ". " runs from 24 to 26, and the empty text before gives
    // p1 equal to p2.
    CTemplateSegmentList list = Parse("|<[04] Authors, primary>. |");
    const CTemplateSegment &f = list.segments[1];
    EXPECT_EQ(f.code, 4);
    EXPECT_EQ(f.p1, 1);
    EXPECT_EQ(f.p2, 1);
    EXPECT_EQ(f.p3, 24);
    EXPECT_EQ(f.p4, 26);
    list = Parse("\xAB(|<Page Numbers>|)\xBB");
    EXPECT_EQ(list.segments[0].p3, 2); // opening text "("
    EXPECT_EQ(list.segments[2].code, kFieldPageNumbers);
    EXPECT_EQ(list.segments[4].p1, 18); // closing text ")"
    EXPECT_EQ(list.segments[4].p2, 19);
    EXPECT_EQ(Parse("<Citation Number>", true).segments[0].code, kFieldCitationNumber);
}

TEST(TemplateTokenizer, TextAroundGroupMarksKeepsItsPlace) {
    // Text of an item before a group mark belongs to the group's opening.
    CTemplateSegmentList list = Parse("|ab\xAB(|<Page Numbers>|)\xBB|");
    // The text ab lies at 1 and 2, the group mark at 3, the bracket at 4 and the next separator at
    // 5. For a group start, p1 is where the text before the mark begins, p2 the place after the
    // mark and p3 the end of the opening text.
    ASSERT_EQ(Kinds(list), "SBSFSESL");
    EXPECT_EQ(list.segments[1].p1, 1);
    EXPECT_EQ(list.segments[1].p2, 4);
    EXPECT_EQ(list.segments[1].p3, 5);
    // Text after a nested group's close is the outer group's closing text.
    list = Parse("\xAB"
                 "a\xAB"
                 "b\xBB"
                 "cd\xBB");
    // The b is the inner group's opening text, so the inner close at 4 has an empty range. The cd
    // at 5 and 6 goes to the outer close, with no literal segment of its own.
    ASSERT_EQ(Kinds(list), "BBEE");
    EXPECT_EQ(list.segments[0].p3, 2);
    EXPECT_EQ(list.segments[2].p1, 4);
    EXPECT_EQ(list.segments[2].p2, 4);
    EXPECT_EQ(list.segments[3].p1, 5);
    EXPECT_EQ(list.segments[3].p2, 7);
    // Text after a group at the top level stays a literal.
    list = Parse("\xAB"
                 "a\xBB"
                 "cd");
    ASSERT_EQ(Kinds(list), "BEL");
    EXPECT_EQ(list.segments[2].p1, 3);
    EXPECT_EQ(list.segments[2].p2, 5);
}

TEST(TemplateTokenizer, LongestNameWinsAndTokens) {
    // The braces leave the other slots empty, and those must not match. The result is the number
    // of characters matched, 18 here without the full stop, and the slot comes back through the
    // last argument.
    CFieldNameTable table{};
    table[3] = "<Title>";
    table[13] = "<Title, secondary>";
    int code = 0;
    EXPECT_EQ(MatchFieldName(table, "<title, SECONDARY>.", 0, code), 18);
    EXPECT_EQ(code, 13);
    // Matching starts exactly at the given position and does not search ahead; 0 means no match.
    EXPECT_EQ(MatchFieldName(table, "x<Title>", 0, code), 0);

    CFieldNameTable tokens;
    BuildFieldTokens(tokens);
    // The arrays run in parallel: slot 38 + i holds the token with byte specials[i], which must
    // parse to codes[i]. The code is neither the slot nor the byte, as slot 38 holds 0xFE and
    // gives 255.
    const uint8_t specials[] = {0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9};
    const int codes[] = {255, 250, 254, 251, 253, 249};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tokens[static_cast<size_t>(38 + i)], std::string({'<', '\x01', char(specials[i]), '>'}));
        CTemplateSegmentList list;
        ParseTemplateSegments(tokens, tokens[static_cast<size_t>(38 + i)], list);
        ASSERT_EQ(list.segments.size(), 1u);
        EXPECT_EQ(list.segments[0].code, codes[i]);
    }
    // The conversion works in place and turns each name into a token of four characters. The 39
    // characters shrink to 15, and the style runs must shrink with them or they would cover text
    // that is gone.
    CStyledString text("(|<Any Author>|, <[05] Date, primary>|)");
    ASSERT_TRUE(ConvertDisplayToStored(text, false));
    EXPECT_EQ(text.GetText(), std::string("(|<\x01\xFE>|, <\x01\x05>|)", 15));
    EXPECT_EQ(text.GetRuns().TotalLength(), 15);
    // Two fields without a separator between them are refused, the case the tokenizer reports as
    // error 3.
    CStyledString twoInOneItem("(<Any Author>, <Any Date>)");
    EXPECT_FALSE(ConvertDisplayToStored(twoInOneItem, false));
}

namespace {

// The bytes of a reference layout record: version 0, the flags, the title, three values,
// the number format run when flag 1 is set, prefix, suffix and five more values.
std::string ReferenceLayoutBytes(uint16_t flags, const char *title, std::initializer_list<uint32_t> values,
                                 const char *prefix, const char *suffix, uint32_t rest) {
    // Uses the archive's own operators, so a comparison checks the order and width of the fields,
    // not how a styled string or a run is encoded.
    VLArchive ar;
    ar.WriteWord(0);
    ar.WriteWord(flags);
    ar << CStyledString(title);
    for (uint32_t v : values)
        ar.WriteDWord(v);
    if (flags & 1) {
        CStyleRun number;
        number.length = 1;
        ar << number;
    }
    ar << CStyledString(prefix) << CStyledString(suffix);
    for (int i = 0; i < 5; ++i)
        ar.WriteDWord(rest);
    return ar.Buffer();
}

} // namespace

TEST(LayoutRecords, ReferenceLayoutDefaultBytes) {
    VLArchive ar;
    OSReferenceLayout().Serialize(ar);
    EXPECT_EQ(ar.Buffer(), ReferenceLayoutBytes(1, "Reference List", {0u, 1u, 1u}, "", ". ", 0));

    // Flags 0: no number format; it keeps its default.
    const std::string noFormat = ReferenceLayoutBytes(0, "T", {3u, 0u, 5u}, "[", "]", 2);
    // The values tell the fields apart: 5, the third value, must land in the first number and the
    // trailing 2 in the space after. The run length 1 is not in these bytes, so it comes from the
    // constructor.
    OSReferenceLayout read;
    VLArchive in(noFormat);
    read.Serialize(in);
    EXPECT_EQ(read.m_numberFormat.length, 1);
    EXPECT_EQ(read.m_firstNumber, 5);
    EXPECT_EQ(read.m_spaceAfter, 2);

    VLArchive bad("\x01\x00\x00\x00");
    EXPECT_THROW(OSReferenceLayout().Serialize(bad), VLArchiveException);
}

TEST(LayoutRecords, Defaults) {
    CReferenceListStyle list;
    EXPECT_EQ(list.m_sortOrder, 1);
    EXPECT_EQ(list.m_numberAlignment, 1);
    EXPECT_EQ(list.m_hangingIndent, 720);
    EXPECT_EQ(list.m_spaceAfter, 1);
    OSPageLayout page;
    EXPECT_EQ(page.m_left + page.m_top + page.m_right + page.m_bottom, 4 * 1440);
    OSBibliographySpec bibliography;
    EXPECT_EQ(bibliography.m_fontName, "Times New Roman");
    EXPECT_EQ(bibliography.m_fontSize, 10);
    OSCitationLayout cite;
    EXPECT_EQ(cite.m_leftDelimiter.GetText() + cite.m_rightDelimiter.GetText() +
                  cite.m_citationSeparator.GetText() + cite.m_rangeSeparator.GetText(),
              "(); -");
    OSCitationLayoutEx ex;
    EXPECT_EQ(ex.m_addLetter, 1);
    EXPECT_EQ(ex.m_groupedSeparator.GetText(), "; ");
    STYLDLG_AuthorList al;
    EXPECT_EQ(al.m_listFirst, 1);
    EXPECT_EQ(al.m_ifMoreThan, 4);
    EXPECT_EQ(al.m_abbreviationText.GetText(), " and others");
    EXPECT_EQ(al.m_substituteText.GetText(), "Anon.");
    EXPECT_EQ(al.m_replacementText.GetText(), "-----");
    STYLDLG_Journal j;
    EXPECT_EQ(j.m_firstValue + j.m_secondChoice + j.m_punctuation, 3);
    STYLDLG_Date d;
    EXPECT_EQ(d.m_monthFormat, 3);
    EXPECT_EQ(d.m_yearFormat, 1);
    CCitationStyle c;
    EXPECT_EQ(c.m_dates[0].m_enabled, 1);
    EXPECT_EQ(c.m_dates[0].m_first, 2);
    EXPECT_EQ(c.m_dates[1].m_third, 3);
    EXPECT_EQ(c.m_authors[0].m_caption.m_caption, "[04] Authors, primary");
}

TEST(LayoutRecords, CitationFlagsAndGroupedCitations) {
    OSCitationLayout cite;
    cite.m_citedPagesOnly = 1;
    VLArchive a;
    cite.Serialize(a);
    // The explicit length is needed because the literal begins with a NUL and would otherwise give
    // an empty string.
    EXPECT_EQ(a.Buffer().substr(0, 4), std::string("\x00\x00\x01\x01", 4));
    OSCitationLayout back;
    VLArchive in(a.Buffer());
    back.Serialize(in);
    EXPECT_EQ(back.m_citedPagesOnly, 1);

    OSCitationLayoutEx ex;
    ex.m_groupedCitations = 1;
    VLArchive b;
    ex.Serialize(b);
    // Grouped citations are not stored: the member is 1, yet these bytes are zero. A 1 planted
    // there below is ignored on reading too.
    EXPECT_EQ(b.Buffer().substr(4, 4), std::string(4, '\0'));
    std::string stored = b.Buffer();
    stored[4] = 1;
    OSCitationLayoutEx read;
    VLArchive in2(stored);
    read.Serialize(in2);
    EXPECT_EQ(read.m_groupedCitations, 0);
}

TEST(LayoutRecords, VersionDependentFormats) {
    // The version comes from the caller, so writing and reading must use the same number. Version
    // 3 does not carry the full punctuation value: 2 is stored as 1 and comes back as 1.
    STYLDLG_Journal j;
    j.m_punctuation = 2;
    VLArchive v3;
    j.Serialize(v3, 3);
    EXPECT_EQ(v3.Buffer().back(), 1);
    STYLDLG_Journal back;
    // Set to 0 so that the 1 found after reading must come from the archive, not from the
    // constructor.
    back.m_punctuation = 0;
    VLArchive in(v3.Buffer());
    back.Serialize(in, 3);
    EXPECT_EQ(back.m_punctuation, 1);
    VLArchive v1;
    j.Serialize(v1, 1);
    EXPECT_EQ(v1.Buffer().size(), v3.Buffer().size() - 1);

    STYLDLG_Date d;
    d.m_otherInfo = 3;
    VLArchive v4;
    d.Serialize(v4, 4);
    STYLDLG_Date d4;
    VLArchive in4(v4.Buffer());
    d4.Serialize(in4, 4);
    // Version 4 does not carry this member, so the 3 is lost. AtEnd shows that the reader took
    // exactly the bytes written; otherwise whatever follows the record would be misread.
    EXPECT_EQ(d4.m_otherInfo, 0);
    EXPECT_TRUE(in4.AtEnd());
}

TEST(StylesFolder, LookupOrder) {
    // mkdtemp fills in the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/vlstylesdirXXXXXX";
    std::string root = std::string(::mkdtemp(pattern)) + "/";
    const std::string content = root + "content/", app = root + "app/", shared = root + "shared/";
    std::filesystem::create_directories(content);
    std::filesystem::create_directories(app + "Styles");
    std::filesystem::create_directories(shared + "Vellicor 12/Styles");
    // Candidates are tried in the order content, application, shared documents, and one without
    // its Styles subfolder is passed over.
    StylesFolderSources s{content, app, shared};
    EXPECT_EQ(LocateStylesFolder(s), app + "Styles/") << "content folder without Styles";
    std::filesystem::create_directories(content + "Styles");
    EXPECT_EQ(LocateStylesFolder(s), content + "Styles/");
    s.contentFolder.clear();
    std::filesystem::remove_all(app + "Styles");
    EXPECT_EQ(LocateStylesFolder(s), shared + "Vellicor 12/Styles/");
    // With no candidate left a path still comes back, although that folder was removed above, so
    // the result does not prove that the folder exists.
    s.sharedDocuments = root + "none";
    EXPECT_EQ(LocateStylesFolder(s), app + "Styles/") << "the application path anyway";
    std::filesystem::remove_all(root);
}

TEST(StylesFolder, DisplayNames) {
    const std::string styles = "/opt/vl/Styles/";
    EXPECT_EQ(MakeStyleDisplayName("/opt/vl/Styles/Author-Date.os", styles), "Author-Date");
    EXPECT_EQ(MakeStyleDisplayName("/opt/VL/styles/Author-Date.OS", styles), "Author-Date");
    EXPECT_EQ(MakeStyleDisplayName("/home/me/Mine.os", styles), "/home/me/Mine");
    EXPECT_EQ(MakeStyleDisplayName("/opt/vl/Styles/Old.bak", styles), "Old.bak");
    EXPECT_EQ(BuildStylePath("Author-Date", styles), "/opt/vl/Styles/Author-Date.os");
    // The way back adds .os to whatever name it gets, so Old.bak does not lead back to its own
    // file. An empty name stays empty instead of becoming a file called .os.
    EXPECT_EQ(BuildStylePath("Old.bak", styles), "/opt/vl/Styles/Old.bak.os");
    EXPECT_EQ(BuildStylePath("/home/me/Mine", styles), "/home/me/Mine.os");
    EXPECT_EQ(BuildStylePath("", styles), "");
}

// A display name leads back to its file whatever the case of the file's extension: the
// shipped "ClipRef.OS" shows as "ClipRef", and choosing that name opens that file.
TEST(StylesFolder, DisplayNamesLeadBackToFilesOfAnyCase) {
    vltest::TempDir root;
    const std::string styles = root.path() + "/Styles/";
    std::filesystem::create_directories(styles);
    // The files must exist, because the display name has lost the case of the ending and the
    // folder has to be consulted to recover it. With no such file, as for Missing below, the
    // ending is a lower-case .os.
    for (const char *file : {"ClipRef.OS", "Author-Date.os"})
        vltest::WriteWholeFile(styles + file, "x");
    for (const char *file : {"ClipRef.OS", "Author-Date.os"}) {
        const std::string path = styles + file;
        EXPECT_EQ(BuildStylePath(MakeStyleDisplayName(path, styles), styles), path) << file;
    }
    EXPECT_EQ(BuildStylePath("Missing", styles), styles + "Missing.os");
}

TEST(StyleClassification, ShippedKinds) {
    struct Case {
        const char *file;
        int kind;
    } cases[] = {
        {"Author-Date.os", kCiteAuthorYear},
        {"Numbered Citation Order.os", kCiteNumeric},
        {"Footnote.os", kCiteFullReference},
    };
    for (const Case &c : cases) {
        COutputStyleDoc doc;
        // The document is a local variable, so it must not delete itself.
        doc.m_bAutoDelete = FALSE;
        int status = 0;
        ASSERT_TRUE(doc.OpenFile(std::string(VL_SHIPPED_STYLES) + "/" + c.file, kOpenForFormatting, &status));
        OSQueryStyleValues v;
        ComputeStyleValues(doc, v);
        EXPECT_EQ(v.citationKind, c.kind) << c.file;
        EXPECT_EQ(v.fields[0], 4) << c.file;
        COutputStyleQuery q;
        q.citationKind = c.kind;
        // The style's first field is 4, yet a query for any author must match it, so more than
        // equal codes counts as a match.
        q.fields[0] = kFieldAnyAuthor;
        EXPECT_TRUE(q.Matches(v)) << c.file;
        // Changing the kind alone must make the match fail, even though the field still fits.
        q.citationKind = kCiteNumericStyled;
        EXPECT_FALSE(q.Matches(v)) << c.file;
        EXPECT_EQ(ChooseSampleRefType(doc), 1) << "the sample is a journal article, which each style has";
    }
    OSQueryStyleValues v;
    v.timeHigh = 7;
    VLArchive ar;
    v.Serialize(ar);
    EXPECT_EQ(ar.Buffer().size(), 32u);
    EXPECT_EQ(ar.Buffer()[24], 7);
}

TEST(CopyDefinitions, AppliesToTargetsButNotTheSource) {
    COutputStyleDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    CWorkformStyle source;
    source.m_template = "source";
    source.m_journal.m_nameCase = 2;
    source.m_keyword.m_separator = ";";
    // 0xFFFF is the number of the type that the request names as <Generic>. It is also listed
    // among the targets.
    doc.SetWorkformStyle(0xFFFF, source);
    COSCopyRequest request;
    request.m_sourceType = "<Generic>";
    request.m_targetTypes = {0xFFFF, 1, 2};
    // With entry 11 as the one chosen field, the template and journal settings reach type 1. The
    // keyword settings do not, so type 1 keeps its own separator "/" instead of taking ";".
    request.m_fields.fill(false);
    request.m_fields[11] = true;
    doc.CopyWorkformDefinitions(request);
    CWorkformStyle t;
    ASSERT_TRUE(doc.GetWorkformStyle(1, t));
    EXPECT_EQ(t.m_template.GetText(), "source");
    EXPECT_EQ(t.m_journal.m_nameCase, 2);
    EXPECT_EQ(t.m_keyword.m_separator.GetText(), "/");
    EXPECT_TRUE(doc.IsModified());
}
