/*
 * Tests the table of reference types, its fetching from the current server, and the reading and
 * preview of a record. The fixture puts FakeServer behind the server factory, so GetRefType gets
 * the table below and the number of requests can be counted. The preview uses the same table for
 * its labels, which ties the record test to it as well.
 */
#include "RefTypesXml.h"
#include "FakeServer.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// Each entry serves a rule: a normal type with three fields, two types named "Book" of which the
// second has an id that is no number, and a type without a name.
const char kTypes[] =
    "<REFTYPES><REFTYPE name=\"Journal Article\" id=\"0\"><FIELD tag=\"Authors_Primary\" "
    "name=\"Author\"/><FIELD tag=\"Title_Primary\" name=\"Title\"/><FIELD tag=\"Periodical\" "
    "name=\"Journal\"/></REFTYPE>"
    "<REFTYPE name=\"Book\" id=\"1\"><FIELD tag=\"Title_Primary\" name=\"Old\"/></REFTYPE>"
    "<REFTYPE name=\"Book\" id=\"x\"><FIELD tag=\"Title_Primary\" name=\"Book Title\"/></REFTYPE>"
    "<REFTYPE id=\"9\"><FIELD tag=\"Notes\" name=\"Lost\"/></REFTYPE></REFTYPES>";

class RefTypesTest : public ::testing::Test {
protected:
    // The fetched table and the fake's statics outlive a test, so they are reset first; otherwise
    // the call counts would depend on the order of the tests.
    void SetUp() override {
        ResetRefTypes();
        test::FakeServerBase::calls = 0;
        test::FakeServerBase::refTypes = Wide(kTypes);
        SetCurrentServerFactory(&test::NewFakeServer);
    }
    // Drops the kept table and the factory, so later tests neither see these types nor reach the
    // fake server.
    void TearDown() override {
        ResetRefTypes();
        SetCurrentServerFactory(nullptr);
    }
    // Widens one char at a time, which is correct for ASCII text like the table above but would
    // break multi-byte UTF-8.
    static std::u16string Wide(const char *s) {
        return std::u16string(s, s + std::char_traits<char>::length(s));
    }
};

TEST_F(RefTypesTest, TableShape) {
    XMLRefTypes t;
    ASSERT_NE(ParseRefTypes(kTypes, t), 0);
    ASSERT_EQ(t.types.size(), 2u);                                // the nameless type is dropped
    EXPECT_EQ(t.types[u"Book"].fields.at(0).name, u"Book Title"); // the later type of a name wins
    EXPECT_EQ(t.types[u"Book"].id, 0);                            // "x" is not a number
    EXPECT_EQ(t.types[u"Journal Article"].fields.size(), 3u);
}

TEST_F(RefTypesTest, GetRefTypeAsksTheServerUntilItAnswers) {
    test::FakeServerBase::refTypes.clear();
    EXPECT_TRUE(GetRefType(u"Book").fields.empty()); // Generic, empty
    EXPECT_EQ(GetRefType(u"Book").name, u"Generic");
    // An empty answer is not kept, so each of the two lookups asked the server again.
    EXPECT_EQ(test::FakeServerBase::calls, 2);
    test::FakeServerBase::refTypes = Wide(kTypes);
    EXPECT_EQ(GetRefType(u"Book").fields.at(0).name, u"Book Title");
    EXPECT_EQ(GetRefType(u"Journal Article").id, 0);
    // The first lookup after the text is set makes the third request and fills the table; the one
    // for "Journal Article" is answered from it.
    EXPECT_EQ(test::FakeServerBase::calls, 3); // kept once filled
    EXPECT_EQ(GetRefType(u"Unknown type").name, u"Generic");
}

TEST_F(RefTypesTest, RecordsAndTheirPreview) {
    MDLRecord r;
    ASSERT_NE(
        ParseMDLRecord(
            "<MDL><Ref_Type>Journal Article</Ref_Type><Authors_Primary>Smith, J.</Authors_Primary>"
            "<Authors_Primary>Jones, K.</Authors_Primary><Keywords>one</Keywords><Keywords></Keywords>"
            "<Keywords>two</Keywords><Title_Primary>A <style face=\"italic\">study</style></Title_Primary>"
            "<Unknown>x</Unknown></MDL>",
            r),
        0);
    // Repeated elements are joined with "; ". The empty Keywords between "one" and "two" adds
    // neither text nor a second separator.
    EXPECT_EQ(r.fields[u"Authors_Primary"].Text(), u"Smith, J.; Jones, K.");
    EXPECT_EQ(r.fields[u"Keywords"].Text(), u"one; two");
    // The plain "A " and the italic "study" make the two runs.
    EXPECT_EQ(r.fields[u"Title_Primary"].Runs().GetSize(), 2u);
    EXPECT_EQ(r.fields.count(u"Unknown"), 0u);

    std::vector<CStyledString> lines;
    MDLRecordToFields(r, lines);
    // The preview alternates label and value in the order of the type's fields, two lines for each
    // field the record has. The labels are the table's names, "Author" for Authors_Primary.
    ASSERT_EQ(lines.size(), 4u); // Author and Title: the record has no Periodical
    EXPECT_EQ(lines[0].Text(), u"Author");
    EXPECT_EQ(lines[1].Text(), u"Smith, J.; Jones, K.");
    EXPECT_EQ(lines[2].Text(), u"Title");

    MDLRecord none;
    // The root is not MDL, so its content is skipped: the parse succeeds and the record stays
    // empty.
    ASSERT_NE(ParseMDLRecord("<record><Title_Primary>x</Title_Primary></record>", none), 0);
    EXPECT_TRUE(none.fields.empty());
}

} // namespace
