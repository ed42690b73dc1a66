// CP::CPath parts and joining, special folders, directory listing and library
// loading.
#include "CPDirectory.h"
#include "CPLibrary.h"
#include "CPPath.h"
#include "CPStringConverter.h"
#include "VlTestSupport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

using CP::CDirectory;
using CP::CLibrary;
using CP::CPath;

// A marker that tells a part GetPart did not write from a part it wrote as empty text.
const std::u16string kUnchanged = u"<unchanged>";

std::u16string Part(const char16_t *path, int kind) {
    std::u16string out = kUnchanged;
    CPath(path).GetPart(kind, out);
    return out;
}

// The rows give the meaning of each kind: 0 whole path, 1 file name, 2 folder, 3 root, 4 extension
// with its dot, 5 without it, 6 file URL. Other numbers leave the output alone. In the URL row
// U+00E9 becomes its two UTF-8 bytes, %C3%A9, and '#' and '%' are escaped while '/' stays.
TEST(CPathParts, Table) {
    struct {
        const char16_t *path;
        int kind;
        std::u16string expected;
    } cases[] = {
        {u"/home/u/Name.TXT", 0, u"/home/u/Name.TXT"},
        {u"/home/u/Name.TXT", 1, u"Name.TXT"},
        {u"/home/u/Name.TXT", 2, u"/home/u"},
        {u"/home/u/Name.TXT", 3, u"/"},
        {u"/home/u/Name.TXT", 4, u".TXT"},
        {u"/home/u/Name.TXT", 5, u"TXT"},
        {u"/x/name.tar.gz", 4, u".gz"},
        {u"/x/name.tar.gz", 5, u"gz"},
        {u"/a.b/file", 4, kUnchanged}, // dots in folder names never count
        {u"/a.b/file", 5, kUnchanged},
        {u"/home/u/dir/", 1, u"dir/"},
        {u"/home/u/dir/", 2, u"/home/u/dir"},
        {u"/file.txt", 2, u"/"},
        {u"/", 2, u"/"},
        {u"relative.txt", 1, u"relative.txt"},
        {u"relative.txt", 2, u""},
        {u"relative.txt", 3, u""},
        {u"/a b/\u00E9#%.txt", 6, u"file:///a%20b/%C3%A9%23%25.txt"},
        {u"relative.txt", 6, kUnchanged},
        {u"/x", 7, kUnchanged},
        {u"/x", -1, kUnchanged},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Part(c.path, c.kind), c.expected) << CPath(c.path).GetUtf8() << " kind " << c.kind;
}

// An empty path is written as empty text even for kinds 4 to 6, where a path that merely lacks the
// part leaves the output untouched. Kind 7 is still no kind at all.
TEST(CPathParts, EmptyPathGivesEmptyTextForEveryKind) {
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(Part(u"", kind), u"") << kind;
    EXPECT_EQ(Part(u"", 7), kUnchanged);
}

// The same letter takes two bytes in UTF-8 and one in ANSI, so the mode passed to GetPart, not one
// stored in the path, decides the bytes.
TEST(CPathParts, NarrowPartsConvertInTheCallersMode) {
    CPath path(u"/d/caf\u00E9.txt");
    std::string out = "x";
    path.GetPart(CPath::kPartFileName, out, CP::CStringConverter::kModeUtf8);
    EXPECT_EQ(out, "caf\xC3\xA9.txt");
    path.GetPart(CPath::kPartFileName, out, CP::CStringConverter::kModeAnsi);
    EXPECT_EQ(out, "caf\xE9.txt");
    path.GetPart(CPath::kPartFileName, out, CP::CStringConverter::kModeNone);
    EXPECT_EQ(out, ""); // a failed conversion gives empty text
    // A part that is missing leaves the output as it was, unlike the failed conversion above,
    // which empties it.
    out = "kept";
    CPath(u"/d/noext").GetPart(CPath::kPartExtension, out, CP::CStringConverter::kModeUtf8);
    EXPECT_EQ(out, "kept");
}

// A join leaves exactly one separator between the two parts: "/a" and "//b/c" give "/a/b/c". An
// empty base gets none, so a relative path stays relative. Backslashes in the component turn into
// '/', a trailing one is kept, and letter case is not changed.
TEST(CPathJoin, AppendTable) {
    struct {
        const char16_t *base, *component, *expected;
    } cases[] = {
        {u"/a", u"b", u"/a/b"},
        {u"/a/", u"b", u"/a/b"},
        {u"/a", u"/b", u"/a/b"},
        {u"/a", u"//b/c", u"/a/b/c"},
        {u"", u"b", u"b"},
        {u"/", u"b", u"/b"},
        {u"/a", u"", u"/a"},
        {u"/data", u"\\Orvid Kestrelwood\\", u"/data/Orvid Kestrelwood/"},
        {u"/data/Orvid Kestrelwood/", u"Vellicor12\\", u"/data/Orvid Kestrelwood/Vellicor12/"},
        {u"/Mixed/Case", u"Sub.DIR", u"/Mixed/Case/Sub.DIR"},
    };
    for (const auto &c : cases) {
        CPath path(c.base);
        path.Append(c.component);
        EXPECT_EQ(path.GetString(), c.expected);
    }
}

TEST(CPathJoin, NarrowTextIsUtf8AndBadTextChangesNothing) {
    CPath path("/d\xC3\xA9");
    EXPECT_EQ(path.GetString(), u"/d\u00E9");
    path.Append("f\xC3\xBC.txt");
    EXPECT_EQ(path.GetString(), u"/d\u00E9/f\u00FC.txt");
    // The byte 0xFF cannot occur in UTF-8. The whole component is then refused, not just the bad
    // byte, so "bad" is not appended either.
    path.Append("bad\xFF");
    path.Append(static_cast<const char *>(nullptr));
    // The literal is split because a hex escape takes in every hex digit that follows it: without
    // the break, the letters of "bad" would be read as part of the number.
    path.Assign("also\xFF"
                "bad");
    path.Assign(static_cast<const char16_t *>(nullptr));
    EXPECT_EQ(path.GetString(), u"/d\u00E9/f\u00FC.txt");
    EXPECT_EQ(path.GetUtf8(), "/d\xC3\xA9/f\xC3\xBC.txt");
}

// Neither letter case nor a trailing '/' is evened out before the comparison.
TEST(CPath, EqualityIsExact) {
    EXPECT_TRUE(CPath("/a/B").Equals(CPath(u"/a/B")));
    EXPECT_FALSE(CPath("/a/B").Equals(CPath("/a/b")));
    EXPECT_FALSE(CPath("/a/B").Equals(CPath("/a/B/")));
    CPath copy;
    copy = CPath("/x");
    EXPECT_EQ(copy.GetString(), u"/x");
}

TEST(CPath, ExistenceAndFolders) {
    vltest::TempDir dir;
    EXPECT_FALSE(CPath().Exists());
    EXPECT_FALSE(CPath().IsDirectory());
    CPath folder(dir.path());
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.IsDirectory());
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // looked up.
    std::ofstream(dir / "f.txt") << "x";
    CPath file(folder);
    file.Append("f.txt");
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsDirectory());
    // The path now goes on below a regular file, which must count as not existing.
    file.Append("nothing");
    EXPECT_FALSE(file.Exists());
}

// The last extension of the file name decides, in any letter case. So "x.dll.txt" is no library,
// and neither is "x" inside a folder called "p.dll".
TEST(CPath, FileTypesAndSharedLibraries) {
    struct {
        const char *path;
        bool shared;
    } cases[] = {
        {"/p/X.DLL", true},      {"/p/x.bundle", true}, {"/p/libx.so", true},
        {"/p/x.dll.txt", false}, {"/p/x", false},       {"/p.dll/x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CP::IsSharedLibraryFile(CPath(c.path)), c.shared) << c.path;
    EXPECT_EQ(CPath("/s/Style.RTF").GetFileType().GetCode(), CP::MakeFileTypeCode("RTF "));
}

TEST(SpecialFolders, KindsFollowThisSystem) {
    // The folder and the variables come first because the expected paths below are built from
    // them.
    vltest::TempDir home;
    vltest::ScopedEnv xdg("XDG_DATA_HOME", (home / "data").c_str());
    vltest::ScopedEnv data("VELLICOR_DATA_DIR", nullptr);
    vltest::ScopedEnv tmp("TMPDIR", "/var/tmp");
    std::u16string out;
    ASSERT_TRUE(CP::GetFolderPath(CPath::kFolderAppData, out));
    EXPECT_EQ(out, CPath(home / "data/Vellicor").GetString());
    EXPECT_EQ(CPath(CPath::kFolderAppDataRoaming).GetString(), out);
    EXPECT_EQ(CPath(CPath::kFolderTemp).GetString(), u"/var/tmp/");
    std::u16string exe = CPath(CPath::kFolderProgramFile).GetString();
    CPath program(CPath::kFolderProgram);
    // The test program must be built under the name common_tests for this to hold. The program
    // folder comes without a trailing '/', unlike the temporary folder above.
    EXPECT_EQ(program.GetString() + u"/common_tests", exe);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(CPath(CPath::kFolderCurrent).GetUtf8(), cwd);
    // The values of these kinds depend on the machine, so they are only required not to be empty.
    for (int kind = 6; kind <= 10; ++kind)
        EXPECT_FALSE(CPath(kind).IsEmpty()) << kind;

    // 11 is the first number past the known kinds. GetFolderPath reports it and leaves the text
    // alone; the constructor can only show it as an empty path.
    out = u"unchanged";
    EXPECT_FALSE(CP::GetFolderPath(11, out));
    EXPECT_EQ(out, u"unchanged");
    EXPECT_TRUE(CPath(11).IsEmpty());
}

// The file system lists entries in no fixed order, so the names are sorted before they are
// compared.
std::vector<std::u16string> List(CDirectory &dir) {
    std::vector<std::u16string> names;
    for (auto it = dir.begin(); it != dir.end(); ++it)
        names.push_back(it->GetString());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CDirectory, ListsFullPathsOfFilesAndFolders) {
    vltest::TempDir tmp;
    std::ofstream(tmp / "b.dll") << "x";
    std::ofstream(tmp / "a.txt") << "x";
    ASSERT_EQ(::mkdir((tmp / "sub").c_str(), 0755), 0);
    CPath folder(tmp.path());
    CDirectory dir(folder);
    std::u16string base = folder.GetString();
    EXPECT_EQ(List(dir), (std::vector<std::u16string>{base + u"/a.txt", base + u"/b.dll", base + u"/sub"}));

    auto it = dir.begin();
    auto same = it;
    same.Advance(0); // no step
    EXPECT_EQ(same, it);
    // A negative step does not go back; it does nothing, just like a step of 0.
    same.Advance(-3);
    EXPECT_EQ(same, it);
    // With three entries, two steps from the first lead to the last one, and the third step
    // reaches the end.
    it.Advance(2);
    EXPECT_NE(it, dir.end());
    it.Advance(1);
    EXPECT_EQ(it, dir.end());
    // Unlike a standard iterator, this one may be read at the end and then gives an empty path.
    EXPECT_TRUE(it->IsEmpty());
}

// An empty folder equals its end at once, so "." and ".." are not listed. A missing folder and an
// empty path look just the same, with no error raised.
TEST(CDirectory, EmptyAndMissingFoldersGiveTheEndAtOnce) {
    vltest::TempDir tmp;
    CDirectory empty{CPath(tmp.path())};
    EXPECT_EQ(empty.begin(), empty.end());
    CDirectory missing{CPath(tmp / "missing")};
    EXPECT_EQ(missing.begin(), missing.end());
    // The braces matter: with parentheses this line would declare a function and not an object.
    CDirectory none{CPath()};
    EXPECT_EQ(none.begin(), none.end());
}

TEST(CLibrary, LoadsQueriesAndUnloads) {
    CLibrary never(CPath("/nowhere/x.dll"));
    EXPECT_EQ(never.GetProcAddress("anything"), nullptr);
    // Unloading a library that was not loaded counts as success.
    EXPECT_TRUE(never.Unload());
    EXPECT_FALSE(never.Load());
    EXPECT_FALSE(never.GetLastError().empty());

    CPath path(VL_TEST_PLUGIN_DIR);
    path.Append("vltestplugin.dll"); // the name callers use; the file is libvltestplugin.so
    CLibrary lib(path);
    ASSERT_TRUE(lib.Load()) << lib.GetLastError();
    // Nothing checks this cast: the signature must match the function the plug-in exports.
    auto answer = reinterpret_cast<int (*)()>(lib.GetProcAddress("VlTestPluginAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.GetProcAddress("Missing"), nullptr);
    EXPECT_EQ(lib.GetProcAddress(nullptr), nullptr);
    // From here on `answer` points into unloaded code and must not be called.
    EXPECT_TRUE(lib.Unload());
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_EQ(lib.GetProcAddress("VlTestPluginAnswer"), nullptr);
}

} // namespace
