/*
 * Checks a combo box filled from a recent-strings list, and a font preference read from name=value
 * entries in the settings. The font tests share a fixture that writes the raw value under the
 * preferences key, and ReadFontPreference then reads it back. That way both the accepted and the
 * rejected forms of the stored value are pinned down.
 */
#include "RecentStrings.h"

#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "ui_listctrls.h"

#include <gtest/gtest.h>

using namespace penroost;
using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;

namespace {

const char kSection[] = "Penroost\\Recent Searches";

TEST(RecentStrings, FillComboBoxTakesTheUsedEntriesAndKeepsTheTypedText) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "#32770", "", WS_POPUP, CRect{0, 0, 100, 100}, nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect{}, &parent, 1));
    combo.AddString("stale");
    combo.SetWindowText("typed");
    CRecentStringList list(kSection, "%.2d", 5);
    // Add puts the newest entry in front, so "first", added last, ends up at index 0. Only the two
    // used entries of the five are offered.
    list.Add(u"second");
    list.Add(u"first");
    FillComboBox(list, combo);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetLBText(0), "first");
    EXPECT_EQ(combo.GetWindowText(), "typed");
}

class FontPreferenceStore : public AddinSettingsTest {
protected:
    // A failed ASSERT here leaves only Store, not the test that called it.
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
    // The order of the entries does not matter, but the case of "size" does, and reading ends at
    // an empty entry. A size of 0 counts as no font, while "10pt" is accepted.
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
    // Nothing was stored under the list font's name, so this read has to fail.
    EXPECT_FALSE(ReadFontPreference(kListFontPreference, font));
}

TEST_F(FontPreferenceStore, APlainStringWithNulSeparatorsIsReadToo) {
    // The length must be given, or the string would end at the first NUL: 12 characters, the NUL
    // and 6 more make 19.
    Store(Value::String(std::string("font=Courier\0size=9", 19)));
    LogFont font;
    ASSERT_TRUE(ReadFontPreference(kPreviewFontPreference, font));
    EXPECT_EQ(font.faceName, u"Courier");
}

} // namespace
