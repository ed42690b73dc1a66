// Files: atomic replacement, times, attributes and listing.
#include "VlTestSupport.h"
#include "VlDirListing.h"
#include "VlFiles.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace vl::os;

namespace {

TEST(Files, AtomicWriteReplacesContentAndMode) {
    vltest::TempDir dir;
    std::string path = dir / "settings";
    ASSERT_TRUE(WriteFileAtomic(path, "first", 0600));
    // The length 8 counts the NUL and the 'x' after it, so the test also shows that content is not
    // cut at a NUL.
    ASSERT_TRUE(WriteFileAtomic(path, std::string("second\0x", 8), 0600));
    std::string data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, std::string("second\0x", 8));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing but the file itself is left in the folder.
    DirListing listing;
    ASSERT_TRUE(listing.Open(dir.path()));
    std::string name;
    std::vector<std::string> names;
    while (listing.Next(name))
        names.push_back(name);
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "settings"}));
}

// Makes the write fail in two ways, first with a missing parent folder and then with a folder in
// the target's place, and checks that neither leaves a temporary file nor disturbs the file beside
// it.
TEST(Files, FailedAtomicWriteLeavesOldFile) {
    vltest::TempDir dir;
    std::string path = dir / "sub/file";
    EXPECT_FALSE(WriteFileAtomic(path, "x")); // folder missing
    ASSERT_TRUE(WriteFileAtomic(dir / "file", "old"));
    ASSERT_EQ(::mkdir((dir / "file.d").c_str(), 0755), 0);
    // Renaming a file over a folder fails: the temporary file is removed.
    EXPECT_FALSE(WriteFileAtomic(dir / "file.d", "new"));
    std::string data;
    ASSERT_TRUE(ReadWholeFile(dir / "file", data));
    EXPECT_EQ(data, "old");
    DirListing listing;
    ASSERT_TRUE(listing.Open(dir.path()));
    std::string name;
    // Relies on temporary names containing ".tmp."; if WriteFileAtomic names them otherwise, this
    // check no longer detects leftovers.
    while (listing.Next(name))
        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
}

// File times count 100 ns steps from 1601, Unix times seconds from 1970. The gap is 11644473600 s,
// or 116444736000000000 steps, so {1, 500} adds 10000000 + 5 to it, and the negative case lands
// exactly on 0.
TEST(Files, FileTimeConversion) {
    struct Case {
        int64_t seconds, nanos;
        uint64_t fileTime;
    } cases[] = {
        {0, 0, 116444736000000000ULL},
        {1, 500, 116444736010000005ULL},
        {-11644473600LL, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UnixToFileTime(c.seconds, c.nanos), c.fileTime);
        int64_t s, ns;
        FileTimeToUnix(c.fileTime, s, ns);
        EXPECT_EQ(s, c.seconds);
        // Anything below 100 ns cannot be held by a file time, so the expected value is rounded
        // down to a multiple of 100.
        EXPECT_EQ(ns, c.nanos / 100 * 100);
    }
}

TEST(Files, InfoTimesAndAttributes) {
    vltest::TempDir dir;
    std::string path = dir / "a.txt";
    ASSERT_TRUE(WriteFileAtomic(path, "12345", 0644));
    FileInfo info;
    ASSERT_TRUE(GetFileInfo(path, info));
    EXPECT_EQ(info.size, 5u);
    // Compared as a whole value: kAttrNormal stands alone, and the read-only check below likewise
    // expects no other bit beside kAttrReadOnly.
    EXPECT_EQ(info.attributes, uint32_t(kAttrNormal));

    // A whole second, so the value survives a file system that stores coarse times.
    uint64_t when = UnixToFileTime(1000000000, 0);
    ASSERT_TRUE(SetFileTimes(path, when, 0));
    ASSERT_TRUE(GetFileInfo(path, info));
    EXPECT_EQ(info.modified, when);

    ASSERT_TRUE(SetReadOnly(path, true));
    ASSERT_TRUE(GetFileInfo(path, info));
    EXPECT_EQ(info.attributes, uint32_t(kAttrReadOnly));
    // Checks the way back as well: clearing the flag has to restore plain kAttrNormal.
    ASSERT_TRUE(SetReadOnly(path, false));
    ASSERT_TRUE(GetFileInfo(path, info));
    EXPECT_EQ(info.attributes, uint32_t(kAttrNormal));

    ASSERT_TRUE(WriteFileAtomic(dir / ".hidden", ""));
    ASSERT_TRUE(GetFileInfo(dir / ".hidden", info));
    // The leading dot alone makes a file hidden. Here and for the folder one bit is tested, so
    // other attributes may be set too.
    EXPECT_TRUE(info.attributes & kAttrHidden);
    ASSERT_TRUE(GetFileInfo(dir.path(), info));
    EXPECT_TRUE(info.attributes & kAttrDirectory);
    EXPECT_FALSE(GetFileInfo(dir / "missing", info));
    EXPECT_FALSE(PathExists(""));
}

TEST(Files, ListingOfMissingFolderFails) {
    DirListing listing;
    EXPECT_FALSE(listing.Open("/nonexistent/folder"));
    std::string name;
    // Next on a listing that never opened must report the end and not fail harder.
    EXPECT_FALSE(listing.Next(name));
}

} // namespace
