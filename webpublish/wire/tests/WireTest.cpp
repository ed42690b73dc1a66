// The wire code shared by the Web Publisher's two ends: base64 lines, the guarded XML
// reader with its path subset, escaping and the host-text edge.
#include "Base64Lines.h"
#include "HostText.h"
#include "WireXml.h"

#include <gtest/gtest.h>

namespace {

using namespace vl::wpwire;

// The result depends only on n, so a second call gives the value to compare a decoded text with.
std::string Bytes(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char('a' + i % 26);
    return s;
}

// The cases lie around multiples of 57 bytes: 57 bytes make 19 groups, 76 characters and a CR LF,
// while 56 end in a padded group that brings no break.
TEST(Base64LinesTest, LineBreaksFollowEveryNineteenthCompleteGroup) {
    struct Case {
        size_t bytes;
        std::vector<size_t> lines; // lengths of the lines between CR LFs
        bool endsWithBreak;
    };
    const Case cases[] = {
        {56, {76}, false},     // 18 groups and a padded group: one line of 76, no break
        {57, {76}, true},      // exactly one full line ends with CR LF
        {58, {76, 4}, false},  // a line, CR LF, then the last group "xx=="
        {114, {76, 76}, true}, // two full lines
        {0, {}, false},
    };
    for (const Case &c : cases) {
        std::string text = EncodeBase64Lines(Bytes(c.bytes));
        std::vector<size_t> found;
        size_t start = 0;
        // Each piece before a CR LF is measured without it, and start moves past the break.
        for (size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
            found.push_back(pos - start);
        // When the text ends with a break, start equals its size and no empty last line is
        // counted.
        if (start < text.size())
            found.push_back(text.size() - start);
        EXPECT_EQ(found, c.lines) << c.bytes;
        EXPECT_EQ(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n", c.endsWithBreak) << c.bytes;
        std::string back;
        ASSERT_TRUE(DecodeBase64(text, back));
        EXPECT_EQ(back, Bytes(c.bytes));
    }
    EXPECT_EQ(EncodeBase64Lines("Man"), "TWFu");
    EXPECT_EQ(EncodeBase64Lines("Ma"), "TWE=");
    // The explicit length keeps the NUL byte in the input. FF 00 gives 63, 48 and 0, which also
    // shows that a high byte is not sign-extended.
    EXPECT_EQ(EncodeBase64Lines(std::string("\xff\x00", 2)), "/wA=");
}

TEST(Base64LinesTest, DecodingSkipsForeignCharactersAndStopsAtNul) {
    std::string out;
    EXPECT_TRUE(DecodeBase64(" TW\r\nFu\t", out));
    EXPECT_EQ(out, "Man");
    // The length of 9 takes in the NUL and the group behind it; decoding past the NUL would give
    // "ManMan".
    EXPECT_TRUE(DecodeBase64(std::string("TWFu\0TWFu", 9), out));
    EXPECT_EQ(out, "Man");
    EXPECT_FALSE(DecodeBase64("TWFuT", out));    // one character cannot make a byte
    EXPECT_FALSE(DecodeBase64("TWE=TWFu", out)); // data after the padding
}

TEST(WireXmlTest, RefusesDoctypesExternalEntitiesAndOversizedInput) {
    const char *refused[] = {
        "<!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
        "<a><b></a>",
        "",
    };
    // Besides the doctypes, a mismatched end tag and an empty text must leave no root and give a
    // reason.
    for (const char *text : refused) {
        XmlDocument doc = ParseXml(text);
        EXPECT_EQ(doc.root, nullptr) << text;
        EXPECT_FALSE(doc.error.empty()) << text;
    }
    // The text below is well formed but 17 bytes long, so only the cap of 10 can refuse it.
    XmlLimits small;
    small.maxBytes = 10;
    EXPECT_EQ(ParseXml("<a>0123456789</a>", small).root, nullptr);
    // 300 levels pass the default depth cap of 200, while the 2100 bytes stay far below the size
    // cap.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    EXPECT_EQ(ParseXml(deep).root, nullptr);
}

TEST(WireXmlTest, TreeKeepsQualifiedNamesTextAndAttributes) {
    // The text of p is split around i, so TextContent has to join three parts in order. Entities
    // in text and in attribute values must arrive resolved.
    XmlDocument doc = ParseXml("<s:E xmlns:s=\"u\" a=\"1&amp;2\"><p>x &lt; <i>y</i> z</p><q/></s:E>");
    ASSERT_NE(doc.root, nullptr);
    EXPECT_EQ(doc.root->name, "s:E");
    EXPECT_EQ(doc.root->LocalName(), "E");
    ASSERT_NE(doc.root->Attribute("xmlns:s"), nullptr);
    EXPECT_EQ(*doc.root->Attribute("a"), "1&2");
    EXPECT_EQ(doc.root->Elements().size(), 2u);
    EXPECT_EQ(doc.root->Child("p")->TextContent(), "x < y z");
    EXPECT_EQ(doc.root->Child("r"), nullptr);
}

TEST(WireXmlTest, PathSubsetSelectsInDocumentOrder) {
    XmlDocument doc = ParseXml("<X><REC><search><a><link_url>one</link_url></a><link_url>two</link_url>"
                               "</search></REC><link_url>outside</link_url></X>");
    ASSERT_NE(doc.root, nullptr);
    struct Case {
        const char *path;
        std::vector<std::string> texts;
    };
    // "two" sits directly in search and "one" inside a, which separates the child steps from the
    // descendant ones. "/REC" fails because the root is X, "REC" lacks the leading slash, and "//"
    // names nothing.
    const Case cases[] = {
        {"//REC//search//link_url", {"one", "two"}},
        {"//link_url", {"one", "two", "outside"}},
        {"/X/link_url", {"outside"}},
        {"/X/REC/search/link_url", {"two"}},
        {"//REC/*/a/link_url", {"one"}},
        {"/REC", {}},
        {"REC", {}},
        {"//", {}},
    };
    // The vectors are compared element by element, so a change of order fails as well as a missing
    // node.
    for (const Case &c : cases) {
        std::vector<std::string> texts;
        for (const XmlNode *n : Select(*doc.root, c.path))
            texts.push_back(n->TextContent());
        EXPECT_EQ(texts, c.texts) << c.path;
    }
}

TEST(WireXmlTest, EscapeAndUnescapeRoundTrip) {
    // EscapeXml leaves the apostrophe alone, yet UnescapeXml resolves "&apos;". The unknown name
    // and the lone "&" at the end must survive as they are.
    EXPECT_EQ(EscapeXml("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");
    EXPECT_EQ(UnescapeXml("a&amp;b&lt;c&gt;&quot;&apos;&#233;&#x41;&bogus;&"), "a&b<c>\"'\xC3\xA9"
                                                                               "A&bogus;&");
    const std::string text = "<RecordID database=\"A & B\" recNum=\"3\"/>";
    EXPECT_EQ(UnescapeXml(EscapeXml(text)), text);
}

TEST(HostTextTest, Windows1252AndUtf8) {
    // Byte 0x80 is the euro sign in Windows-1252, U+20AC, which takes three bytes in UTF-8.
    EXPECT_EQ(HostToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToHost("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_EQ(Utf8ToHost("\xE4\xB8\xAD"), "?"); // no Windows-1252 form
    // Covers the bytes to which Windows-1252 assigns no character, such as 0x81; they must come
    // back unchanged too.
    std::string every;
    for (int b = 1; b < 256; ++b)
        every += char(b);
    EXPECT_EQ(Utf8ToHost(HostToUtf8(every)), every);
    EXPECT_TRUE(IsUtf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
    // In turn: a lead byte without its two followers, a cut two-byte form, an overlong slash, the
    // surrogate U+D800, and 0x110000, one past the last code point.
    for (const char *bad : {"\xE9", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(IsUtf8(bad)) << bad;
}

} // namespace
