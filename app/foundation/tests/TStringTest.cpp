// Tests of TString and the text helpers beside it.
#include "TString.h"

#include <gtest/gtest.h>

namespace {

TEST(TString, ConstructAssignAndEdit) {
    TString s("Hello");
    TString piece(s, 1, 3);
    EXPECT_STREQ(piece, "ell");
    // A count that runs past the end is clipped: index 4 of the 5-byte "Hello" leaves only "o"
    // although 100 bytes are asked for. A start past the end, as in the next line, gives an empty
    // string.
    EXPECT_STREQ(TString(s, 4, 100), "o");
    EXPECT_STREQ(TString(s, 9, 1), "");
    EXPECT_STREQ(TString('x'), "x");
    EXPECT_STREQ(TString(static_cast<const char *>(nullptr)), "");

    TString t;
    t.Assign(s);
    t.Append(" World");
    t.Prepend(">");
    EXPECT_STREQ(t, ">Hello World");
    EXPECT_STREQ(s, "Hello"); // copies are independent
    t.Assign("");
    EXPECT_TRUE(t.IsEmpty());
    t.AssignInt(-42);
    EXPECT_STREQ(t, "-42");
    TString mixed("MiXeD \xC4");
    mixed.ToLower();
    EXPECT_STREQ(mixed, "mixed \xC4"); // C-locale rules leave high bytes alone

    // The explicit length carries the zero byte into the string; counting up to the terminator
    // would give 1, not 3.
    TString bytes("a\0b", 3);
    EXPECT_EQ(bytes.length(), 3u);
}

TEST(TString, Helpers) {
    for (int c : {9, 10, 11, 12, 13, 32})
        EXPECT_TRUE(IsWhiteSpaceChar(c)) << c;
    for (int c : {8, 14, 31, 33, 160, -32})
        EXPECT_FALSE(IsWhiteSpaceChar(c)) << c;

    // 0 means that the first text is a prefix of the second, ignoring case. The order of arguments
    // matters: "abcd" against "abc" differs because the prefix is the longer one.
    EXPECT_EQ(PrefixDiffersNoCase("ab", "ABC"), 0);
    EXPECT_EQ(PrefixDiffersNoCase("", "x"), 0);
    EXPECT_EQ(PrefixDiffersNoCase("abcd", "abc"), 1);
    EXPECT_EQ(PrefixDiffersNoCase("b", "abc"), 1);

    TString drive, folder, name, ext;
    // The parts come back in lower case. Only the last dot splits off the extension, which keeps
    // its dot: "Refs.Data.VLD" gives "refs.data" and ".vld".
    SplitPathParts("/Home/User/Refs.Data.VLD", &drive, &folder, &name, &ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(folder, "/home/user/");
    EXPECT_STREQ(name, "refs.data");
    EXPECT_STREQ(ext, ".vld");
    SplitPathParts("C:\\Prog\\App.EXE", &drive, &folder, &name, &ext);
    EXPECT_STREQ(drive, "c:");
    EXPECT_STREQ(folder, "\\prog\\");
    EXPECT_STREQ(name, "app");
    TString dir, file;
    SplitFolderAndName("/opt/Vellicor/vellicor", &dir, &file);
    EXPECT_STREQ(dir, "/opt/vellicor/");
    EXPECT_STREQ(file, "vellicor");

    EXPECT_GT(GetDiskFreeBytes("/"), 0);
    EXPECT_LE(GetDiskFreeBytes("/"), 2147483647);
    EXPECT_EQ(GetDiskFreeBytes("/no/such/path/here"), 0);
}

} // namespace
