/*
 * Compares the RTF that CRTFStream, StyledStringToRtf and WriteStyledText produce with expected
 * text, character for character. Document wraps a callback in the calls that open and close a
 * document, so a test supplies the body alone and gets the whole output back. Tests then compare
 * all of it, cut out the part a call added, or search it for a fragment. The stream carries its
 * font and page settings between calls, so tests set these before writing.
 */
#include "RtfStreams.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

std::string Document(int flavour, const std::function<void(CRTFStream &)> &body) {
    std::string out;
    CRTFStream s(flavour);
    s.SetFile(&out);
    s.BeginDocument();
    body(s);
    s.Flush();
    s.EndDocument();
    return out;
}

TEST(RtfStreams, EmptyDocument) {
    EXPECT_EQ(
        Document(0, [](CRTFStream &) {}),
        "{\\rtf1\\ansi\\ansicpg1252\\deff1\\deflang1033{\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 Times New "
        "Roman;}}\\margl1800\\margr1800\\margt1440\\margb1440\\sectd}");
}

// The page number goes into the header or the footer the page names, and nowhere when off.
TEST(RtfStreams, PageNumberInTheHeaderOrFooterThePageNames) {
    const std::string field = " \\pard\\qc\\li0\\ri0\\fi0\\f1\\fs24{\\field{\\*\\fldinst PAGE}}\\par }";
    const struct {
        const char *name;
        int pageNumbers, position;
        std::string header, footer; // expected parts; empty: none
    } cases[] = {
        {"header", 1, 0, "{\\header" + field, ""},
        {"footer", 1, 1, "", "{\\footer" + field},
        {"off", 0, 0, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = [&](void (CRTFStream::*write)()) {
            return Document(0, [&](CRTFStream &s) {
                s.page.pageNumbers = c.pageNumbers;
                s.page.pageNumberPosition = c.position;
                (s.*write)();
            });
        };
        // The empty document is the baseline for the cut below. This works as long as the call
        // under test adds no font, since a longer font table would shift everything after it.
        const std::string empty = Document(0, [](CRTFStream &) {});
        const auto added = [&](const std::string &doc) {
            // What the call wrote: the document less the empty document's closing brace.
            return doc.substr(empty.size() - 1, doc.size() - empty.size());
        };
        // Both writers run for each case, so the "header" case also shows that WriteFooter adds
        // nothing when the number belongs in the header. With nothing added the two lengths are
        // equal and the cut is an empty string.
        EXPECT_EQ(added(part(&CRTFStream::WriteHeader)), c.header);
        EXPECT_EQ(added(part(&CRTFStream::WriteFooter)), c.footer);
    }
}

TEST(RtfStreams, OnePlainCharacter) {
    CFontSpec def;
    def.Set(u"Times New Roman", 0, 10, 0);
    // The size is written in half points, so 10 points become \fs20. Of the two closing braces the
    // first ends the run's group and the second the document.
    EXPECT_EQ(
        StyledStringToRtf(CStyledString(u"x"), def),
        "{\\urtf1\\ansi\\ansicpg1252\\deff1\\deflang1033{\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 Times New "
        "Roman;}}\\margl1800\\margr1800\\margt1440\\margb1440\\sectd"
        "\r\n\\pard\\li0\\ri0\\fi0\\f1\\fs20\r\n{\\f1\\fs20 x\\par }}");
}

TEST(RtfStreams, EscapesInBothFlavours) {
    // The text is captured by copy because the returned lambda outlives the parameter.
    const auto body = [](std::u16string text) { return [text](CRTFStream &s) { s.Write(text); }; };
    const std::string plain = Document(0, body(u"\u00e9"));
    EXPECT_NE(plain.find(" \\u233?"), std::string::npos);
    const std::string utf8 = Document(1, body(u"\u00e9"));
    EXPECT_NE(utf8.find(" \xc3\xa9"), std::string::npos);
    const std::string braces = Document(0, body(u"{a\\b}\tc"));
    // Braces and the backslash gain a backslash, and a tab becomes the word \tab, whose trailing
    // space ends the word and is not part of the text.
    EXPECT_NE(braces.find("\\{a\\\\b\\}\\tab c"), std::string::npos);
}

TEST(RtfStreams, StylesFontsAndSizes) {
    CStyledString s;
    CWideStyleRun sup;
    sup.flags = kStyleSuperscript;
    // This size must not reach the output: the superscript run is written at the stream's 12
    // points, \fs24.
    sup.size = 9;
    s.AppendStyled(u"2", 1, sup);
    CWideStyleRun arial;
    arial.SetFace(u"Arial");
    arial.flags = kStyleBold | kStyleItalic;
    s.AppendStyled(u"A", 1, arial);
    CWideStyleRun arialLower;
    arialLower.SetFace(u"arial");
    s.AppendStyled(u"a", 1, arialLower);
    const std::string rtf = Document(0, [&](CRTFStream &stream) { WriteStyledText(stream, s); });
    EXPECT_NE(rtf.find("{\\f1\\fs24\\super 2"), std::string::npos); // default size for superscript
    EXPECT_NE(rtf.find("\\f2\\fs24\\b\\i A"), std::string::npos);
    EXPECT_EQ(rtf.find("\\f3"), std::string::npos); // "arial" shares Arial's entry
    // Times New Roman already holds the first entry of the font table, so Arial becomes \f2.
    EXPECT_NE(rtf.find("{\\f2\\fnil\\fcharset0\\fprq0 Arial;}"), std::string::npos);
}

TEST(RtfStreams, SmallCapitalsAndTabStops) {
    CRTFStream s(0);
    std::string out;
    s.SetFile(&out);
    s.font.flags = kStyleSmallCaps;
    s.font.size = 12;
    std::vector<std::u16string> pieces;
    // The text is cut after a tab or a return, and the mark stays with the piece before it. Small
    // capitals are imitated by upper-case letters at three quarters of the size, 12 * 3 / 4 = 9.
    // The flag is then cleared in s.font.
    s.WriteLines(u"ab\tc\rd", [&](std::u16string_view p) { pieces.emplace_back(p); });
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"AB\t", u"C\r", u"D"}));
    EXPECT_EQ(s.font.size, 9);
    EXPECT_EQ(s.font.flags & kStyleSmallCaps, 0u);
    // With the flag gone, "e" stays in lower case and the size is not reduced a second time.
    s.WriteLines(u"e", [&](std::u16string_view p) { pieces.emplace_back(p); });
    EXPECT_EQ(pieces.back(), u"e"); // only once
    EXPECT_EQ(s.font.size, 9);

    CStreamParaFormat p;
    // The list holds 20 tab stops; the 21st is dropped and the count stays at 20.
    for (int i = 0; i < 21; ++i)
        p.AddTabStop(100 * i, CStreamParaFormat::kRight);
    EXPECT_EQ(p.tabCount, 20);
}

TEST(RtfStreams, AStringWithTextButNoRunsWritesNothing) {
    CStyledString s(u"text");
    // The writer goes by the runs, so text that no run covers is left out. The document's frame is
    // still written, which is why the check searches for the text instead of expecting empty
    // output.
    s.Runs().RemoveAll();
    const std::string rtf = Document(0, [&](CRTFStream &stream) { WriteStyledText(stream, s); });
    EXPECT_EQ(rtf.find("text"), std::string::npos);
}

} // namespace
