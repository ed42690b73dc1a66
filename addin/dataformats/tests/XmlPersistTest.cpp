/*
 * Reads and writes records through handlers that a streaming parser drives. CXMLPersistParser
 * reports child elements to the current handler, which pushes another handler for each child, and
 * the pushed one stores its value directly in the target record. Values are therefore in place
 * before the parse is over and remain there if it fails. Writing goes through CXmlTextWriter, and
 * several tests compare the output with the text that was read.
 */
#include "XmlPersist.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// A record of the tests' own: an int, a string, a kept raw child and a string array.
struct Sample {
    int number = 0;
    std::u16string name;
    CXMLString kept;
    std::vector<std::u16string> items;
    CStyledString title;
};

class SamplePersist : public XMLPersistBase {
public:
    explicit SamplePersist(Sample *s) : m_s(s) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        // The case numbers below are positions in this list, so a name added in the middle means
        // renumbering them. The names are in alphabetical order.
        static const std::u16string_view kNames[] = {u"items", u"kept", u"name", u"number", u"title"};
        switch (FindName(kNames, std::size(kNames), name)) {
        case 0:
            p.PushHandler(new TXMLPersist<std::vector<std::u16string>>(&m_s->items));
            break;
        case 1:
            // The start tag is left open on purpose: the raw handler adds the attributes and the
            // closing bracket, and EndChild below adds the end tag.
            m_s->kept.text += u"<kept";
            PushRawXMLHandler(p, m_s->kept);
            break;
        case 2:
            PushCStringHandler(p, m_s->name);
            break;
        case 3:
            PushIntHandler(p, m_s->number);
            break;
        case 4:
            PushStyledStringHandler(p, m_s->title);
            break;
        default:
            // An unknown child needs a handler too. It swallows the whole subtree, so a name
            // nested inside it does not overwrite the record's own name.
            PushUnknownElementHandler(p);
        }
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        if (name == u"kept")
            m_s->kept.text += u"</kept>";
    }

private:
    // Borrowed, not owned: the record must outlive the parse.
    Sample *m_s;
};

// Reads a document whose root "sample" holds the record.
Sample Read(const std::string &xml, int *ok = nullptr) {
    Sample s;
    CXMLPersistParser parser;
    // WrapperPersist checks the root's name and hands the address of s on to SamplePersist. The
    // record is returned even when rc is 0, so a caller that cares about errors has to pass ok.
    const int rc = parser.Parse(xml, new WrapperPersist<SamplePersist>(u"sample", &s));
    if (ok)
        *ok = rc;
    return s;
}

// WriteIntElement leaves out 0 and WriteStringElement leaves out an empty string; the Always form
// writes the element regardless. Tabs, line breaks and control characters come out as hex
// references, which keeps them from being changed by a parser's white space handling.
TEST(XmlPersist, WritingElementsAndEscapes) {
    std::string out;
    CXmlTextWriter w(out);
    XMLUnknown empty;
    w.WriteElement(u"empty", empty);
    WriteIntElement(w, u"zero", 0);
    WriteStringElement(w, u"none", u"");
    WriteStringElementAlways(w, u"always", u"");
    WriteIntElement(w, u"n", -12);
    WriteStringElement(w, u"t", u"a<b\t\n\"&'>\x01");
    EXPECT_EQ(out, "<empty></empty><always></always><n>-12</n>"
                   "<t>a&lt;b&#x9;&#xA;&quot;&amp;&apos;&gt;&#x1;</t>");
}

// The digits are collected until the element ends, so 4 and 2 around a skipped child make 42.
// Conversion stops at the first character that is no digit, text without digits gives 0, and a
// number too large for an int is held at 2147483647.
TEST(XmlPersist, NumbersReadFromTheWholeTextOfTheirElement) {
    struct Case {
        const char *xml;
        int expected;
    } cases[] = {
        {"<sample><number>42</number></sample>", 42},
        {"<sample><number>\n42\n</number></sample>", 42}, // line breaks around the digits
        {"<sample><number>4<x>ignored</x>2</number></sample>", 42},
        {"<sample><number>-7</number></sample>", -7},
        {"<sample><number>12abc</number></sample>", 12},
        {"<sample><number>abc</number></sample>", 0},
        {"<sample><number>99999999999</number></sample>", 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Read(c.xml).number, c.expected) << c.xml;
}

TEST(XmlPersist, StringsArraysAndUnknownElements) {
    const Sample s = Read("<sample><name>Tom &amp; Jerry &#x9;&lt;</name>"
                          "<unknown><name>not this</name></unknown>"
                          "<items><item>one</item><other>skip</other><item></item><item>three</item></items>"
                          "</sample>");
    EXPECT_EQ(s.name, u"Tom & Jerry \t<");
    // An empty item keeps its place in the array, while a child with another name is passed over.
    EXPECT_EQ(s.items, (std::vector<std::u16string>{u"one", u"", u"three"}));
}

TEST(XmlPersist, KeptChildIsRebuiltAsText) {
    // The parser has already decoded the entities, so the handler must escape text and attribute
    // values again for the kept string to remain valid XML.
    const Sample s = Read("<sample><kept a=\"1\">text &amp; more<inner b=\"x&lt;\"/></kept></sample>");
    EXPECT_EQ(s.kept.text, u"<kept a='1'>text &amp; more<inner b='x&lt;'></inner></kept>");
    std::string out;
    CXmlTextWriter w(out);
    // The kept text is written as it is, without a second round of escaping. The handler works on
    // a pointer to its target and s is const, hence the copy.
    CXMLString copy = s.kept;
    TXMLPersist<CXMLString> p(&copy);
    p.WriteContent(w);
    EXPECT_EQ(out, "<kept a='1'>text &amp; more<inner b='x&lt;'></inner></kept>");
}

TEST(XmlPersist, StyledTextXmlForm) {
    // a, then b in bold italic, then c in bold italic underline.
    const Sample s =
        Read("<sample><title>a<style face=\"bold italic\">b<style face=\"underline\">c</style></style>"
             "</title></sample>");
    ASSERT_EQ(s.title.Text(), u"abc");
    ASSERT_EQ(s.title.Runs().GetSize(), 3u);
    EXPECT_EQ(s.title.Runs()[0].flags, 0);
    EXPECT_EQ(s.title.Runs()[1].flags, kStyleBold | kStyleItalic);
    EXPECT_EQ(s.title.Runs()[2].flags, kStyleBold | kStyleItalic | kStyleUnderline);

    const Sample f =
        Read("<sample><title><style font=\"Georgia\" size=\"14\">x<style font=\"default\" size=\"50%\" "
             "charset=\"2\">y</style></style></title></sample>");
    ASSERT_EQ(f.title.Runs().GetSize(), 2u);
    EXPECT_EQ(f.title.Runs()[1].Face(), u"Georgia"); // "default" keeps the inherited face
    EXPECT_EQ(f.title.Runs()[1].size, 14);           // a percentage keeps the inherited size
    EXPECT_EQ(f.title.Runs()[1].charset, 2);

    // Writing: default runs bare, others in style elements with only the attributes set.
    CStyledString t;
    t += u"The ";
    // No length is set on these runs; the count passed to AppendStyled supplies it.
    CWideStyleRun italic;
    italic.flags = kStyleItalic;
    t.AppendStyled(u"Lancet", 6, italic);
    CWideStyleRun sized;
    sized.size = 9;
    sized.SetFace(u"A&B");
    t.AppendStyled(u"<2>", 3, sized);
    std::string out;
    CXmlTextWriter w(out);
    TXMLPersist<CStyledString> p(&t);
    w.WriteElement(u"title", p);
    EXPECT_EQ(out, "<title>The <style face=\"italic\">Lancet</style>"
                   "<style font=\"A&amp;B\" size=\"9\">&lt;2&gt;</style></title>");
    // ... and it reads back the same.
    EXPECT_EQ(Read("<sample>" + out + "</sample>").title, t);
}

// The writer walks the runs and takes the text from them, so text without runs is silently lost.
// Code that edits Runs() directly has to keep them covering the whole text.
TEST(XmlPersist, AStyledStringWritesOnlyWhatItsRunsCover) {
    std::string out;
    CXmlTextWriter w(out);
    CStyledString plain(u"plain");
    plain.Runs().RemoveAll(); // text, no runs: nothing is written
    TXMLPersist<CStyledString> p(&plain);
    p.WriteContent(w);
    EXPECT_EQ(out, "");
}

TEST(XmlPersist, SyntaxErrorsKeepWhatWasReadAndEntitiesStayOut) {
    int ok = 1;
    const Sample s = Read("<sample><name>kept</name><number>5</number><broken></sample>", &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(s.name, u"kept");
    EXPECT_EQ(s.number, 5);

    // An external entity is never fetched: its reference leaves the element empty.
    const Sample ext = Read("<!DOCTYPE sample [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                            "<sample><name>&x;</name></sample>",
                            &ok);
    EXPECT_EQ(ext.name.find(u"root"), std::u16string::npos);

    // Exponential entity expansion is refused.
    std::string bomb = "<!DOCTYPE sample [<!ENTITY a0 \"xxxxxxxxxx\">";
    // Each entity is ten times the one before: a0 has 10 characters, a1 has 100, and a9 would
    // reach 10,000,000,000. The size check below allows for some text having arrived before the
    // parser stops.
    for (int i = 1; i < 10; ++i) {
        std::string refs;
        for (int k = 0; k < 10; ++k)
            refs += "&a" + std::to_string(i - 1) + ";";
        bomb += "<!ENTITY a" + std::to_string(i) + " \"" + refs + "\">";
    }
    bomb += "]><sample><name>&a9;</name></sample>";
    CXMLPersistParser parser;
    Sample target;
    EXPECT_EQ(parser.Parse(bomb, new WrapperPersist<SamplePersist>(u"sample", &target)), 0);
    EXPECT_LT(target.name.size(), 100000000u);
    EXPECT_FALSE(parser.ErrorText().empty());
}

// Texts come from other programs and the network: a document type declaration is refused
// with a clear error, so that no entity it declares reaches a target.
TEST(XmlPersist, EntityDeclarationsAreRefused) {
    CXMLPersistParser parser;
    Sample target;
    EXPECT_EQ(parser.Parse("<!DOCTYPE sample [<!ENTITY t \"Injected\">]><sample><name>&t;</name></sample>",
                           new WrapperPersist<SamplePersist>(u"sample", &target)),
              0);
    // The message includes the line of the declaration, so moving it in the document changes the
    // expected text.
    EXPECT_EQ(parser.ErrorText(), "entity declarations are not accepted at line 1");
    EXPECT_TRUE(target.name.empty());
}

// The 50000 nested elements are all skipped inside name, and the text after them must still reach
// it, so the depth has to be tracked exactly. One stack frame per level could exhaust the stack at
// this depth.
TEST(XmlPersist, DeepNestingNeedsNoRecursion) {
    std::string deep = "<sample><name>";
    for (int i = 0; i < 50000; ++i)
        deep += "<x>";
    for (int i = 0; i < 50000; ++i)
        deep += "</x>";
    deep += "end</name></sample>";
    int ok = 0;
    EXPECT_EQ(Read(deep, &ok).name, u"end");
    EXPECT_EQ(ok, 1);
}

} // namespace
