// The add-in's keyboard shortcuts as Writer keeps them: key names, the bindings of the
// built-in ribbon with the default keys, and the configuration file the extension ships.
#include "WriterShortcuts.h"
#include "WriterMenu.h"

#include <gtest/gtest.h>

#include <map>

namespace penroost {
namespace {

TEST(WriterShortcuts, KeyNamesFollowWritersForm) {
    struct Case {
        uint16_t key, modifiers;
        const char *name;
    } cases[] = {
        {'7', kWordAlt, "7_MOD2"},
        {'F', kWordControl | kWordShift, "F_SHIFT_MOD1"},
        {0x74, 0, "F5"}, // a function key needs no modifier
        {0x7F, kWordAlt, "F16_MOD2"},
        {0x25, kWordControl | kWordAlt, "LEFT_MOD1_MOD2"},
        {'A', 0, ""},         // a plain letter is typing, not a shortcut
        {0, kWordAlt, ""},    // no key
        {0xBA, kWordAlt, ""}, // a key Writer has no name for here
    };
    for (const Case &c : cases)
        EXPECT_EQ(WriterKeyName(c.key, c.modifiers), c.name) << c.key << " " << c.modifiers;
}

TEST(WriterShortcuts, TheDefaultKeysRunThisProductsMenuCommands) {
    RibbonDefinition ribbon;
    std::string error;
    ASSERT_TRUE(ParseRibbon(BuiltinRibbonXml(), ribbon, error)) << error;
    std::map<std::string, std::string> byKey;
    for (const WriterShortcut &s : WriterDefaultShortcuts(ribbon, 2)) {
        EXPECT_NE(RibbonControlOfUrl(ribbon, s.url), nullptr) << s.url;
        EXPECT_TRUE(byKey.emplace(s.keyName, s.command).second) << s.keyName << " bound twice";
    }
    EXPECT_EQ(byKey["7_MOD2"], "VLFindCitations");
    EXPECT_EQ(byKey["1_MOD2"], "VLGotoVellicor");
    EXPECT_EQ(byKey["9_MOD2"], "VLPreferences");
    EXPECT_EQ(byKey["0_MOD2"], "VLInsertNote");

    // A key moved in the preferences moves in the plan; a removed one leaves it.
    auto plan = WriterShortcutPlan(ribbon, 2, [](const std::string &setting) {
        if (setting == "QVFindCitations")
            return HotKey{'K', kWordControl | kWordShift, 0};
        return HotKey{};
    });
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].keyName, "K_SHIFT_MOD1");
    EXPECT_EQ(plan[0].url, "vnd.vellicor.penroost:VLFindCitations");
}

TEST(WriterShortcuts, TheShippedFileBindsEachKeyInTheTextModule) {
    const std::string xcu =
        WriterAcceleratorsXcu({{"7_MOD2", "VLFindCitations", "vnd.vellicor.penroost:VLFindCitations", {}}});
    EXPECT_NE(xcu.find("oor:name=\"Accelerators\""), std::string::npos);
    EXPECT_NE(xcu.find("<node oor:name=\"com.sun.star.text.TextDocument\">"), std::string::npos);
    EXPECT_NE(xcu.find("<node oor:name=\"7_MOD2\" oor:op=\"replace\">"), std::string::npos);
    EXPECT_NE(xcu.find("<value xml:lang=\"en-US\">vnd.vellicor.penroost:VLFindCitations</value>"),
              std::string::npos);
}

} // namespace
} // namespace penroost
