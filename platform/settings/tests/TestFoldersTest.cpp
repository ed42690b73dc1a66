// Every test process has folders of its own (testing/VlTestIsolation.cpp): a machine setting,
// a user setting or a fixed temporary file that one test leaves is not there for the next,
// as it was when every test read the machine settings of one folder of the build tree.
#include "VlFolders.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace vl::settings;

namespace {

const char kKey[] = "SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0";

// Run only by the test below, in a process of its own: finds nothing an earlier run left,
// and leaves something of each kind behind.
TEST(TestFolders, DISABLED_LeavesSettingsAndATemporaryFile) {
    Value v;
    EXPECT_NE(Store::ForRoot(Root::LocalMachine)->GetValue(kKey, "CFDIR", v), kOk)
        << "a machine setting was left";
    EXPECT_NE(Store::ForRoot(Root::CurrentUser)->GetValue("Software\\Test", "Left", v), kOk)
        << "a user setting was left";
    const std::string fixed = vl::os::TempFolder() + "fixed-name.tmp";
    EXPECT_FALSE(std::filesystem::exists(fixed)) << fixed << " was left";
    ASSERT_EQ(Store::ForMachineInstall()->SetValue(kKey, "CFDIR", Value::String("/somewhere")), kOk);
    ASSERT_EQ(Store::ForRoot(Root::CurrentUser)->SetValue("Software\\Test", "Left", Value::String("x")), kOk);
    std::ofstream(fixed) << "x";
}

int RunLeaver() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
                "--gtest_filter=TestFolders.DISABLED_LeavesSettingsAndATemporaryFile",
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TestFolders, WhatOneTestLeavesNoOtherTestReads) {
    // Both start from this process's environment, as ctest starts every test from its own.
    for (int run = 1; run <= 2; ++run)
        EXPECT_EQ(RunLeaver(), 0) << "run " << run;
}

} // namespace
