// The settings store: names by string id, defaults, missing versus empty, the two error
// codes, window placements and the open-database entries.
#include "CZorlSettings.h"
#include "ShellTestEnv.h"
#include "shell/testsupport/RawSettings.h"
#include "ui_strings.h"

namespace {

class SettingsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
    }
    CZorlSettings settings;
};

TEST_F(SettingsTest, IntegersKeepTheCallersDefaultUntilWritten) {
    int value = 7;
    EXPECT_EQ(settings.GetProfileInt(shellstr::kSecGeneral, shellstr::kValViewStatusBar, value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(settings.WriteProfileInt(shellstr::kSecGeneral, shellstr::kValViewStatusBar, 0), 0);
    EXPECT_EQ(settings.GetProfileInt(shellstr::kSecGeneral, shellstr::kValViewStatusBar, value), 0);
    EXPECT_EQ(value, 0);
}

TEST_F(SettingsTest, StringsLiveUnderTheProductKeyAndSection) {
    EXPECT_EQ(settings.WriteProfileString(shellstr::kSecReferenceList, shellstr::kValRefViewStyle, "Mine.os"),
              0);
    EXPECT_EQ(RawSetting("ReferenceList", "Reference View Output Style Name"), "Mine.os");
    std::string out = "default";
    EXPECT_EQ(settings.GetProfileString(shellstr::kSecReferenceList, shellstr::kValRefViewStyle, out), 0);
    EXPECT_EQ(out, "Mine.os");
}

TEST_F(SettingsTest, MissingStringKeepsTheDefaultButEmptyReplacesItWith13000) {
    std::string missing = "fallback";
    EXPECT_EQ(settings.GetProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, missing), 0);
    EXPECT_EQ(missing, "fallback");

    std::string none;
    EXPECT_EQ(settings.GetProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, none), 13000);

    ASSERT_EQ(settings.WriteProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, ""), 0);
    std::string empty = "fallback";
    EXPECT_EQ(settings.GetProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, empty), 13000);
    EXPECT_EQ(empty, "");
}

TEST_F(SettingsTest, NullTextDeletesTheValue) {
    ASSERT_EQ(settings.WriteProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, "/x"), 0);
    EXPECT_EQ(settings.WriteProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, nullptr), 0);
    std::string out = "kept";
    EXPECT_EQ(settings.GetProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, out), 0);
    EXPECT_EQ(out, "kept");
}

TEST_F(SettingsTest, MissingStringResourceNeverReachesTheSettings) {
    const unsigned kNoSuchId = 64999;
    int value = 3;
    std::string text = "d";
    EXPECT_EQ(settings.GetProfileInt(kNoSuchId, shellstr::kValVersion, value), 13000);
    EXPECT_EQ(settings.GetProfileString(shellstr::kSecGeneral, kNoSuchId, text), 13000);
    EXPECT_EQ(settings.WriteProfileInt(kNoSuchId, shellstr::kValVersion, 1), 13001);
    EXPECT_EQ(settings.WriteProfileString(shellstr::kSecGeneral, kNoSuchId, "x"), 13001);
    CRect r{1, 2, 3, 4};
    EXPECT_EQ(settings.WriteWindowPlacement(kNoSuchId, shellstr::kValWindowInfo, &r, 0), 13001);
    EXPECT_FALSE(vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser)->KeyExists("Software"));
}

TEST_F(SettingsTest, AStoreWithoutItsCompanyKeyFails) {
    CZorlSettings unrooted;
    int value = 0;
    EXPECT_EQ(unrooted.GetProfileInt(shellstr::kSecGeneral, shellstr::kValVersion, value), 13000);
    EXPECT_EQ(unrooted.WriteProfileInt(shellstr::kSecGeneral, shellstr::kValVersion, 1), 13001);
    EXPECT_EQ(unrooted.SetOpenDatabaseEntry(1, "/a", 3), 13001);
}

TEST_F(SettingsTest, WriteFailureIs13001) {
    // A settings file that cannot be replaced: its folder is read-only.
    std::string config = root + "/config";
    ASSERT_EQ(settings.WriteProfileInt(shellstr::kSecGeneral, shellstr::kValVersion, 1), 0);
    ::chmod(config.c_str(), 0500);
    if (::access((config + "/probe").c_str(), F_OK) != 0 && ::geteuid() != 0) {
        vl::settings::Store::ResetRoots();
        EXPECT_EQ(settings.WriteProfileInt(shellstr::kSecGeneral, shellstr::kValVersion, 2), 13001);
    }
    ::chmod(config.c_str(), 0700);
}

struct PlacementCase {
    const char *text;
    CRect rect;
    int flags;
    bool valid;
};

TEST_F(SettingsTest, PlacementTextsParse) {
    const PlacementCase cases[] = {
        {"10,20,300,200,16777216", {10, 20, 310, 220}, 16777216, true},
        {"10,20,300", {10, 20, 310, 20}, 0, true},
        {"-500,0,100,0,0", {-500, 0, -400, 0}, 0, false},
        {" 5, 6,7 ,8,1", {5, 6, 12, 14}, 1, true},
        {"", {0, 0, 0, 0}, 0, true},
    };
    for (const auto &c : cases) {
        CRect r;
        int flags = -1;
        EXPECT_EQ(ParseWindowPlacement(c.text, &r, &flags) != FALSE, c.valid) << c.text;
        EXPECT_EQ(r, c.rect) << c.text;
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

TEST_F(SettingsTest, PlacementRoundTripsAndInvalidReadsAs13000) {
    CRect r{10, 20, 310, 220};
    ASSERT_EQ(settings.WriteWindowPlacement(shellstr::kSecDesktop, shellstr::kValWindowInfo, &r, 16777216),
              0);
    EXPECT_EQ(RawSetting("Desktop", "WindowInfo"), "10,20,300,200,16777216");
    CRect back;
    int flags = 0;
    EXPECT_EQ(settings.GetWindowPlacement(shellstr::kSecDesktop, shellstr::kValWindowInfo, &back, &flags), 0);
    EXPECT_EQ(back, r);
    EXPECT_EQ(flags, 16777216);

    ASSERT_EQ(settings.WriteProfileString(shellstr::kSecDesktop, shellstr::kValWindowInfo, "-500,0,100,0,0"),
              0);
    EXPECT_EQ(settings.GetWindowPlacement(shellstr::kSecDesktop, shellstr::kValWindowInfo, &back, &flags),
              13000);
    EXPECT_EQ(settings.WriteWindowPlacement(shellstr::kSecDesktop, shellstr::kValWindowInfo, nullptr, 0),
              13001);
    std::string text = "x";
    EXPECT_FALSE(FormatWindowPlacement(nullptr, 0, text));
    EXPECT_EQ(text, "");
}

TEST_F(SettingsTest, OpenDatabaseEntriesSplitAtTheLastBlank) {
    ASSERT_EQ(settings.SetOpenDatabaseEntry(1, "/home/a user/My Refs", 1), 0);
    EXPECT_EQ(RawSetting("Desktop", "OpenDB1Path"), "/home/a user/My Refs 1");
    std::string path;
    int kind = 0;
    EXPECT_EQ(settings.GetOpenDatabaseEntry(1, path, kind), 0);
    EXPECT_EQ(path, "/home/a user/My Refs");
    EXPECT_EQ(kind, 1);

    EXPECT_EQ(settings.GetOpenDatabaseEntry(2, path, kind), 13000);
    ASSERT_EQ(settings.WriteProfileString(shellstr::kSecDesktop, shellstr::kValOpenDBPath, nullptr), 0);
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser,
                                        "Software\\Orvid Kestrelwood\\Vellicor 12.0\\Desktop", key),
              0);
    key.SetString("OpenDB3Path", "noblank");
    EXPECT_EQ(settings.GetOpenDatabaseEntry(3, path, kind), 13000);
}

TEST_F(SettingsTest, ClearingRemovesAllSixteenEntries) {
    for (int n : {0, 1, 7, 15})
        ASSERT_EQ(settings.SetOpenDatabaseEntry(n, "/db" + std::to_string(n), 3), 0);
    EXPECT_EQ(settings.ClearOpenDatabaseEntries(), 0);
    std::string path;
    int kind = 0;
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(settings.GetOpenDatabaseEntry(n, path, kind), 13000) << n;
}

TEST_F(SettingsTest, TableRowsGiveTheirDefaults) {
    SetAppSettings(&settings);
    EXPECT_EQ(IsReferenceViewEditable(), 1);
    SetReferenceViewEditable(0);
    EXPECT_EQ(IsReferenceViewEditable(), 0);
    EXPECT_TRUE(GetClipboardStyleName().ends_with("ClipRef.OS"));
    SetClipboardStyleName("/s/Other.os");
    EXPECT_EQ(GetClipboardStyleName(), "/s/Other.os");
    EXPECT_TRUE(GetReferenceViewStyleName().ends_with("Allflds.os"));
    SetAppSettings(nullptr);
}

} // namespace
