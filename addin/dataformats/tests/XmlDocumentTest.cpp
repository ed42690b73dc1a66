/*
 * Loads small documents into a tree and queries them by path. The order is fixed: Load with its
 * options, then Select with a path, then GetResults or GetText to fetch what was selected, and
 * after a failed Load the later steps fail too. The options decide how paths are written, whether
 * entity text is kept and whether a document may declare entities.
 */
#include "XmlDocument.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// Select must succeed even for a path that matches nothing, because the tests of missing names go
// through here as well and expect an empty list.
std::vector<std::u16string> Texts(CXmlDocument &doc, const std::u16string &path) {
    std::vector<CXMLElement> results;
    EXPECT_TRUE(doc.Select(path));
    doc.GetResults(results);
    std::vector<std::u16string> out;
    for (const CXMLElement &e : results)
        out.push_back(e.text);
    return out;
}

const char kRefTypes[] = "<RefTypes><RefType id=\"0\"><Name>Journal Article</Name></RefType>"
                         "<RefType><Name>No id</Name></RefType>"
                         "<RefType id=\"1\"><Name>Book</Name><Empty/></RefType></RefTypes>";

// Dots separate elements and a slash introduces an attribute. The second RefType has no id and
// adds nothing, so three elements give two ids, whereas an element without text adds an empty
// string. The path starts with the root's own name, and a wrong root matches nothing.
TEST(XmlDocument, PathQueries) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(kRefTypes, 0x0F));
    EXPECT_EQ(Texts(doc, u"RefTypes.RefType/id"), (std::vector<std::u16string>{u"0", u"1"}));
    EXPECT_EQ(Texts(doc, u"RefTypes.RefType.Name"),
              (std::vector<std::u16string>{u"Journal Article", u"No id", u"Book"}));
    EXPECT_EQ(Texts(doc, u"RefTypes.RefType.Empty"), (std::vector<std::u16string>{u""}));
    EXPECT_TRUE(Texts(doc, u"Other.RefType/id").empty());
    EXPECT_TRUE(Texts(doc, u"RefTypes.Missing").empty());
    std::u16string joined;
    ASSERT_TRUE(doc.Select(u"RefTypes.RefType.Name"));
    EXPECT_TRUE(doc.GetText(joined, u'|'));
    EXPECT_EQ(joined, u"Journal Article|No id|Book");
}

TEST(XmlDocument, SlashPathsAndNamespaces) {
    const char wsdl[] = "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
                        "xmlns:wsdlsoap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><wsdl:service><wsdl:port>"
                        "<wsdlsoap:address location=\"https://example.org/svc\"/></wsdl:port></wsdl:service>"
                        "</wsdl:definitions>";
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(wsdl, 0x07));
    EXPECT_EQ(Texts(doc, u"wsdl:definitions.wsdl:service.wsdl:port.wsdlsoap:address/location"),
              (std::vector<std::u16string>{u"https://example.org/svc"}));
    // With kXmlSlashPaths the slash separates elements, so the attribute needs an @ to be told
    // apart. Prefixes are part of the names in both forms.
    CXmlDocument slashes;
    ASSERT_TRUE(slashes.Load(wsdl, 0x07 | kXmlSlashPaths));
    EXPECT_EQ(Texts(slashes, u"wsdl:definitions/wsdl:service/wsdl:port/wsdlsoap:address/@location"),
              (std::vector<std::u16string>{u"https://example.org/svc"}));
}

TEST(XmlDocument, TextPiecesJoinAndEntityTextOption) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load("<a><b>x&amp;y</b></a>", 0x07));
    EXPECT_EQ(Texts(doc, u"a.b"), (std::vector<std::u16string>{u"x&y"}));
    CXmlDocument kept;
    ASSERT_TRUE(kept.Load("<a><b>x&amp;y</b></a>", 0x07 | kXmlKeepEntityText));
    EXPECT_EQ(Texts(kept, u"a.b"), (std::vector<std::u16string>{u"x&amp;y"}));
}

TEST(XmlDocument, IdsLinksAndCursors) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load("<r><e id=\"a\"><k>1</k><k>2</k></e><e id=\"a\"/><f idref=\"a\"/></r>", 0x07));
    ASSERT_TRUE(doc.Select(u"r.f"));
    std::vector<CXMLElement> results;
    ASSERT_TRUE(doc.GetResults(results));
    // Both the first e and f hang off the tree; f links to the first of the two ids.
    const XmlDomNode *f = doc.Root()->lastChild;
    ASSERT_NE(f->idrefTarget, nullptr);
    EXPECT_EQ(f->idrefTarget, doc.Root()->firstChild);

    ASSERT_TRUE(doc.Select(u"r.e"));
    // GetResults replaces the old contents of the vector: results[0] is now the first e, not the f
    // left from the earlier query.
    ASSERT_TRUE(doc.GetResults(results));
    CXmlCursor cursor(results[0]);
    cursor.Restart(2);
    std::vector<std::u16string> kids;
    // Restart leaves the cursor before the first child, so MoveNext has to run once before Element
    // is read.
    for (cursor.MoveNext(1); !cursor.IsEmpty(); cursor.MoveNext(1))
        kids.push_back(cursor.Element().name + u"=" + cursor.Element().text);
    EXPECT_EQ(kids, (std::vector<std::u16string>{u"k=1", u"k=2"}));
    std::u16string id;
    EXPECT_TRUE(results[0].GetAttribute(u"id", id));
    // A missing attribute also empties the output string, wiping the value the call before had put
    // there. Callers cannot rely on a default set beforehand.
    EXPECT_FALSE(results[0].GetAttribute(u"none", id));
    EXPECT_EQ(id, u"");
}

TEST(XmlDocument, BadDocumentsAndEntities) {
    CXmlDocument doc;
    EXPECT_FALSE(doc.Load("<a><b></a>", 0x07));
    EXPECT_FALSE(doc.Select(u"a"));
    std::vector<CXMLElement> none;
    EXPECT_FALSE(doc.GetResults(none));

    // Without option 0x08 an external entity is never read.
    vltest::TempDir dir;
    vltest::WriteWholeFile(dir / "secret.txt", "SECRET");
    const std::string withEntity =
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + (dir / "secret.txt") + "\">]><a>&x;</a>";
    CXmlDocument server;
    // Either outcome passes here: a refused document, or one that loads without the file's text in
    // it.
    if (server.Load(withEntity, 0x07)) {
        std::u16string text;
        server.Select(u"a");
        server.GetText(text, u' ');
        EXPECT_EQ(text.find(u"SECRET"), std::u16string::npos);
    }
    // Without it a document type declaration is refused outright, its entities unread.
    CXmlDocument declared;
    EXPECT_FALSE(declared.Load("<!DOCTYPE a [<!ENTITY t \"Injected\">]><a>&t;</a>", 0x07));
    EXPECT_FALSE(declared.Select(u"a"));
    // The add-in's own documents may pull in a file.
    CXmlDocument own;
    // 0x0F is 0x07 with 0x08 added, and that one bit makes the same document load with the file's
    // text in place of the reference.
    ASSERT_TRUE(own.Load(withEntity, 0x0F));
    std::u16string text;
    own.Select(u"a");
    own.GetText(text, u' ');
    EXPECT_EQ(text, u"SECRET");
}

} // namespace
