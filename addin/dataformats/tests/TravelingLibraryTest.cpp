/*
 * Reads record XML in two ways: ParseTravelingLibraryRecord fills a QVRecord whose fields are
 * found by number, and GetRecordFieldList gives a flat list in which labels and values alternate.
 * The list opens with the reference type, and its labels and choice of fields depend on that type,
 * with generic labels for numbers that select none. The remaining tests check the small name
 * helpers and the type table.
 */
#include "TravelingLibrary.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// Drops the styles, so that a list can be compared with plain strings.
std::vector<std::u16string> Texts(const std::vector<CStyledString> &v) {
    std::vector<std::u16string> out;
    for (const CStyledString &s : v)
        out.push_back(s.Text());
    return out;
}

TEST(TravelingLibrary, RecordFields) {
    QVRecord r;
    // A result other than 0 means that the record was read.
    ASSERT_NE(ParseTravelingLibraryRecord(
                  "<record><ref-type>17</ref-type><contributors><authors><author>Smith, J."
                  "</author><author>Jones, K.</author></authors></contributors><titles>"
                  "<title>A first</title><title>A <style face=\"italic\">study</style></title>"
                  "</titles><periodical><full-title>Nature</full-title></periodical>"
                  "<alt-periodical><full-title>Nat.</full-title></alt-periodical>"
                  "<full-title>Lost</full-title><keywords><keyword>a</keyword>"
                  "<keyword>b</keyword></keywords><unknown>x</unknown></record>",
                  r),
              0);
    EXPECT_EQ(r.GetRefType(), 17);
    // Repeated authors, like the keywords below, are joined into one field with a carriage return
    // between them.
    EXPECT_EQ(r.GetField(4).Text(), u"Smith, J.\rJones, K.");
    EXPECT_EQ(r.GetField(3).Text(), u"A study"); // the second title replaces the first
    // "A " is plain and "study" italic, which makes two runs.
    EXPECT_EQ(r.GetField(3).Runs().GetSize(), 2u);
    // The element full-title is told apart by its parent: inside periodical it goes to field 200,
    // inside alt-periodical to 204, and outside both it is dropped.
    EXPECT_EQ(r.GetField(200).Text(), u"Nature");
    EXPECT_EQ(r.GetField(204).Text(), u"Nat.");
    EXPECT_EQ(r.GetField(7).Text(), u"a\rb");
    // The five are authors, title, the two periodical names and keywords; the reference type is
    // held apart from the fields.
    EXPECT_EQ(r.Fields().size(), 5u); // nothing from the stray full-title or the unknown element
}

TEST(TravelingLibrary, NameHelpers) {
    // The name ends at the first comma or space of the first line, so a name written in natural
    // order yields its first word, "John".
    EXPECT_EQ(FirstAuthorName(u"Smith, J.\rJones, K."), u"Smith");
    EXPECT_EQ(FirstAuthorName(u"John Smith"), u"John");
    EXPECT_EQ(FirstAuthorName(u"Plato"), u"Plato");
    EXPECT_EQ(FirstLine(u"one\ntwo"), u"one");
    EXPECT_EQ(LookupRecordElementCode(u"custom7"), 58);
    // An element name that is not in the table gives -1.
    EXPECT_EQ(LookupRecordElementCode(u"nothing"), -1);
}

TEST(TravelingLibrary, FieldListsByType) {
    std::vector<CStyledString> list;
    // The title comes first in this XML but the author comes first in the list: the order is that
    // of the type's fields, not of the input.
    GetRecordFieldList("<record><ref-type>17</ref-type><titles><title>A study</title></titles><contributors>"
                       "<authors><author>Smith, J.</author></authors></contributors></record>",
                       list);
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"Reference Type", u"Journal Article", u"Author",
                                                        u"Smith, J.", u"Title", u"A study"}));
    // A number that selects no type lists the fields under the generic labels.
    std::vector<CStyledString> generic;
    // The periodical name is read but has no line in the generic list, so "X" must not appear.
    GetRecordFieldList("<record><ref-type>8</ref-type><periodical><full-title>X</full-title></periodical>"
                       "<pub-location>Oslo</pub-location></record>",
                       generic);
    EXPECT_EQ(Texts(generic),
              (std::vector<std::u16string>{u"Reference Type", u"Generic", u"Place Published", u"Oslo"}));
    std::vector<CStyledString> none;
    // Empty input and XML that is not well formed add nothing, not even the reference type line.
    GetRecordFieldList("", none);
    GetRecordFieldList("<record><broken>", none);
    EXPECT_TRUE(none.empty());
}

TEST(TravelingLibrary, EachTypeListsItsFieldsUnderItsOwnLabels) {
    // The same fields go in for all types, so differences between the lists come from the type
    // alone. The publisher "Uni", for instance, is listed under Publisher, University, Court or
    // Assignee, and not at all for a bill.
    const char *const fields =
        "<contributors><authors><author>Ng, K.</author></authors><secondary-authors>"
        "<author>Ray, P.</author></secondary-authors></contributors><titles><title>T</title>"
        "</titles><pub-location>Oslo</pub-location><publisher>Uni</publisher>"
        "<number>4</number><language>Norwegian</language>";
    struct Case {
        int recordType;
        std::vector<std::u16string> want;
    };
    const Case cases[] = {
        {6,
         {u"Book", u"Author", u"Ng, K.", u"Title", u"T", u"Series Editor", u"Ray, P.", u"City", u"Oslo",
          u"Publisher", u"Uni", u"Language", u"Norwegian"}},
        {32,
         {u"Thesis", u"Author", u"Ng, K.", u"Title", u"T", u"City", u"Oslo", u"University", u"Uni",
          u"Language", u"Norwegian"}},
        // A case has no authors and no number among its fields.
        {7, {u"Case", u"Case Name", u"T", u"Court", u"Uni", u"Language", u"Norwegian"}},
        {25,
         {u"Patent", u"Author", u"Ng, K.", u"Title", u"T", u"Country", u"Oslo", u"Assignee", u"Uni", u"Issue",
          u"4", u"Language", u"Norwegian"}},
        // A bill keeps no publisher field (its slot there has no label of its own).
        {4, {u"Bill", u"Title", u"T", u"Bill Number", u"4", u"Language", u"Norwegian"}},
        // Types past the main program's table use the generic labels.
        {54,
         {u"Grant", u"Author", u"Ng, K.", u"Title", u"T", u"Secondary Author", u"Ray, P.", u"Place Published",
          u"Oslo", u"Publisher", u"Uni", u"Number", u"4", u"Language", u"Norwegian"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recordType);
        std::vector<CStyledString> list;
        GetRecordFieldList(
            "<record><ref-type>" + std::to_string(c.recordType) + "</ref-type>" + fields + "</record>", list);
        // This label opens the list for all types, so the cases begin with the type's name, which
        // is its value.
        std::vector<std::u16string> want = {u"Reference Type"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(Texts(list), want);
    }
}

TEST(TravelingLibrary, TableHoldsEveryType) {
    // Table ids run from 0 to 41 and differ from the numbers used in records. A missing entry
    // cannot hide behind an empty name.
    for (int id = 0; id < 42; ++id) {
        std::u16string name;
        FindRefType(id).GetAttribute(u"name", name);
        EXPECT_FALSE(name.empty()) << id;
    }
    std::u16string name;
    // An id past the end of the table gives the generic type instead of failing.
    FindRefType(99).GetAttribute(u"name", name);
    EXPECT_EQ(name, u"Generic");
    // Record type 8 has no entry, which is why the list for it above used generic labels; record
    // type 17, the journal article, is entry 0.
    EXPECT_EQ(TableIdOfRecordType(8), -1);
    EXPECT_EQ(TableIdOfRecordType(17), 0);
}

} // namespace
