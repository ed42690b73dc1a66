// The real program on a private session bus of the test's own, started and stopped by each
// test; this test process is its client over that bus. The program runs headless, or drawn
// by Qt on its offscreen platform when a test fixture asks for the screen backend.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "VlPrivateBus.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "ProcessSupport.h"
#include "ShellTestEnv.h"

class ProgramBusFixture : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A bus of this test's own, so that the program's well-known name meets no other.
        std::string address;
        ASSERT_TRUE(vltest::StartPrivateBus(address, daemonPid));
        Set("DBUS_SESSION_BUS_ADDRESS", address);
        busAddress = address;
        std::filesystem::create_directories(root + "/dbs");
        db = root + "/dbs/Bus";

        if (OnScreen()) {
            Set("QT_QPA_PLATFORM", "offscreen");
            ASSERT_TRUE(program.Start({VELLICOR_EXE}, root + "/program.log"));
        } else {
            ASSERT_TRUE(program.Start({VELLICOR_EXE, "--headless"}, root + "/program.log"));
        }
        vlcom::InitOptions options;
        options.busAddress = address;
        options.callTimeoutMs = 60000;
        ASSERT_EQ(vlcom::ComInitialize(options), vlcom::S_OK);
        comUp = true;
        ASSERT_TRUE(vlcom::ComWaitForName("org.vellicor.Vellicor", true, 30000)) << program.Log();
        if (OnScreen() && program.Log().find("drawing windows on screen") == std::string::npos)
            GTEST_SKIP() << "the program was built without its screen backend";
    }
    // True: the program draws its windows with Qt (offscreen) and waits in Qt's event loop.
    virtual bool OnScreen() const { return false; }
    void TearDown() override {
        if (comUp)
            vlcom::ComUninitialize();
        program.Signal(SIGTERM);
        program.WaitExit(20000);
        program.Kill();
        if (daemonPid > 0)
            kill(daemonPid, SIGTERM);
        ShellTest::TearDown();
    }

    vlcom::CDispatchDriver Create(const char *progId) {
        CBasePtr<vlcom::IDispatch> obj;
        EXPECT_EQ(vlcom::ComCreateInstance(progId, obj.Out()), vlcom::S_OK) << program.Log();
        vlcom::CDispatchDriver d;
        if (obj)
            d.Attach(obj.Detach());
        return d;
    }
    // Ends the program by SIGTERM; its exit code.
    int StopProgram() {
        if (comUp) {
            vlcom::ComUninitialize();
            comUp = false;
        }
        program.Signal(SIGTERM);
        return program.WaitExit(30000);
    }

    TestProcess program;
    pid_t daemonPid = -1;
    bool comUp = false;
    std::string db, busAddress;
};
