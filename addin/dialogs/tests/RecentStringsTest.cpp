#include "RecentStrings.h"

#include "AddinPrefs.h"
#include "DialogsTestSupport.h"
#include "ui_listctrls.h"

#include <gtest/gtest.h>

using namespace penroost;
using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;

namespace {

const char kSection[] = "Penroost\\Recent Searches";

std::vector<std::u16string> Used(const CRecentStringList &list) {
    std::vector<std::u16string> out;
    for (const auto &e : list.Entries()) {
        if (e.empty())
            break;
        out.push_back(e);
    }
    return out;
}

CRecentStringList AToJ() {
    CRecentStringList list(kSection, "%.2d", 10);
    for (char16_t c = u'J'; c >= u'A'; --c)
        list.Add(std::u16string(1, c));
    return list;
}

TEST(RecentStrings, AddMovesAnEqualEntryUpOrDropsTheLast) {
    CRecentStringList list = AToJ();
    list.Add(u"E");
    EXPECT_EQ(Used(list), (std::vector<std::u16string>{u"E", u"A", u"B", u"C", u"D", u"F", u"G", u"H", u"I", u"J"}));
    list.Add(u"K");
    EXPECT_EQ(Used(list), (std::vector<std::u16string>{u"K", u"E", u"A", u"B", u"C", u"D", u"F", u"G", u"H", u"I"}));
    list.Add(u"e"); // case-sensitive: a new entry
    EXPECT_EQ(Used(list).front(), u"e");
    EXPECT_EQ(Used(list)[1], u"K");
    EXPECT_EQ(Used(list).back(), u"H");

    CRecentStringList one(kSection, "%.2d", 1);
    one.Add(u"x");
    one.Add(u"y");
    EXPECT_EQ(Used(one), (std::vector<std::u16string>{u"y"}));
}

TEST(RecentStrings, RemoveClosesTheGap) {
    CRecentStringList list(kSection, "%.2d", 4);
    for (auto s : {u"c", u"b", u"a"})
        list.Add(s);
    list.Remove(1);
    EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{u"a", u"c", u"", u""}));
    list.Remove(7); // out of range: nothing
    EXPECT_EQ(Used(list).size(), 2u);
}

class RecentStringsStore : public PrivateSettingsTest {};

TEST_F(RecentStringsStore, WriteReplacesTheSectionAndReadBringsItBack) {
    CRecentStringList list = AToJ();
    list.WriteList();
    EXPECT_TRUE(IsProfileValueStored(kSection, "10"));
    list.Remove(0);
    list.WriteList();
    EXPECT_TRUE(IsProfileValueStored(kSection, "01"));
    EXPECT_TRUE(IsProfileValueStored(kSection, "09"));
    EXPECT_FALSE(IsProfileValueStored(kSection, "10"));

    CRecentStringList again(kSection, "%.2d", 10);
    again.ReadList();
    EXPECT_EQ(Used(again), (std::vector<std::u16string>{u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J"}));

    CRecentStringList missing("Penroost\\Nothing", "%.2d", 3);
    missing.ReadList();
    EXPECT_TRUE(Used(missing).empty());
}

TEST(RecentStrings, FillComboBoxKeepsTheTypedText) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "#32770", "", WS_POPUP, CRect{0, 0, 100, 100}, nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect{}, &parent, 1));
    combo.AddString("stale");
    combo.SetWindowText("typed");
    CRecentStringList list(kSection, "%.2d", 5);
    list.Add(u"second");
    list.Add(u"first");
    list.FillComboBox(combo);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetLBText(0), "first");
    EXPECT_EQ(combo.GetWindowText(), "typed");
}

class FontPreferenceStore : public PrivateSettingsTest {
protected:
    void Store(const Value &v) {
        Key key;
        ASSERT_EQ(Key::Create(Root::CurrentUser, AddinBranch() + "\\Preferences", key), vl::settings::kOk);
        ASSERT_EQ(key.SetValue(kPreviewFontPreference, v), vl::settings::kOk);
    }
};

TEST_F(FontPreferenceStore, EntriesNameFaceAndSize) {
    struct Case {
        const char *name;
        std::vector<std::string> entries;
        bool found;
        const char16_t *face;
    };
    const Case cases[] = {
        {"face then size", {"style=x", "font=Arial", "size=12"}, true, u"Arial"},
        {"size 0", {"font=Arial", "size=0"}, false, u""},
        {"capital S", {"font=Arial", "Size=12"}, false, u""},
        {"stops at an empty entry", {"font=Arial", "", "size=12"}, false, u""},
        {"size with trailing text", {"size=10pt", "font=Times"}, true, u"Times"},
    };
    for (const Case &c : cases) {
        Store(Value::MultiString(c.entries));
        LogFont font;
        EXPECT_EQ(ReadFontPreference(kPreviewFontPreference, font), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(font.faceName, c.face) << c.name;
        }
    }
    LogFont font;
    Store(Value::MultiString({"font=Arial", "size=12"}));
    ASSERT_TRUE(ReadFontPreference(kPreviewFontPreference, font));
    EXPECT_EQ(PointsFromLogicalHeight(font), 12);
    EXPECT_FALSE(ReadFontPreference(kListFontPreference, font));
}

TEST_F(FontPreferenceStore, APlainStringWithNulSeparatorsIsReadToo) {
    Store(Value::String(std::string("font=Courier\0size=9", 19)));
    LogFont font;
    ASSERT_TRUE(ReadFontPreference(kPreviewFontPreference, font));
    EXPECT_EQ(font.faceName, u"Courier");
}

} // namespace
