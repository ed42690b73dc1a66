#include "XmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vl::xml::ReadXml;
using vl::xml::XmlHandler;
using vl::xml::XmlReader;
using vl::xml::XmlReaderOptions;

struct Recorder : XmlHandler {
    std::vector<std::string> events;
    void StartElement(const char *name, const char **atts) override {
        std::string e = "<" + std::string(name);
        for (int i = 0; atts[i]; i += 2)
            e += " " + std::string(atts[i]) + "=" + atts[i + 1];
        events.push_back(e);
    }
    void EndElement(const char *name) override { events.push_back("/" + std::string(name)); }
    void Text(std::string_view text) override { events.push_back(std::string(text)); }
};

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
    EXPECT_EQ(r.events, (std::vector<std::string>{"<a x=1", "t", "&", "u", "<b", "/b", "/a"}));
}

TEST(XmlReader, RefusesWhatOutsideTextMayNotCarry) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"<!DOCTYPE a><a/>", "document type declarations are not accepted"},
        {"<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", "document type declarations are not accepted"},
        {"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><a>&x;</a>",
         "document type declarations are not accepted"},
        {Nested(201), "document nested too deeply"},
        {"<a><b></a>", "mismatched tag"},
    };
    for (const Case &c : cases) {
        Recorder r;
        XmlReader reader(r);
        EXPECT_FALSE(reader.Parse(c.text)) << c.text;
        EXPECT_EQ(reader.Error(), c.error) << c.text;
    }
    Recorder r;
    EXPECT_EQ(ReadXml(Nested(200), r), "");
}

TEST(XmlReader, TrustedDocumentsReadTheirDeclarationsButNoFileWithoutALoader) {
    XmlReaderOptions trusted;
    trusted.trustedDoctype = true;
    Recorder internal;
    EXPECT_EQ(ReadXml("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", internal, trusted), "");
    EXPECT_EQ(internal.events, (std::vector<std::string>{"<a", "y", "/a"}));

    Recorder external;
    EXPECT_NE(ReadXml("<!DOCTYPE a [<!ENTITY x SYSTEM \"f.txt\">]><a>&x;</a>", external, trusted), "");

    trusted.externalLoader = [](const char *id, const auto &feed) {
        return std::string(id) == "f.txt" && feed("loaded", true);
    };
    Recorder loaded;
    EXPECT_EQ(ReadXml("<!DOCTYPE a [<!ENTITY x SYSTEM \"f.txt\">]><a>&x;</a>", loaded, trusted), "");
    EXPECT_EQ(loaded.events, (std::vector<std::string>{"<a", "loaded", "/a"}));
}

TEST(XmlReader, HandlerStopsAndChunksAndPositions) {
    struct Stopper : XmlHandler {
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
    EXPECT_TRUE(reader.Parse("<a><b/>", false));
    EXPECT_FALSE(reader.Parse("<stop/></a>", true));
    EXPECT_EQ(reader.Error(), "stopped here");
    EXPECT_EQ(s.at, 7);
}

TEST(XmlReader, NamespacesAsNamed) {
    XmlReaderOptions ns;
    ns.namespaceSeparator = '|';
    Recorder r;
    EXPECT_EQ(ReadXml("<p:a xmlns:p=\"urn:x\"/>", r, ns), "");
    EXPECT_EQ(r.events.front(), "<urn:x|a");
    ns.nsTriplets = true;
    Recorder t;
    EXPECT_EQ(ReadXml("<p:a xmlns:p=\"urn:x\"/>", t, ns), "");
    EXPECT_EQ(t.events.front(), "<urn:x|a|p");
}

} // namespace
