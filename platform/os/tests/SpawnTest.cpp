// Starting programs by argument vector: arguments reach the child as they are, the child
// runs in its own working folder while the caller keeps its own, failures are answered, and
// ended children do not linger.
#include "VlSpawn.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "VlTestSupport.h"

using namespace vl::os;

namespace {

std::string WaitForFile(const std::string &path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return vltest::ReadWholeFile(path);
}

// Zombie children of this process.
int Zombies() {
    int n = 0;
    const std::string self = std::to_string(getpid());
    for (auto &e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string pid, name, state, ppid;
        if (in >> pid >> name >> state >> ppid && ppid == self && state == "Z")
            ++n;
    }
    return n;
}

TEST(SpawnTest, ArgumentsArriveWholeInTheChildsFolder) {
    vltest::TempDir dir;
    const std::string script = dir / "record", out = dir / "out.txt";
    vltest::WriteWholeFile(script, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + out +
                                       ".part'\nmv '" + out + ".part' '" + out + "'\n");
    ::chmod(script.c_str(), 0755);
    std::filesystem::create_directory(dir / "work");
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(StartProgram({script, "a b", "$(echo no)", "; rm -rf x", ""}, dir / "work"), 0);
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    EXPECT_EQ(WaitForFile(out), dir / "work" + "\n[a b]\n[$(echo no)]\n[; rm -rf x]\n[]\n");
}

TEST(SpawnTest, FailuresAreAnsweredAndEndedChildrenAreReaped) {
    vltest::TempDir dir;
    EXPECT_EQ(StartProgram({dir / "none"}), ENOENT);
    EXPECT_EQ(StartProgram({}), EINVAL);
    EXPECT_EQ(StartProgram({"true"}, dir / "no-such-folder"), ENOENT);
    EXPECT_FALSE(ErrorText(ENOENT).empty());
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(StartProgram({"true"}), 0);
    // Each call reaps the children that have ended by then.
    int left = -1;
    for (int i = 0; i < 250 && left != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        StartProgram({dir / "none"});
        left = Zombies();
    }
    EXPECT_EQ(left, 0);
}

// A program run to its end answers its exit status; one that cannot start or is ended by a
// signal answers -1.
TEST(SpawnTest, ARunProgramAnswersItsExitStatus) {
    vltest::TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    struct Case {
        std::vector<std::string> argv;
        std::string workingFolder;
        int status;
    } cases[] = {
        {{"true"}, "", 0},
        {{"sh", "-c", "exit 3"}, "", 3},
        {{"sh", "-c", "test \"$(pwd -P)\" = \"$1\"", "sh", folder}, folder, 0},
        {{"sh", "-c", "kill -KILL $$"}, "", -1},
        {{dir / "none"}, "", -1},
        {{"true"}, dir / "no-such-folder", -1},
        {{}, "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argv.empty() ? std::string("(empty)") : c.argv.back());
        EXPECT_EQ(RunProgram(c.argv, c.workingFolder), c.status);
    }
    EXPECT_EQ(Zombies(), 0);
}

} // namespace
