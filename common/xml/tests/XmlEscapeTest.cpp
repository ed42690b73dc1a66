/*
 * Checks the XML escaping functions against exact expected texts, for UTF-8 and UTF-16 input and
 * for appending to a string that already has content. A last test closes the loop: it escapes a
 * value, places it in a small document, parses that with the reader and compares what the handler
 * received with the value it started from.
 */
#include "XmlEscape.h"
#include "XmlReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vl::xml::EscapeXml;
using vl::xml::XmlEscapeOptions;

constexpr XmlEscapeOptions kDefault{};
constexpr XmlEscapeOptions kNoQuotes{.quot = false};
constexpr XmlEscapeOptions kAll{.quot = true, .apos = true, .controls = true};

struct Case {
    const char *name;
    std::string in;
    XmlEscapeOptions options;
    std::string out;
};

TEST(XmlEscape, Table) {
    // Rows with control bytes pass an explicit length; without it the nul row would end at its
    // first byte and test an empty string.
    const Case cases[] = {
        {"markup", "a & b < c > d", kDefault, "a &amp; b &lt; c &gt; d"},
        {"entity text is escaped again", "&amp;", kDefault, "&amp;amp;"},
        {"double quote by default", "say \"hi\"", kDefault, "say &quot;hi&quot;"},
        {"double quote kept on request", "say \"hi\"", kNoQuotes, "say \"hi\""},
        {"apostrophe kept by default", "it's", kDefault, "it's"},
        {"apostrophe on request", "it's", kAll, "it&apos;s"},
        {"controls kept by default", std::string("a\tb\nc\rd\x01", 8), kDefault, std::string("a\tb\nc\rd\x01", 8)},
        {"controls as references", std::string("a\tb\nc\rd\x01\x1F", 9), kAll, "a&#x9;b&#xA;c&#xD;d&#x1;&#x1F;"},
        {"nul as reference", std::string("\0", 1), kAll, "&#x0;"},
        {"space and DEL kept", "a b\x7F", kAll, "a b\x7F"},
        {"non-ASCII kept", "M\xC3\xBCller \xE2\x80\x94 \xF0\x9F\x93\x9A", kAll, "M\xC3\xBCller \xE2\x80\x94 \xF0\x9F\x93\x9A"},
        {"empty", "", kAll, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeXml(c.in, c.options), c.out) << c.name;
}

TEST(XmlEscape, WideTextTheSame) {
    // The character U+1F4DA takes two UTF-16 units, so this also shows that a surrogate pair comes
    // through whole.
    EXPECT_EQ(EscapeXml(std::u16string_view(u"\"<\u00E9\u4E2D\U0001F4DA>'\t&"), kAll),
              u"&quot;&lt;\u00E9\u4E2D\U0001F4DA&gt;&apos;&#x9;&amp;");
    EXPECT_EQ(EscapeXml(std::u16string_view(u"'\n\""), kDefault), u"'\n&quot;");
}

TEST(XmlEscape, AppendsToWhatIsThere) {
    std::string out = "<a>";
    vl::xml::AppendEscapedXml(out, "x<y");
    EXPECT_EQ(out, "<a>x&lt;y");
}

// What is escaped reads back as it was written, in an attribute and in element text.
struct Recorder : vl::xml::XmlHandler {
    std::string attribute, text;
    void StartElement(const char *, const char **atts) override {
        if (atts[0])
            attribute = atts[1];
    }
    // Appends, because the parser may hand over one run of text in several calls, for instance
    // around each reference.
    void Text(std::string_view t) override { text += t; }
};

TEST(XmlEscape, ReadsBackThroughTheReader) {
    // The tab, line feed and carriage return need the references that kAll writes: a parser turns
    // them into spaces when they stand raw in an attribute, and reads a raw carriage return in
    // text as a line feed.
    const std::string value = "a&b <c> \"d\" 'e'\tf\ng\rh \xC3\xA9";
    for (const char quote : {'"', '\''}) {
        const std::string doc = std::string("<r v=") + quote + EscapeXml(value, kAll) + quote + ">" +
                                EscapeXml(value, kAll) + "</r>";
        Recorder r;
        ASSERT_EQ(vl::xml::ReadXml(doc, r), "") << doc;
        EXPECT_EQ(r.attribute, value) << quote;
        EXPECT_EQ(r.text, value) << quote;
    }
}

} // namespace
