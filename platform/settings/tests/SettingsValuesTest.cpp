// Settings values: every type survives the file, "missing" differs from
// "empty", names fold case, keys enumerate and delete like registry keys.
#include "VlFiles.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

using namespace vl::settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    std::shared_ptr<Store> Fresh() { return std::make_shared<Store>(m_dir / "user.settings"); }
    vltest::TempDir m_dir;
};

struct ValueCase {
    const char *label;
    Value value;
};

std::vector<uint8_t> AllBytes() {
    std::vector<uint8_t> b;
    for (int i = 0; i < 256; ++i)
        b.push_back(static_cast<uint8_t>(i));
    return b;
}

TEST_F(SettingsTest, EveryValueSurvivesTheFile) {
    const ValueCase cases[] = {
        {"plain", Value::String("12")},
        {"empty string", Value::String("")},
        {"escapes", Value::String("quote\" back\\slash\nnew\rret\ttab\x01\x7F end")},
        {"non-latin", Value::String("\xD0\x9F\xD1\x80\xD0\xB8 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80")},
        {"brackets", Value::String("[not a key]\n[Software]")},
        {"zero", Value::Number(0)},
        {"max", Value::Number(0xFFFFFFFFu)},
        {"empty binary", Value::Binary({})},
        {"all bytes", Value::Binary(AllBytes())},
        {"empty list", Value::MultiString({})},
        {"list", Value::MultiString({"a", "", "b,c", "\"q\"", "\xC3\xA9"})},
        {"one empty item", Value::MultiString({""})},
    };
    {
        auto store = Fresh();
        for (const ValueCase &c : cases)
            ASSERT_EQ(store->SetValue("Software\\Test", c.label, c.value), kOk) << c.label;
        ASSERT_EQ(store->SetValue("Software\\Test", "", Value::String("default")), kOk);
    }
    auto reopened = Fresh();
    for (const ValueCase &c : cases) {
        Value got;
        ASSERT_EQ(reopened->GetValue("Software\\Test", c.label, got), kOk) << c.label;
        EXPECT_TRUE(got == c.value) << c.label;
    }
    Value def;
    ASSERT_EQ(reopened->GetValue("Software\\Test", "", def), kOk);
    EXPECT_EQ(def.text, "default");
    EXPECT_EQ(reopened->LastLoadError(), "");
}

TEST_F(SettingsTest, MissingIsNotEmpty) {
    auto store = Fresh();
    Key key;
    EXPECT_EQ(Key::Open(store, "Software\\Nothing", key), kNotFound);
    EXPECT_FALSE(key.IsValid());
    ASSERT_EQ(Key::Create(store, "Software\\Empty", key), kOk);

    // An empty key exists, survives a reload, and has no values.
    Key again;
    EXPECT_EQ(Key::Open(Fresh(), "Software\\Empty", again), kOk);
    std::vector<std::string> names{"x"};
    EXPECT_EQ(again.EnumValues(names), kOk);
    EXPECT_TRUE(names.empty());

    std::string text = "default";
    EXPECT_EQ(key.GetString("Name", text), kNotFound);
    EXPECT_EQ(text, "default"); // untouched when missing
    ASSERT_EQ(key.SetString("Name", ""), kOk);
    EXPECT_EQ(key.GetString("Name", text), kOk);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(key.HasValue("Name"));

    std::vector<std::string> list{"x"};
    EXPECT_EQ(key.GetMultiString("List", list), kNotFound);
    ASSERT_EQ(key.SetMultiString("List", {}), kOk);
    EXPECT_EQ(key.GetMultiString("List", list), kOk);
    EXPECT_TRUE(list.empty());

    EXPECT_EQ(key.DeleteValue("Name"), kOk);
    EXPECT_EQ(key.DeleteValue("Name"), kNotFound);
    EXPECT_FALSE(key.HasValue("Name"));
}

TEST_F(SettingsTest, TypedReadsRefuseOtherTypes) {
    Key key;
    ASSERT_EQ(Key::Create(Fresh(), "K", key), kOk);
    ASSERT_EQ(key.SetNumber("N", 7), kOk);
    std::string text;
    std::vector<uint8_t> bytes;
    uint32_t n = 0;
    EXPECT_EQ(key.GetString("N", text), kBadData);
    EXPECT_EQ(key.GetBinary("N", bytes), kBadData);
    EXPECT_EQ(key.GetNumber("N", n), kOk);
    EXPECT_EQ(n, 7u);
    // Replacing a value may change its type.
    ASSERT_EQ(key.SetString("N", u"\u00E9t\u00E9"), kOk);
    std::u16string wide;
    EXPECT_EQ(key.GetString("N", wide), kOk);
    EXPECT_EQ(wide, u"\u00E9t\u00E9");
    EXPECT_EQ(key.GetNumber("N", n), kBadData);
}

TEST_F(SettingsTest, NamesFoldCaseAndKeepIt) {
    auto store = Fresh();
    Key key;
    ASSERT_EQ(Key::Create(store, "Software\\Orvid Kestrelwood\\Vellicor 12.0\\General", key), kOk);
    ASSERT_EQ(key.SetNumber("View Status Bar", 1), kOk);
    ASSERT_EQ(key.SetNumber("VIEW STATUS BAR", 0), kOk); // the same value
    Key other;
    ASSERT_EQ(Key::Open(store, "\\software\\\\ORVID KESTRELWOOD\\vellicor 12.0\\general\\", other), kOk);
    uint32_t n = 9;
    EXPECT_EQ(other.GetNumber("view status bar", n), kOk);
    EXPECT_EQ(n, 0u);
    std::vector<std::string> names;
    ASSERT_EQ(other.EnumValues(names), kOk);
    EXPECT_EQ(names, std::vector<std::string>{"View Status Bar"});
    ASSERT_EQ(store->EnumSubKeys("software", names), kOk);
    EXPECT_EQ(names, std::vector<std::string>{"Orvid Kestrelwood"});
}

TEST_F(SettingsTest, SubkeysEnumerateAndDelete) {
    auto store = Fresh();
    Key top;
    ASSERT_EQ(Key::Create(store, "Top", top), kOk);
    Key child;
    for (const char *name : {"beta", "Alpha", "gamma"})
        ASSERT_EQ(top.CreateSubKey(name, child), kOk);
    ASSERT_EQ(top.CreateSubKey("beta\\deep", child), kOk);
    ASSERT_EQ(child.SetString("v", "x"), kOk);

    std::vector<std::string> names;
    ASSERT_EQ(top.EnumSubKeys(names), kOk);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));

    EXPECT_EQ(top.DeleteSubKey("beta", false), kAccessDenied); // has a subkey
    EXPECT_EQ(top.DeleteSubKey("gamma", false), kOk);
    EXPECT_EQ(top.DeleteSubKey("beta", true), kOk);
    EXPECT_EQ(top.DeleteSubKey("beta", true), kNotFound);
    // A handle on a deleted key answers "missing".
    std::string text;
    EXPECT_EQ(child.GetString("v", text), kNotFound);
    EXPECT_EQ(child.EnumValues(names), kNotFound);

    Key reread;
    ASSERT_EQ(Key::Open(Fresh(), "Top", reread), kOk);
    ASSERT_EQ(reread.EnumSubKeys(names), kOk);
    EXPECT_EQ(names, std::vector<std::string>{"Alpha"});
    EXPECT_EQ(store->DeleteKey("", true), kAccessDenied); // never the root
}

TEST_F(SettingsTest, BadUseGetsClearCodes) {
    Key none;
    std::string text;
    EXPECT_EQ(none.GetString("x", text), kInvalidHandle);
    EXPECT_EQ(none.SetString("x", "y"), kInvalidHandle);
    auto store = Fresh();
    Key key;
    EXPECT_EQ(Key::Create(store, std::string("Bad\nName"), key), kBadData);
    EXPECT_EQ(Key::Create(nullptr, "x", key), kInvalidHandle);

    auto readOnly = std::make_shared<Store>(m_dir / "ro.settings", true);
    EXPECT_EQ(readOnly->SetValue("K", "v", Value::Number(1)), kAccessDenied);
    EXPECT_FALSE(vl::os::PathExists(m_dir / "ro.settings"));
}

TEST_F(SettingsTest, RootsFollowTheConfigOverride) {
    vltest::ScopedEnv env("VELLICOR_CONFIG_DIR", (m_dir / "cfg").c_str());
    vltest::ScopedEnv machine("VELLICOR_MACHINE_CONFIG_DIR", (m_dir / "machine").c_str());
    Store::ResetRoots();
    Key key;
    ASSERT_EQ(Key::Create(Root::CurrentUser, "Software\\X", key), kOk);
    ASSERT_EQ(key.SetNumber("n", 5), kOk);
    // A run writes only the user's files; the machine file is the installer's.
    EXPECT_EQ(Key::Create(Root::LocalMachine, "Software\\X", key), kAccessDenied);
    EXPECT_FALSE(vl::os::PathExists(m_dir / "machine/machine.settings"));
    ASSERT_EQ(Key::Create(Store::ForMachineInstall(), "Software\\X", key), kOk);
    ASSERT_EQ(key.SetNumber("n", 6), kOk);
    EXPECT_TRUE(vl::os::IsRegularFile(m_dir / "cfg/user.settings"));
    EXPECT_TRUE(vl::os::IsRegularFile(m_dir / "machine/machine.settings"));
    uint32_t machineN = 0;
    ASSERT_EQ(Key::Open(Root::LocalMachine, "Software\\X", key), kOk);
    EXPECT_EQ(key.GetNumber("n", machineN), kOk);
    EXPECT_EQ(machineN, 6u);
    EXPECT_EQ(key.SetNumber("n", 7), kAccessDenied);
    EXPECT_EQ(Store::ForRoot(Root::CurrentUser), Store::ForRoot(Root::CurrentUser));
    uint32_t n = 0;
    ASSERT_EQ(Key::Open(Root::CurrentUser, "Software\\X", key), kOk);
    EXPECT_EQ(key.GetNumber("n", n), kOk);
    EXPECT_EQ(n, 5u);
    Store::ResetRoots();
}

// A copy of this code in a library loaded by file name is never told to forget its stores:
// moving the folders must be enough for it to read the new files.
TEST_F(SettingsTest, RootsFollowAMovedOverrideWithoutReset) {
    vltest::ScopedEnv env("VELLICOR_CONFIG_DIR", (m_dir / "first").c_str());
    Store::ResetRoots();
    Key key;
    ASSERT_EQ(Key::Create(Root::CurrentUser, "Software\\X", key), kOk);
    ASSERT_EQ(key.SetNumber("n", 1), kOk);
    {
        vltest::ScopedEnv moved("VELLICOR_CONFIG_DIR", (m_dir / "second").c_str());
        EXPECT_EQ(Store::ForRoot(Root::CurrentUser)->FilePath(), m_dir / "second/user.settings");
        EXPECT_EQ(Key::Open(Root::CurrentUser, "Software\\X", key), kNotFound);
    }
    uint32_t n = 0;
    ASSERT_EQ(Key::Open(Root::CurrentUser, "Software\\X", key), kOk);
    EXPECT_EQ(key.GetNumber("n", n), kOk);
    EXPECT_EQ(n, 1u);
    Store::ResetRoots();
}

} // namespace
