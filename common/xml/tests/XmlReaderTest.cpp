/*
 * Drives the reader with small documents and recorded replies and checks both what reaches the
 * handler and what is refused, with the exact error text in most refusals. Handlers defined here
 * turn the callbacks into strings or remember a position, so that a test can compare them after
 * the parse. Options are varied per test: the default guard, a forbidden document type
 * declaration, trusted documents with and without a loader, and namespace names.
 */
#include "XmlReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vl::xml::ReadXml;
using vl::xml::XmlHandler;
using vl::xml::XmlReader;
using vl::xml::XmlReaderOptions;

// Flattens the callbacks into one list in document order: "<name key=value" for a start, "/name"
// for an end and the bare text for character data. One entry is one callback, so the list also
// shows how the text was split.
struct Recorder : XmlHandler {
    std::vector<std::string> events;
    void StartElement(const char *name, const char **atts) override {
        std::string e = "<" + std::string(name);
        // Names stand at even places and their values right after them, so the loop steps by two
        // and ends at the null in a name's place.
        for (int i = 0; atts[i]; i += 2)
            e += " " + std::string(atts[i]) + "=" + atts[i + 1];
        events.push_back(e);
    }
    void EndElement(const char *name) override { events.push_back("/" + std::string(name)); }
    void Text(std::string_view text) override { events.push_back(std::string(text)); }
};

// Builds `depth` elements inside one another: Nested(2) gives "<a><a></a></a>".
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

TEST(XmlReader, ReadsElementsAttributesAndText) {
    Recorder r;
    EXPECT_EQ(ReadXml("<a x=\"1\">t&amp;u<b/></a>", r), "");
    // The reference &amp; arrives as a text call of its own, so "t&amp;u" gives three text events
    // and not one.
    EXPECT_EQ(r.events, (std::vector<std::string>{"<a x=1", "t", "&", "u", "<b", "/b", "/a"}));
}

TEST(XmlReader, RefusesWhatOutsideTextMayNotCarry) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", "entity declarations are not accepted"},
        {"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><a>&x;</a>",
         "entity declarations are not accepted"},
        {"<!DOCTYPE a [<!ENTITY % p SYSTEM \"file:///etc/hostname\">%p;]><a/>",
         "entity declarations are not accepted"},
        // The external subset is never read, so what only it could declare is refused.
        {"<!DOCTYPE a SYSTEM \"file:///etc/hostname\"><a>&nbsp;</a>",
         "the entity &nbsp; is not declared in the document and is not read from outside it"},
        {"<a>&nbsp;</a>", "undefined entity"},
        {Nested(201), "document nested too deeply"},
        {"<a><b></a>", "mismatched tag"},
    };
    for (const Case &c : cases) {
        Recorder r;
        // A new reader per row, since a failed parse is over and its error stays. It is built
        // directly here so that the result of Parse and the error can both be checked.
        XmlReader reader(r);
        EXPECT_FALSE(reader.Parse(c.text)) << c.text;
        EXPECT_EQ(reader.Error(), c.error) << c.text;
    }
    // The other side of the default limit: 200 nested elements are still read, while the 201 in
    // the table are refused.
    Recorder r;
    EXPECT_EQ(ReadXml(Nested(200), r), "");
}

// Replies as hosts write them: a public identifier naming a DTD on the web, which is never
// fetched, an internal subset of element and attribute declarations, a BOM and CRLF lines.
TEST(XmlReader, ReadsDocumentTypeDeclarationsWithoutFetchingThem) {
    const std::string texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<!DOCTYPE eSearchResult PUBLIC \"-//NLM//DTD esearch 20060628//EN\" "
        "\"https://eutils.ncbi.nlm.nih.gov/eutils/dtd/20060628/esearch.dtd\">\n"
        "<eSearchResult><Count>2</Count></eSearchResult>\n",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!DOCTYPE eSearchResult SYSTEM "
        "\"http://127.0.0.1:1/never.dtd\">\r\n<eSearchResult><Count>2</Count></eSearchResult>\r\n",
        "<!DOCTYPE eSearchResult [<!ELEMENT eSearchResult (Count)><!ATTLIST Count kind CDATA \"all\">]>"
        "<eSearchResult><Count>2</Count></eSearchResult>",
    };
    for (const std::string &text : texts) {
        bool fetched = false;
        XmlReaderOptions options;
        // The lambda returns the value it assigns, so it notes the call and reports success at
        // once. A fetch would thus show in the flag even if the parse went on without an error.
        options.externalLoader = [&](const char *, const auto &) { return fetched = true; };
        Recorder r;
        EXPECT_EQ(ReadXml(text, r, options), "") << text;
        EXPECT_FALSE(fetched);
        // Has to stop the test here when events are lacking, because the lines below index up to
        // 2: the root's start, the start of Count, then its text.
        ASSERT_GE(r.events.size(), 3u) << text;
        EXPECT_EQ(r.events[0], "<eSearchResult") << text;
        EXPECT_EQ(r.events[2], "2") << text;
    }
}

// The E-utilities' replies as recorded: eSearch, eInfo and eFetch's PubmedArticleSet, each
// with the declaration naming its DTD; the whole record is read, nothing is fetched.
TEST(XmlReader, ReadsTheRecordedRepliesOfAHost) {
    struct Case {
        const char *file;
        const char *root;
        const char *lastText; // the text of the document's last element with text
    };
    const Case cases[] = {
        {"esearch.xml", "eSearchResult", "python[Title] AND 2002:2006[dp]"},
        {"einfo.xml", "eInfoResult", "gtr"},
        {"efetch-16403221.xml", "PubmedArticleSet", "1471-2105-7-10"},
    };
    for (const Case &c : cases) {
        // Keeps the root's name and the text of the last element that closed with more than white
        // space. The buffer is cleared at each tag, so in "<a><b>x</b> </a>" closing b stores "x",
        // and closing a finds only a space and leaves "x" in place.
        struct Last : XmlHandler {
            std::string root, text, last;
            int attributes = 0;
            void StartElement(const char *name, const char **atts) override {
                if (root.empty())
                    root = name;
                for (int i = 0; atts[i]; i += 2)
                    ++attributes;
                text.clear();
            }
            void EndElement(const char *) override {
                if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                    last = text;
                text.clear();
            }
            void Text(std::string_view t) override { text.append(t); }
        } r;
        std::string bytes;
        {
            // Binary mode keeps the recorded bytes as they are, line ends included, on platforms
            // that would translate them.
            std::ifstream in(std::string(VL_TESTDATA) + "/online/eutils/" + c.file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // A file that can't be opened yields no bytes, so a missing recording fails here under its
        // own name and not later as a parse error.
        ASSERT_FALSE(bytes.empty()) << c.file;
        XmlReaderOptions options;
        options.externalLoader = [](const char *, const auto &) { return false; };
        EXPECT_EQ(ReadXml(bytes, r, options), "") << c.file;
        EXPECT_EQ(r.root, c.root) << c.file;
        EXPECT_EQ(r.last, c.lastText) << c.file;
    }
}

TEST(XmlReader, RefusesTheDeclarationWhereTheFormForbidsIt) {
    XmlReaderOptions soap;
    soap.refuseDoctype = true;
    soap.doctypeRule = "a SOAP message";
    Recorder r;
    XmlReader reader(r, soap);
    EXPECT_FALSE(reader.Parse("<!DOCTYPE Envelope><Envelope/>"));
    EXPECT_EQ(reader.Refusal(), vl::xml::XmlRefusal::kDoctype);
    EXPECT_EQ(reader.Error(), "a document type declaration is not allowed in a SOAP message");
    // The declaration stands before the root element, so a refusal there means the handler has
    // seen no element at all.
    EXPECT_TRUE(r.events.empty());
}

TEST(XmlReader, TrustedDocumentsReadTheirDeclarationsButNoFileWithoutALoader) {
    XmlReaderOptions trusted;
    trusted.trustedDoctype = true;
    Recorder internal;
    EXPECT_EQ(ReadXml("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", internal, trusted), "");
    EXPECT_EQ(internal.events, (std::vector<std::string>{"<a", "y", "/a"}));

    Recorder external;
    // Only asks for some error: without a loader, a trusted document may declare the external
    // entity but the reference to it can't be filled.
    EXPECT_NE(ReadXml("<!DOCTYPE a [<!ENTITY x SYSTEM \"f.txt\">]><a>&x;</a>", external, trusted), "");

    trusted.externalLoader = [](const char *id, const auto &feed) {
        // Feeds the text only for the expected identifier, as a single chunk marked as the last,
        // and passes on whether the parser took it.
        return std::string(id) == "f.txt" && feed("loaded", true);
    };
    Recorder loaded;
    EXPECT_EQ(ReadXml("<!DOCTYPE a [<!ENTITY x SYSTEM \"f.txt\">]><a>&x;</a>", loaded, trusted), "");
    EXPECT_EQ(loaded.events, (std::vector<std::string>{"<a", "loaded", "/a"}));
}

TEST(XmlReader, HandlerStopsAndChunksAndPositions) {
    struct Stopper : XmlHandler {
        // Set after construction, because the reader needs the handler first; it must be in place
        // before Parse, which calls StartElement.
        XmlReader *reader = nullptr;
        long long at = -1;
        void StartElement(const char *name, const char **) override {
            if (std::string(name) == "stop") {
                at = reader->ByteIndex();
                reader->Stop("stopped here");
            }
        }
    } s;
    XmlReader reader(s);
    s.reader = &reader;
    // With `last` false the still open <a> is no error; the document goes on in the next chunk.
    EXPECT_TRUE(reader.Parse("<a><b/>", false));
    EXPECT_FALSE(reader.Parse("<stop/></a>", true));
    EXPECT_EQ(reader.Error(), "stopped here");
    // The position counts from the start of the document, not of the chunk: "<a>" is 3 bytes and
    // "<b/>" is 4, so "<stop/>" begins at byte 7.
    EXPECT_EQ(s.at, 7);
}

TEST(XmlReader, NamespacesAsNamed) {
    XmlReaderOptions ns;
    ns.namespaceSeparator = '|';
    Recorder r;
    EXPECT_EQ(ReadXml("<p:a xmlns:p=\"urn:x\"/>", r, ns), "");
    // The leading "<" comes from Recorder; the reader's name is "urn:x|a", with the prefix
    // replaced by its URI. With triplets the prefix p follows as a third part.
    EXPECT_EQ(r.events.front(), "<urn:x|a");
    ns.nsTriplets = true;
    Recorder t;
    EXPECT_EQ(ReadXml("<p:a xmlns:p=\"urn:x\"/>", t, ns), "");
    EXPECT_EQ(t.events.front(), "<urn:x|a|p");
}

} // namespace
