/*
 * Checks the add-in's named keys: hot key text and its defaults, the limits and derived defaults
 * of single preferences, the listing of the keys, and what happens when a write fails. Tests plant
 * raw values with Store, read them through the preference objects and look at the branch again
 * with Stored. Order matters in many of them, since an object that has cached a value no longer
 * notices what is planted later. The last test swaps the protection key file, which is not part of
 * the fixture's state.
 */
#include "PreferenceKeys.h"
#include "AddinBranchTest.h"
#include "CPProtect.h"
#include "KeyCommandPrefs.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

using namespace penroost;
using vl::settings::Key;
using vl::settings::Value;

namespace {

using PreferenceKeysTest = test::AddinBranchTest;

// The key code is padded to two digits and the modifiers to four, so 5 with 256 becomes "05 0256 0
// 0". Parsing is looser: a missing field counts as 0, as in "55", and a text that does not begin
// with a number gives the empty hot key.
TEST_F(PreferenceKeysTest, HotKeyTextRoundTrips) {
    EXPECT_EQ(FormatHotKeyText(49, 1024), "49 1024 0 0");
    EXPECT_EQ(FormatHotKeyText(0, 0), "00 0000 0 0");
    EXPECT_EQ(FormatHotKeyText(5, 256), "05 0256 0 0");
    struct Case {
        const char *text;
        HotKey expected;
    } cases[] = {
        {"49 1024 0 0", {49, 1024, 0}}, {"55", {55, 0, 0}}, {"", {0, 0, 0}}, {"x 12", {0, 0, 0}},
        {"116 0", {116, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseHotKeyText(c.text), c.expected) << c.text;
}

// Entry counts the whole table, figure entries included, while GetHotKey counts commands alone, so
// the same number can mean different keys in the two.
TEST_F(PreferenceKeysTest, KeyCommandsOfAFreshProfileAreTheirDefaults) {
    KeyCommandPrefs keys;
    EXPECT_EQ(keys.Entry(1).GetValue(), (HotKey{55, kWordAlt, 0})); // QVFindCitations Alt+7
    EXPECT_EQ(keys.Entry(0).GetValue(), keys.Entry(3).GetValue());  // both Alt+1
    EXPECT_EQ(keys.Entry(5).GetValue(), HotKey{});                  // no figure hot key
    // The command index skips the figure entries: 5 is "QVEditCitations" (Alt+6).
    EXPECT_EQ(keys.GetHotKey(5), (HotKey{54, kWordAlt, 0}));
    EXPECT_EQ(keys.GetHotKey(12), HotKey{}); // "QVHelp": none
    EXPECT_EQ(keys.GetHotKey(13), HotKey{});
    // A negative index gives the empty hot key instead of failing.
    EXPECT_EQ(keys.GetHotKey(-1), HotKey{});
    Value v;
    EXPECT_FALSE(Stored(kKeyCommandsSection, "QVFindCitations", v));
}

// Covers a stored text winning over the default, the exact text of a changed key, and the skipped
// write when nothing has changed.
TEST_F(PreferenceKeysTest, KeyCommandReadsStoredTextAndWritesOnlyChanges) {
    Store(kKeyCommandsSection, "QVEditCitations", Value::String("49 1024 0 0"));
    KeyCommandPrefs keys;
    EXPECT_EQ(keys.Entry(7).GetValue(), (HotKey{49, 1024, 0}));

    // Ctrl+Shift+F moved onto another command.
    ASSERT_TRUE(keys.Entry(1).SetValue(PackHotKey('F', kWordControl | kWordShift), 3));
    Value v;
    ASSERT_TRUE(Stored(kKeyCommandsSection, "QVFindCitations", v));
    // 'F' is 70, and Control with Shift makes 768, padded to 0768. The extra value 3 passed above
    // has no place in the text.
    EXPECT_EQ(v, Value::String("70 0768 0 0"));
    EXPECT_EQ(keys.Entry(1).GetValue(), (HotKey{'F', 768, 3}));
    EXPECT_EQ(KeyCommandPrefs().Entry(1).GetValue(), (HotKey{'F', 768, 0})); // extra is not stored

    // The same key again writes nothing.
    Store(kKeyCommandsSection, "QVFindCitations", Value::String("marker"));
    // The planted marker would be overwritten by any write. This call passes no extra value,
    // though the cached hot key has 3, and still nothing is written.
    ASSERT_TRUE(keys.Entry(1).SetValue(PackHotKey('F', 768)));
    ASSERT_TRUE(Stored(kKeyCommandsSection, "QVFindCitations", v));
    EXPECT_EQ(v, Value::String("marker"));
}

// A zero hot key also stands for not read yet, so it is never kept as a cached answer.
TEST_F(PreferenceKeysTest, StoredZeroHotKeyIsReadAgainAtEveryUse) {
    Store(kKeyCommandsSection, "QVInsertNote", Value::String("0 0 0 0"));
    // The default is Alt+0, so the empty hot key read next shows that a stored zero wins over the
    // default.
    KeyCommandPref pref(kKeyCommandsSection, "QVInsertNote", PackHotKey(48, kWordAlt));
    EXPECT_EQ(pref.GetValue(), HotKey{});
    Store(kKeyCommandsSection, "QVInsertNote", Value::String("50 1024 0 0"));
    EXPECT_EQ(pref.GetValue(), (HotKey{50, 1024, 0}));
}

// The range is 1 to 3600, and an out-of-range number is corrected in the store as well as in the
// answer. Stored -5 is 4294967291 as unsigned; it is judged as signed and so becomes 1, not 3600.
TEST_F(PreferenceKeysTest, ScanIntervalIsClampedAndRewritten) {
    struct Case {
        uint32_t stored;
        int32_t expected;
    } cases[] = {{0, 1}, {5000, 3600}, {30, 30}, {static_cast<uint32_t>(-5), 1}};
    for (const Case &c : cases) {
        Store("Addin\\Preferences", "ScanInterval", Value::Number(c.stored));
        // Built anew after each Store, so that no interval cached in an earlier round can answer.
        AddinPreferences prefs;
        EXPECT_EQ(prefs.ScanInterval.GetValue(), c.expected) << c.stored;
        Value v;
        ASSERT_TRUE(Stored("Addin\\Preferences", "ScanInterval", v));
        EXPECT_EQ(v, Value::Number(static_cast<uint32_t>(c.expected))) << c.stored;
    }
}

// This default is worked out from other stored values: 0 with no library lists, 1 once one of them
// names something.
TEST_F(PreferenceKeysTest, OpenLibsAtStartupFollowsTheLibraryLists) {
    EXPECT_EQ(GlobalPreferences().OpenLibsAtStarup.GetDefault(), 0);
    Store("Preferences", "FileList(003)", Value::MultiString({"/home/a/refs.qvl"}));
    EXPECT_EQ(GlobalPreferences().OpenLibsAtStarup.GetDefault(), 1);
    // Blanks the first list, so the last 1 has to come from DefaultLibraries alone.
    Store("Preferences", "FileList(003)", Value::MultiString({""}));
    Store("Preferences", "DefaultLibraries", Value::MultiString({"x"}));
    EXPECT_EQ(GlobalPreferences().OpenLibsAtStarup.GetDefault(), 1);
}

TEST_F(PreferenceKeysTest, ListingNamesEveryKeyOnceAndWritesNothing) {
    const std::vector<PreferenceKeyInfo> keys = DescribePreferenceKeys();
    std::set<std::string> names;
    for (const PreferenceKeyInfo &k : keys) {
        // Section and name are joined because a bare name need not be unique; insert reports false
        // for a pair already seen.
        EXPECT_TRUE(names.insert(k.section + "\\" + k.name).second) << k.name;
        EXPECT_FALSE(k.stored) << k.name;
    }
    // 4 "Penroost", 8 "Addin\Preferences", 20 key commands, 2 web services, 26 "Preferences".
    EXPECT_EQ(names.size(), 60u);
    // Not even an empty settings file may appear from listing the keys.
    EXPECT_FALSE(std::ifstream(dir.path() + "/user.settings").good());

    auto find = [&](const std::string &key) {
        for (const PreferenceKeyInfo &k : keys)
            if (k.section + "\\" + k.name == key)
                return k;
        // A missing key fails the test by name and returns an empty record, so the remaining
        // checks still run.
        ADD_FAILURE() << key;
        return PreferenceKeyInfo{};
    };
    EXPECT_EQ(find("Addin\\KeyCommands\\QVFindCitations").storedForm, "REG_SZ \"55 1024 0 0\"");
    EXPECT_EQ(find("Addin\\KeyCommands\\QVFindCitations").defaultText, "Alt+7");
    EXPECT_EQ(find("Addin\\Preferences\\ScanInterval").storedForm, "REG_DWORD 30");
    EXPECT_EQ(find("Penroost\\ShowPnrtPromoGroup").storedForm, "REG_SZ \"T\"");
    EXPECT_EQ(find("Preferences\\PrefsString(038)").storedForm, "REG_MULTI_SZ \"T\"");
    EXPECT_EQ(find("Preferences\\PrefsString(004)").storedForm, "REG_MULTI_SZ \"}\"");
    EXPECT_NE(find("Preferences\\FiltersFolder").defaultText.find("/Quiverly/Filters"), std::string::npos);

    Store("Addin\\Preferences", "ScanInterval", Value::Number(60));
    // The listing is a snapshot, so it is taken again after the Store. The fixed index 10 moves if
    // a key is added ahead of ScanInterval.
    const PreferenceKeyInfo now = DescribePreferenceKeys()[10];
    EXPECT_EQ(now.name, "ScanInterval");
    EXPECT_TRUE(now.stored);
    EXPECT_EQ(now.storedText, "REG_DWORD 60");
}

// A failed write must return false and leave the object answering with its old value, not with the
// one that never reached the store.
TEST_F(PreferenceKeysTest, FailedWriteLeavesTheCacheAndIsReported) {
    Common::CPrefString text("Preferences", "PrefsString(033)", u"NOTE:");
    Common::CPrefInt number("Penroost", "Active Application", 0);
    CProfileBool flag("Penroost", "ShowPnrtPromoGroup", true);
    KeyCommandPref key(kKeyCommandsSection, "QVHelp", 0);
    // These reads happen while the folder is still usable, so the objects hold their values before
    // it changes.
    EXPECT_EQ(text.GetValue(), u"NOTE:");
    EXPECT_EQ(number.GetValue(), 0);
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(key.GetValue(), HotKey{});

    // The settings folder cannot be made: a file stands where its parent should be.
    const std::string blocker = dir.path() + "/file";
    std::ofstream(blocker) << "x";
    UseConfigDir(blocker + "/config");
    // The new values differ from the current ones on purpose, since setting an equal value
    // succeeds without touching the store.
    EXPECT_FALSE(text.SetValue(u"N:"));
    EXPECT_FALSE(number.SetValue(2));
    EXPECT_FALSE(flag.SetValue(false));
    EXPECT_FALSE(key.SetValue(PackHotKey(49, kWordAlt)));
    EXPECT_EQ(text.GetValue(), u"NOTE:");
    EXPECT_EQ(number.GetValue(), 0);
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(key.GetValue(), HotKey{});
    EXPECT_FALSE(SetActiveApplication(kThisProduct));
}

} // namespace

namespace {

// The stored bytes stay the same throughout; just the key file changes between the two reads, so
// the second result depends on the key alone.
TEST_F(PreferenceKeysTest, PasswordNeedsThisUsersKey) {
    Kestrelwood::CP::SetProtectionKeyFile(dir.path() + "/mine.key");
    Common::CEncryptedPrefString pw("Plugins\\WebServices", "User Password", u"");
    ASSERT_TRUE(pw.SetValue(u"s3cret-word"));
    EXPECT_EQ(Common::CEncryptedPrefString("Plugins\\WebServices", "User Password", u"").GetValue(),
              u"s3cret-word");
    // Another user's key (or a copied profile) does not open it: there is no built-in key.
    Kestrelwood::CP::SetProtectionKeyFile(dir.path() + "/theirs.key");
    EXPECT_EQ(Common::CEncryptedPrefString("Plugins\\WebServices", "User Password", u"none").GetValue(),
              u"none");
    // TearDown does not touch the key file path, so the test replaces it itself; otherwise later
    // tests in the process would go on with this one's path.
    Kestrelwood::CP::SetProtectionKeyFile("");
}

} // namespace
