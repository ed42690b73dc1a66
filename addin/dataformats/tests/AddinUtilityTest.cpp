/*
 * Tests the recent-entries list, in memory and through the stored settings, and the lookup of
 * message texts by number. The list has a fixed number of slots, newest first, with empty strings
 * in the unused ones. Its tests run on AddinSettingsTest, which gives them settings of their own,
 * so what one test writes is not found by the next.
 */
#include "AddinUtility.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"

namespace penroost {
namespace {

class RecentStringListTest : public AddinSettingsTest {};

std::vector<std::u16string> Entries(const CRecentStringList &list) {
    std::vector<std::u16string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]);
    return out;
}

// The size is fixed from the start, so a new list already has ten empty entries. Entry names count
// from one and "%.2d" pads to two digits: index 0 is "01", index 9 is "10". A size of 1 << 30 is
// refused with an exception.
TEST_F(RecentStringListTest, StartsWithEmptyEntriesNamedByTheFormat) {
    CRecentStringList list("Citation Search", "%.2d", 10);
    EXPECT_EQ(Entries(list), std::vector<std::u16string>(10));
    EXPECT_EQ(list.EntryName(0), "01");
    EXPECT_EQ(list.EntryName(9), "10");
    EXPECT_THROW(CRecentStringList("x", "%.2d", 1 << 30), std::length_error);
}

TEST_F(RecentStringListTest, AddMovesTheTextFirstAndRemoveClosesTheGap) {
    CRecentStringList list("S", "%.2d", 3);
    list.Add(u"a");
    list.Add(u"b");
    list.Add(u"c");
    EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"c", u"b", u"a"}));
    list.Add(u"b"); // an equal entry moves up
    EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"b", u"c", u"a"}));
    list.Add(u"d"); // the last drops out
    EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"d", u"b", u"c"}));
    list.Remove(0);
    EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"b", u"c", u""}));
    // Index 7 lies outside the three slots, and such a removal changes nothing.
    list.Remove(7);
    EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"b", u"c", u""}));
}

// A value is planted under "07" first, a slot the two added texts do not reach, so its absence
// afterwards shows that WriteList clears the old section.
TEST_F(RecentStringListTest, WriteReplacesTheSectionAndReadTakesItBack) {
    const std::u16string stale = u"stale";
    WriteProfileMultiString("Search", "07", &stale);
    CRecentStringList list("Search", "%.2d", 10);
    list.Add(u"river");
    list.Add(u"caf\u00E9");
    list.WriteList();
    // The text added last is first in the list and so lands under "01". The fallback "-" tells a
    // missing entry from one stored as empty.
    EXPECT_EQ(ReadProfileStringRaw("Search", "01", u"-"), u"caf\u00E9");
    EXPECT_EQ(ReadProfileStringRaw("Search", "02", u"-"), u"river");
    EXPECT_EQ(ReadProfileStringRaw("Search", "03", u"-"), u"-"); // empty entries are not written
    EXPECT_EQ(ReadProfileStringRaw("Search", "07", u"-"), u"-");
    CRecentStringList again("Search", "%.2d", 10);
    again.ReadList();
    EXPECT_EQ(Entries(again), Entries(list));
}

// A number without a text, even one next to a known number such as 22013 after 22012, gives an
// empty string and no error. Numbers 291 and 22048 hold the same sentence for the two products.
TEST(AddinStrings, NumbersGiveTheirTextsAndUnknownOnesNothing) {
    EXPECT_EQ(LoadResourceString(22012), u"No preview available.");
    EXPECT_EQ(LoadResourceString(291), u"There are no Vellicor field codes in this document.");
    EXPECT_EQ(LoadResourceString(22048), u"There are no Quiverly field codes in this document.");
    EXPECT_EQ(LoadResourceString(0), u"");
    EXPECT_EQ(LoadResourceString(22013), u"");
    EXPECT_EQ(LoadResourceString(99999), u"");
}

} // namespace
} // namespace penroost
