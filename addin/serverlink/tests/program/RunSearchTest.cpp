// penroost-run search against the running program.
#include "ProgramLinkFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace penroost {
namespace {

class RunSearchTest : public test::ProgramLinkTest {
protected:
    // The process id of a bus name's owner on the test's bus; 0 when it has none.
    long NameOwnerPid(const std::string &name) {
        const std::string ask = "dbus-send --bus=" + busAddress +
                                " --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                                "org.freedesktop.DBus.GetConnectionUnixProcessID string:" +
                                name + " 2>/dev/null";
        FILE *p = popen(ask.c_str(), "r");
        if (p == nullptr)
            return 0;
        char line[256] = {};
        const bool read = std::fgets(line, sizeof line, p) != nullptr;
        pclose(p);
        const char *number = read ? std::strstr(line, "uint32") : nullptr;
        return number != nullptr ? std::atol(number + 6) : 0;
    }
};

TEST_F(RunSearchTest, PrintsAuthorYearAndTitleOfEachReferenceFound) {
    {
        Kestrelwood::CBaseObject<CVLServer> server;
        FillLibrary(server);
    }
    std::string out;
    ASSERT_EQ(Run({"search", "smith"}, out), 0) << out << program.Log();
    EXPECT_NE(out.find("Smith,A.\t1999\tTides of the North Sea\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Smith,A.\t2003\tEstuaries revisited\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Jones"), std::string::npos) << out;
    ASSERT_EQ(Run({"search", "nobody"}, out), 0) << out;
    EXPECT_EQ(out, "");
}

// With no program running, the search starts it through its class registration.
TEST_F(RunSearchTest, StartsTheProgramWhenItIsNotRunning) {
    ASSERT_EQ(StopProgram(), 0) << program.Log();
    std::string out;
    const int code = Run({"search", "smith"}, out);
    // The program this test caused to start is ended first, by its process id.
    const long pid = NameOwnerPid("org.vellicor.Vellicor");
    if (pid > 0)
        kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_EQ(code, 0) << out;
    EXPECT_GT(pid, 0);
    EXPECT_EQ(out.find('\t'), std::string::npos) << out; // a fresh program has no library open
    EXPECT_NE(out.find("vellicor: mode: automation"), std::string::npos) << out;
    vlcom::InitOptions options;
    options.busAddress = busAddress;
    ASSERT_EQ(vlcom::ComInitialize(options), vlcom::S_OK);
    comUp = true;
    EXPECT_TRUE(vlcom::ComWaitForName("org.vellicor.Vellicor", false, 30000));
}

} // namespace
} // namespace penroost
