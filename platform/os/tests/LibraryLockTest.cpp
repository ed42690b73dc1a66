// Library loading with the ".dll" naming, and open-file-description locks
// between two opens in one process and between processes.
#include "VlFileLock.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlLibrary.h"
#include "VlTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vl::os;

namespace {

TEST(Library, NativeNames) {
    // The suffix matches in either case and the folder part is kept. ".dll" alone has no name
    // before the suffix and stays as it is, as does a name where ".dll" is not at the end.
    struct {
        const char *in, *out;
    } cases[] = {
        {"/opt/x/FrwgAPI.dll", "/opt/x/libFrwgAPI.so"},
        {"Moravel.DLL", "libMoravel.so"},
        {"/opt/x/libk.so", "/opt/x/libk.so"},
        {".dll", ".dll"},
        {"a.dll.txt", "a.dll.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NativeLibraryName(c.in), c.out) << c.in;
}

TEST(Library, LoadsDllNameAsSharedObject) {
    std::string error;
    // The file on disk is libvltestplugin.so, so this load works only through the name
    // translation.
    void *handle = LoadSharedLibrary(std::string(VL_TEST_PLUGIN_DIR) + "/vltestplugin.dll", &error);
    ASSERT_NE(handle, nullptr) << error;
    auto answer = reinterpret_cast<int (*)()>(FindSymbol(handle, "VlTestPluginAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(FindSymbol(handle, "NoSuchExport"), nullptr);
    // The code behind answer may be unmapped from here on, so it must not be called again.
    EXPECT_TRUE(UnloadSharedLibrary(handle));

    EXPECT_EQ(LoadSharedLibrary("/nonexistent/x.dll", &error), nullptr);
    EXPECT_FALSE(error.empty());
    // A null handle, as a failed load returns it, is refused and does not crash.
    EXPECT_FALSE(UnloadSharedLibrary(nullptr));
}

// Damaged copies of a real library are refused before the loader maps them; a copy cut to
// its first page would otherwise fault inside dlopen.
TEST(Library, DamagedLibraryFilesAreRefusedBeforeLoading) {
    const std::string good = vltest::ReadWholeFile(std::string(VL_TEST_PLUGIN_DIR) + "/libvltestplugin.so");
    // The file has to be clearly longer than one page, or the copy cut to 4096 bytes would not be
    // damaged.
    ASSERT_GT(good.size(), 8192u);
    // Returns a changed copy, so good stays intact for the other cases.
    auto patched = [&good](size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    // The offsets are those of the 64-bit ELF header. Byte 1 is the 'E' of the magic number, byte
    // 16 the low byte of the file type, and bytes 32 to 39 the program header offset, whose
    // highest byte is 32 + 7 in little-endian order; 0x7f there puts the offset far past the end.
    // The header is 64 bytes long, so a 40-byte file cuts it.
    struct Case {
        const char *what;
        std::string bytes;
        const char *error; // a piece of the message; null: loads
    } cases[] = {
        {"intact copy", good, nullptr},
        {"cut to one page", good.substr(0, 4096), "damaged or cut short (a segment ends at byte"},
        {"cut inside the header", good.substr(0, 40), "not a shared library (no ELF header)"},
        {"empty file", "", "not a shared library (no ELF header)"},
        {"not ELF", patched(1, 'X'), "not a shared library (no ELF header)"},
        {"another word size", patched(EI_CLASS, sizeof(void *) == 8 ? ELFCLASS32 : ELFCLASS64),
         "a library for another kind of machine"},
        {"an object file, not a library", patched(16, ET_REL), "not a shared library"},
        {"program headers past the end", patched(32 + 7, '\x7f'), "its program headers lie outside the file"},
    };
    vltest::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir / "libcopy.so";
        // The cases share one path; removing it first lets each start with a new file.
        std::remove(path.c_str());
        vltest::WriteWholeFile(path, c.bytes);
        std::string error;
        void *handle = LoadSharedLibrary(path, &error);
        if (!c.error) {
            ASSERT_NE(handle, nullptr) << error;
            EXPECT_TRUE(UnloadSharedLibrary(handle));
            continue;
        }
        EXPECT_EQ(handle, nullptr);
        // rfind with position 0 tests for a prefix: the message has to begin with the path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Library, BareNamesNeverComeFromTheCurrentFolder) {
    vltest::TempDir dir;
    std::string here = vl::os::CurrentFolder();
    // The plugin does lie in this folder, so a search of the current folder would find it and the
    // test would notice.
    ASSERT_EQ(::chdir(VL_TEST_PLUGIN_DIR), 0);
    void *handle = LoadSharedLibrary("libvltestplugin.so");
    // The current folder belongs to the whole process. It is put back before the result is
    // checked, so a failed check does not affect later tests.
    ASSERT_EQ(::chdir(here.c_str()), 0);
    EXPECT_EQ(handle, nullptr);
    // System libraries are still found by their bare names.
    void *libm = LoadSharedLibrary("libm.so.6");
    EXPECT_NE(libm, nullptr);
    EXPECT_TRUE(UnloadSharedLibrary(libm));
}

// The two descriptors come from separate opens and so own their locks separately, even within one
// process. Classic per-process fcntl locks would not conflict here.
TEST(FileLock, TwoOpensExcludeEachOther) {
    vltest::TempDir dir;
    std::string path = dir / "db.loc";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(16, '\0')));
    int a = ::open(path.c_str(), O_RDWR);
    int b = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(TryLockRange(a, 0, 4, LockKind::Exclusive), 0);
    EXPECT_EQ(TryLockRange(b, 0, 4, LockKind::Exclusive), EAGAIN);
    // Byte 2 lies inside the held bytes 0 to 3, so even a shared request for that one byte is
    // refused.
    EXPECT_EQ(TryLockRange(b, 2, 1, LockKind::Shared), EAGAIN);
    EXPECT_EQ(TryLockRange(b, 4, 4, LockKind::Exclusive), 0); // another range is free
    EXPECT_EQ(UnlockRange(a, 0, 4), 0);
    // Possible only because the exclusive lock was released just before; b now holds the range as
    // a reader.
    EXPECT_EQ(TryLockRange(b, 0, 4, LockKind::Shared), 0);
    EXPECT_EQ(TryLockRange(a, 0, 4, LockKind::Shared), 0); // readers share
    ::close(a);
    ::close(b);
}

// The child takes the lock, reports through the pipe and sleeps until it is killed; the parent
// tests the lock before and after that death.
TEST(FileLock, DeadProcessReleasesItsLock) {
    vltest::TempDir dir;
    std::string path = dir / "lock";
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, so the parent has no share in this open file. A descriptor
        // inherited from before the fork would keep the lock alive after the child's death.
        LockFile held;
        char ok = held.Acquire(path) == 0 ? 'y' : 'n';
        (void)!::write(toParent[1], &ok, 1);
        ::pause(); // killed by the parent while holding the lock
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has tried to lock, so the check below cannot run too early.
    ASSERT_EQ(::read(toParent[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(TryLockRange(fd, 0, 0, LockKind::Exclusive), EAGAIN);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Comes after waitpid on purpose: kill merely sends the signal, while a reaped child has had
    // its descriptors closed and its lock dropped.
    EXPECT_EQ(TryLockRange(fd, 0, 0, LockKind::Exclusive), 0);
    ::close(fd);
    ::close(toParent[0]);
    ::close(toParent[1]);
}

} // namespace
