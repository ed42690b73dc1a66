/*
 * Sets preference objects and the free profile functions to work on a settings folder made for the
 * running test, then compares their answers with the raw values in the add-in's branch. Store
 * plants a value behind an object's back and Stored looks at the branch without creating anything,
 * so a test can tell a cached answer from a fresh read and a default from a stored value. Several
 * tests build a second object for the same name, because the first one may answer from its cache.
 * The later tests cover deletion and the active application, which can change through the setter,
 * a scope or another store.
 */
#include "AddinPrefs.h"
#include "AddinBranchTest.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace penroost;
using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;

namespace {

// Each test gets a settings folder of its own.
using AddinPrefsTest = test::AddinBranchTest;

// The stored string is looked up after the four reads, since a getter that saved its default would
// pass the value checks and show up only in the branch.
TEST_F(AddinPrefsTest, DefaultsWhenNothingIsStoredAndNothingIsWrittenByReading) {
    Common::CPrefString s("Preferences", "PrefsString(004)", u"}");
    Common::CPrefInt i("Penroost", "Active Application", 0);
    Common::CPrefBool b("Preferences", "PrefsString(038)", true);
    CProfileInt interval("Addin\\Preferences", "ScanInterval", 30);
    EXPECT_EQ(s.GetValue(), u"}");
    EXPECT_EQ(i.GetValue(), 0);
    EXPECT_TRUE(b.GetValue());
    EXPECT_EQ(interval.GetValue(), 30);
    Value v;
    EXPECT_FALSE(Stored("Preferences", "PrefsString(004)", v));
}

// Pins the stored type for each class, which other readers of the branch depend on. The Common
// string and bool and CProfileWString store a one-item multi-string, CProfileBool and
// CProfileString a plain string, and CProfileInt a number.
TEST_F(AddinPrefsTest, StoredFormsOfEachClass) {
    Common::CPrefString s("Preferences", "PrefsString(003)", u"{");
    Common::CPrefBool b("Preferences", "PrefsString(038)", true);
    CProfileBool pb("Penroost", "ShowPnrtPromoGroup", true);
    CProfileWString pw("Penroost", "DefaultLayout", u"");
    CProfileString ps("Prefs", "Left Delimiter", "{");
    CProfileInt pi("Addin\\Preferences", "ScanInterval", 30);
    EXPECT_TRUE(s.SetValue(u"\u00ab"));
    EXPECT_TRUE(b.SetValue(false));
    EXPECT_TRUE(pb.SetValue(false));
    EXPECT_TRUE(pw.SetValue(u"layout"));
    EXPECT_TRUE(ps.SetValue("["));
    EXPECT_TRUE(pi.SetValue(60));

    Value v;
    ASSERT_TRUE(Stored("Preferences", "PrefsString(003)", v));
    // U+00AB goes in as one UTF-16 unit and is stored as UTF-8, which takes the two bytes C2 AB.
    EXPECT_EQ(v, Value::MultiString({"\xc2\xab"}));
    ASSERT_TRUE(Stored("Preferences", "PrefsString(038)", v));
    EXPECT_EQ(v, Value::MultiString({"F"}));
    ASSERT_TRUE(Stored("Penroost", "ShowPnrtPromoGroup", v));
    EXPECT_EQ(v, Value::String("F"));
    ASSERT_TRUE(Stored("Penroost", "DefaultLayout", v));
    EXPECT_EQ(v, Value::MultiString({"layout"}));
    ASSERT_TRUE(Stored("Prefs", "Left Delimiter", v));
    EXPECT_EQ(v, Value::String("["));
    ASSERT_TRUE(Stored("Addin\\Preferences", "ScanInterval", v));
    EXPECT_EQ(v, Value::Number(60));

    // A fresh object reads back what the first wrote.
    EXPECT_EQ(Common::CPrefString("Preferences", "PrefsString(003)", u"{").GetValue(), u"\u00ab");
    // The default passed is the opposite of what was written, so false can only have come from the
    // store.
    EXPECT_FALSE(CProfileBool("Penroost", "ShowPnrtPromoGroup", true).GetValue());
    EXPECT_EQ(CProfileInt("Addin\\Preferences", "ScanInterval", 30).GetValue(), 60);
}

// Only a capital T counts as true. The default is true in the loop and false after it, so neither
// result can be the default slipping through.
TEST_F(AddinPrefsTest, BoolTextOtherThanTReadsFalse) {
    for (const char *text : {"true", "1", "t", ""}) {
        Store("Preferences", "Flag", Value::MultiString({text}));
        EXPECT_FALSE(Common::CPrefBool("Preferences", "Flag", true).GetValue()) << text;
    }
    Store("Preferences", "Flag", Value::MultiString({"T"}));
    EXPECT_TRUE(Common::CPrefBool("Preferences", "Flag", false).GetValue());
}

// An empty string and -1 double as the marks of a value not read yet, so an object holding one of
// them goes back to the store at its next use.
TEST_F(AddinPrefsTest, EmptyStringAndMinusOneAreReadAgainAtEveryUse) {
    Store("Preferences", "Text", Value::MultiString({""}));
    // The store keeps unsigned numbers, so -1 is stored as 4294967295 and must come back as -1
    // through the signed getter.
    Store("Penroost", "Number", Value::Number(static_cast<uint32_t>(-1)));
    Common::CPrefString s("Preferences", "Text", u"default");
    Common::CPrefInt i("Penroost", "Number", 5);
    EXPECT_EQ(s.GetValue(), u"");
    EXPECT_EQ(i.GetValue(), -1);
    // Another writer changes both: the objects see it, since neither counted as read.
    Store("Preferences", "Text", Value::MultiString({"now"}));
    Store("Penroost", "Number", Value::Number(7));
    EXPECT_EQ(s.GetValue(), u"now");
    EXPECT_EQ(i.GetValue(), 7);
    // A value once read stays cached.
    Store("Penroost", "Number", Value::Number(8));
    // The store holds 8 by now, but 7 is an ordinary value and was cached by the read before.
    EXPECT_EQ(i.GetValue(), 7);
}

// Shows which stored types give text and where that text ends. The plain string is built with an
// explicit length of 5, because the literal alone would stop at its NUL and leave nothing to cut.
TEST_F(AddinPrefsTest, RawStringReadsAnyKindAndRejectsOddBinary) {
    struct Case {
        const char *what;
        Value stored;
        std::u16string expected;
    } cases[] = {
        {"plain string cut at NUL", Value::String(std::string("ab\0cd", 5)), u"ab"},
        {"first of a multi-string", Value::MultiString({"one", "two"}), u"one"},
        {"UTF-16LE binary", Value::Binary({'h', 0, 'i', 0, 0, 0}), u"hi"},
        {"odd binary is not text", Value::Binary({'h', 0, 'i'}), u"dflt"},
        {"a number is not text", Value::Number(4), u"dflt"},
    };
    // The rounds reuse one name, so each Store replaces a value of another type. The good binary
    // has six bytes, two letters and a closing zero unit; the odd one has three, which cannot be
    // split into 16-bit units, so the default is returned.
    for (const Case &c : cases) {
        Store("Penroost", "Raw", c.stored);
        EXPECT_EQ(ReadProfileStringRaw("Penroost", "Raw", u"dflt"), c.expected) << c.what;
    }
}

// Setting a value equal to the current one reports success without a write, even when the current
// one is just the default. A choice that matches the default therefore leaves no trace in the
// branch.
TEST_F(AddinPrefsTest, SettingTheCurrentValueWritesNothing) {
    Common::CPrefString s("Preferences", "PrefsString(033)", u"NOTE:");
    EXPECT_TRUE(s.SetValue(u"NOTE:"));
    Value v;
    EXPECT_FALSE(Stored("Preferences", "PrefsString(033)", v));
    CProfileInt pi("Addin\\Preferences", "ResetFigurePositions", 0);
    EXPECT_TRUE(pi.SetValue(0));
    EXPECT_FALSE(Stored("Addin\\Preferences", "ResetFigurePositions", v));
}

// Follows an enciphered value from the setter through the raw bytes and back through a second
// object, then replaces the bytes with ones that cannot be deciphered.
TEST_F(AddinPrefsTest, EncipheredStringNeverStoresTheClearText) {
    Common::CEncryptedPrefString pw("Plugins\\WebServices", "User Password", u"");
    ASSERT_TRUE(pw.SetValue(u"s3cret-word"));
    Value v;
    ASSERT_TRUE(Stored("Plugins\\WebServices", "User Password", v));
    EXPECT_EQ(v.type, vl::settings::ValueType::Binary);
    // The bytes are copied into a string so that find can search them whole, zero bytes included.
    const std::string raw(v.bytes.begin(), v.bytes.end());
    EXPECT_EQ(raw.find("s3cret"), std::string::npos);
    EXPECT_EQ(Common::CEncryptedPrefString("Plugins\\WebServices", "User Password", u"").GetValue(),
              u"s3cret-word");
    // Damaged bytes read as the default.
    Store("Plugins\\WebServices", "User Password", Value::Binary({1, 2, 3, 4}));
    // This default differs from the empty one used above, so the result shows that the fallback
    // was taken.
    EXPECT_EQ(Common::CEncryptedPrefString("Plugins\\WebServices", "User Password", u"none").GetValue(),
              u"none");
}

// One function has three effects: a text pointer writes the value, a null pointer deletes it, and
// a null pointer with an empty name deletes the section.
TEST_F(AddinPrefsTest, MultiStringWriterDeletesValueOrSection) {
    const std::u16string text = u"x";
    ASSERT_TRUE(WriteProfileMultiString("Penroost\\Recent Searches", "Search1", &text));
    Value v;
    ASSERT_TRUE(Stored("Penroost\\Recent Searches", "Search1", v));
    ASSERT_TRUE(WriteProfileMultiString("Penroost\\Recent Searches", "Search1", nullptr));
    EXPECT_FALSE(Stored("Penroost\\Recent Searches", "Search1", v));
    // Puts a value back first, so the next call has to remove a section that is not empty.
    ASSERT_TRUE(WriteProfileMultiString("Penroost\\Recent Searches", "Search2", &text));
    ASSERT_TRUE(WriteProfileMultiString("Penroost\\Recent Searches", "", nullptr));
    Key gone;
    // Opens the key itself, because Stored would also return false if just the value were missing.
    EXPECT_EQ(Key::Open(Root::CurrentUser, AddinBranch() + "\\Penroost\\Recent Searches", gone),
              vl::settings::kNotFound);
    EXPECT_FALSE(WriteProfileMultiString("", "", nullptr)); // never the whole branch
}

// Checks the three sources of the answer: the default when nothing is stored, the stored number,
// and a scoped value that hides the stored one while it lives.
TEST_F(AddinPrefsTest, ActiveApplicationIsReadAfreshAtEachCall) {
    EXPECT_EQ(GetActiveApplication(), kSiblingDesktop);
    EXPECT_FALSE(IsThisProductActive());
    SetActiveApplication(kThisProduct);
    EXPECT_TRUE(IsThisProductActive());
    Store("Penroost", "Active Application", Value::Number(7)); // an unknown value is the sibling's
    // An unknown number is handed back unchanged; it just does not count as this product.
    EXPECT_EQ(GetActiveApplication(), 7);
    EXPECT_FALSE(IsThisProductActive());
    {
        // A scoped value answers without writing the preference; scopes nest.
        ScopedActiveApplication outer(kThisProduct);
        EXPECT_TRUE(IsThisProductActive());
        {
            ScopedActiveApplication inner(kSiblingWeb);
            EXPECT_EQ(GetActiveApplication(), kSiblingWeb);
        }
        // The inner scope has ended, and its end must bring back the outer value, not the stored
        // 7.
        EXPECT_TRUE(IsThisProductActive());
    }
    // With both scopes gone the stored 7 shows again, so neither of them wrote to the branch.
    EXPECT_EQ(GetActiveApplication(), 7);
}

TEST_F(AddinPrefsTest, ActiveApplicationFollowsAnotherProcessesWrites) {
    // Another process's store of the same file: its writes reach this one's next answer,
    // however often the value was asked for in between.
    vl::settings::Store other(vl::settings::Store::DefaultFilePath(Root::CurrentUser));
    // The second store takes a full key path, so the branch that the fixture's helpers add is
    // spelled out here.
    const std::string key = AddinBranch() + "\\Penroost";
    // The sequence returns to an earlier value, so an answer left over from any step fails at the
    // next one.
    for (int32_t value : {kThisProduct, kSiblingWeb, kThisProduct, kSiblingDesktop}) {
        ASSERT_EQ(other.SetValue(key, "Active Application", Value::Number(static_cast<uint32_t>(value))),
                  vl::settings::kOk);
        // Asking three times gives a cache the chance to fill before the next outside write.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(GetActiveApplication(), value);
    }
    // The value deleted: the default again.
    ASSERT_EQ(other.DeleteValue(key, "Active Application"), vl::settings::kOk);
    EXPECT_EQ(GetActiveApplication(), kSiblingDesktop);
}

} // namespace
