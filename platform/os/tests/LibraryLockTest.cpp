// Library loading with the ".dll" naming, and open-file-description locks
// between two opens in one process and between processes.
#include "VlTestSupport.h"
#include "VlFileLock.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlLibrary.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vl::os;

namespace {

TEST(Library, NativeNames) {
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
    void *handle = LoadSharedLibrary(std::string(VL_TEST_PLUGIN_DIR) + "/vltestplugin.dll", &error);
    ASSERT_NE(handle, nullptr) << error;
    auto answer = reinterpret_cast<int (*)()>(FindSymbol(handle, "VlTestPluginAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(FindSymbol(handle, "NoSuchExport"), nullptr);
    EXPECT_TRUE(UnloadSharedLibrary(handle));

    EXPECT_EQ(LoadSharedLibrary("/nonexistent/x.dll", &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(UnloadSharedLibrary(nullptr));
}

TEST(Library, BareNamesNeverComeFromTheCurrentFolder) {
    vltest::TempDir dir;
    std::string here = vl::os::CurrentFolder();
    ASSERT_EQ(::chdir(VL_TEST_PLUGIN_DIR), 0);
    void *handle = LoadSharedLibrary("libvltestplugin.so");
    ASSERT_EQ(::chdir(here.c_str()), 0);
    EXPECT_EQ(handle, nullptr);
    // System libraries are still found by their bare names.
    void *libm = LoadSharedLibrary("libm.so.6");
    EXPECT_NE(libm, nullptr);
    EXPECT_TRUE(UnloadSharedLibrary(libm));
}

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
    EXPECT_EQ(TryLockRange(b, 2, 1, LockKind::Shared), EAGAIN);
    EXPECT_EQ(TryLockRange(b, 4, 4, LockKind::Exclusive), 0); // another range is free
    EXPECT_EQ(UnlockRange(a, 0, 4), 0);
    EXPECT_EQ(TryLockRange(b, 0, 4, LockKind::Shared), 0);
    EXPECT_EQ(TryLockRange(a, 0, 4, LockKind::Shared), 0); // readers share
    ::close(a);
    ::close(b);
}

TEST(FileLock, DeadProcessReleasesItsLock) {
    vltest::TempDir dir;
    std::string path = dir / "lock";
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LockFile held;
        char ok = held.Acquire(path) == 0 ? 'y' : 'n';
        (void)!::write(toParent[1], &ok, 1);
        ::pause(); // killed by the parent while holding the lock
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(toParent[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(TryLockRange(fd, 0, 0, LockKind::Exclusive), EAGAIN);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(TryLockRange(fd, 0, 0, LockKind::Exclusive), 0);
    ::close(fd);
    ::close(toParent[0]);
    ::close(toParent[1]);
}

} // namespace
