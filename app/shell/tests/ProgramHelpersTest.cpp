// The program-wide text and path helpers, and starting a program of the program folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ProgramHelpers.h"

namespace {

TEST(ProgramHelpers, HexDigitsAndCaseBlindLookup) {
    EXPECT_EQ(DwordToHex8(0), "00000000");
    EXPECT_EQ(DwordToHex8(0xA1B2C3D4u), "A1B2C3D4");
    EXPECT_EQ(DwordToHex8(0x1Fu), "0000001F");
    const std::vector<std::string> names{"abc", "Def"};
    EXPECT_EQ(FindStringNoCase("ABC", 3, names), 0);
    EXPECT_EQ(FindStringNoCase("defXYZ", 3, names), 1);
    EXPECT_EQ(FindStringNoCase("abc", 3, {}), -1);
    // Texts longer than any fixed buffer are compared whole.
    const std::string longText(300, 'x');
    EXPECT_EQ(FindStringNoCase(longText, longText.size(), {"y", std::string(300, 'X')}), 1);
    EXPECT_EQ(RectSubtract(CRect{10, 20, 30, 40}, CRect{1, 2, 3, 4}), (CRect{9, 18, 27, 36}));
}

TEST(ProgramHelpers, PathsRelativeToTheProgramFolder) {
    const std::string program = "/opt/vellicor/";
    struct Case {
        const char *path, *stored;
    } cases[] = {
        {"/opt/vellicor/Styles/APA.os", "Styles/APA.os"},
        {"/opt/vellicor/Term Lists.pst", "Term Lists.pst"},
        {"/opt/vellicor2/Styles/APA.os", "/opt/vellicor2/Styles/APA.os"}, // a sibling folder
        {"/home/ann/APA.os", "/home/ann/APA.os"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MakeProgramRelativePath(c.path, program), c.stored) << c.path;
        EXPECT_EQ(ResolveProgramRelativePath(c.stored, program), c.path) << c.stored;
    }
    const CSplitPath split("/opt/vellicor/Styles/APA.v2.os");
    EXPECT_EQ(split.folder, "/opt/vellicor/Styles/");
    EXPECT_EQ(split.name, "APA.v2");
    EXPECT_EQ(split.extension, ".os");
}

TEST(ProgramHelpers, SixteenFontSizes) {
    const std::vector<int> &sizes = FontSizes();
    EXPECT_EQ(sizes.size(), 16u);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 26), sizes.end());
    EXPECT_EQ(std::find(sizes.begin(), sizes.end(), 30), sizes.end());
    EXPECT_EQ(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
}

TEST(ProgramHelpers, ProgramsBesideThisOneStartAndAMissingOneIsReported) {
    EXPECT_FALSE(StartProgramBeside("no such program", {}));
    // This test program is beside itself; asked only for its list of tests, it ends at once.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename();
    const std::string list =
        std::filesystem::temp_directory_path() / ("vl-beside-" + std::to_string(getpid()));
    ASSERT_TRUE(StartProgramBeside(self, {"--gtest_list_tests", "--gtest_output=json:" + list}));
    for (int i = 0; i < 500 && !std::filesystem::exists(list); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(list)) << "the program ran with its arguments";
    std::filesystem::remove(list);
}

} // namespace
