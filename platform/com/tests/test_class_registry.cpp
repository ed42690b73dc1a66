// The per-user class registry: registration files and service files written whole, look-up by
// program id (any case) and class id, removal, and values that would smuggle extra lines in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

#include "ComRuntime.h"
#include "LocalComTest.h"

using namespace vlcom;

namespace {

// Points XDG_DATA_HOME at a new empty directory for each test, so registration and service files
// land there and not in the user's own data folder. The variable belongs to the whole process, so
// TearDown has to put it back.
class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char *old = std::getenv("XDG_DATA_HOME");
        // Read before the ASSERT below, because TearDown runs even when SetUp fails and restores
        // from m_old. Unset and empty are both kept as "", which mean the same for this variable.
        m_old = old != nullptr ? old : "";
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/vlcomreg.XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        setenv("XDG_DATA_HOME", dir, 1);
    }
    void TearDown() override {
        if (m_old.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        int ignored = std::system(("rm -rf '" + m_dir + "'").c_str());
        (void)ignored;
    }
    // A file that can't be opened gives "", so a missing file shows up as a failed comparison in
    // the caller.
    static std::string Read(const std::string &path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string m_dir, m_old;
};

// Built afresh on each call, so a test can spoil one field and start again from a good value. The
// last argument holds a space to exercise the quoting in the service file.
ServerClassRegistration AddinServer() {
    ServerClassRegistration reg;
    Guid::Parse("{575B6FE5-477B-4595-A478-9B141A98D86B}", reg.clsid);
    reg.progId = "Vellicor12.AddinServer";
    reg.busName = "org.vellicor.Vellicor";
    reg.command = {"/opt/vellicor/bin/vellicor", "-Automation", "with space"};
    return reg;
}

TEST_F(ClassRegistryTest, RegisterLookUpAndRemove) {
    ASSERT_EQ(ComRegisterServerClass(AddinServer()), S_OK);
    EXPECT_EQ(ComClassRegistryFolder(), m_dir + "/Vellicor/Automation");
    for (const char *name :
         {"Vellicor12.AddinServer", "vellicor12.addinserver", "{575b6fe5-477b-4595-a478-9b141a98d86b}"}) {
        ServerClassRegistration found;
        ASSERT_EQ(ComLookupServerClass(name, found), S_OK) << name;
        EXPECT_EQ(found.progId, "Vellicor12.AddinServer");
        EXPECT_EQ(found.busName, "org.vellicor.Vellicor");
        EXPECT_EQ(found.command, AddinServer().command);
    }
    std::string service = Read(m_dir + "/dbus-1/services/org.vellicor.Vellicor.service");
    // Only the argument with a space is quoted; the D-Bus daemon splits Exec into arguments by
    // shell-like rules.
    EXPECT_EQ(service, "[D-BUS Service]\nName=org.vellicor.Vellicor\n"
                       "Exec=/opt/vellicor/bin/vellicor -Automation 'with space'\n");

    ASSERT_EQ(ComUnregisterServerClass(AddinServer().clsid), S_OK);
    ServerClassRegistration gone;
    EXPECT_EQ(ComLookupServerClass("Vellicor12.AddinServer", gone), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(access((m_dir + "/dbus-1/services/org.vellicor.Vellicor.service").c_str(), F_OK), -1);
    EXPECT_EQ(ComUnregisterServerClass(AddinServer().clsid), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistryTest, ValuesThatWouldAddLinesAreRefused) {
    ServerClassRegistration reg = AddinServer();
    // Written out as it stands, this value would end the ProgID line and add an Exec line of its
    // own.
    reg.progId = "Vellicor12.AddinServer\nExec=/bin/sh";
    EXPECT_EQ(ComRegisterServerClass(reg), E_INVALIDARG);
    reg = AddinServer();
    reg.command.push_back("x\nName=org.example.Other");
    EXPECT_EQ(ComRegisterServerClass(reg), E_INVALIDARG);
    reg = AddinServer();
    reg.busName.clear();
    EXPECT_EQ(ComRegisterServerClass(reg), E_INVALIDARG);
    ServerClassRegistration none;
    // A refused call must leave nothing behind, not even the part of the registration that was
    // valid.
    EXPECT_EQ(ComLookupServerClass("Vellicor12.AddinServer", none), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistryTest, DamagedRegistrationIsIgnored) {
    ASSERT_EQ(ComRegisterServerClass(AddinServer()), S_OK);
    // A registration file cut short (no bus name) does not count as a registration.
    std::ofstream(ComClassRegistryFolder() + "/{575B6FE5-477B-4595-A478-9B141A98D86B}.class")
        << "ProgID=Vellicor12.AddinServer\nCLSID={575B6FE5-477B-4595-A4";
    ServerClassRegistration found;
    EXPECT_EQ(ComLookupServerClass("Vellicor12.AddinServer", found), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistryTest, RelativeProgramIsNeverStarted) {
    ServerClassRegistration reg = AddinServer();
    // The process id keeps the name apart from that of another test run on the same bus.
    reg.busName = "org.vellicor.Test.Relative.P" + std::to_string(getpid());
    reg.command = {"vellicor", "-Automation"};
    // Registering a relative program succeeds; the refusal comes only when an object is asked for.
    ASSERT_EQ(ComRegisterServerClass(reg), S_OK);
    InitOptions o;
    o.startTimeoutMs = 200;
    if (ComInitialize(o) != S_OK) {
        ComUninitialize();
        GTEST_SKIP() << "no session bus";
    }
    CBasePtr<IDispatch> obj;
    EXPECT_EQ(ComCreateInstance("Vellicor12.AddinServer", obj.Out()), CO_E_SERVER_EXEC_FAILURE);
    ComUninitialize();
}

using ExternalLoopTest = vltest::LocalComTest;

TEST_F(ExternalLoopTest, PollDescriptorsWakeForPostedWork) {
    std::vector<int> fds = ComPollFds();
    ASSERT_FALSE(fds.empty());
    EXPECT_EQ(ComPollTimeoutMs(), -1); // nothing due
    bool ran = false;
    ComPost([&] { ran = true; });
    // A program's own loop sees the descriptor readable and pumps.
    pollfd p{fds[0], POLLIN, 0};
    // The limit of 5000 ms turns a missed wake-up into a failure instead of a hang.
    EXPECT_EQ(poll(&p, 1, 5000), 1);
    ComPump(0);
    EXPECT_TRUE(ran);
    ComSetTimer(1000, [] {});
    int t = ComPollTimeoutMs();
    // Some of the 1000 ms may already have passed, so the test checks a range and not an exact
    // value.
    EXPECT_GT(t, 0);
    EXPECT_LE(t, 1001);
}

} // namespace
