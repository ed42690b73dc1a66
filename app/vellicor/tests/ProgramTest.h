// The fixture of the tests that run the whole program on the headless window layer:
// the application started with all its parts, its main frame at hand.
#pragma once

#include "CMainFrame.h"
#include "CRetrieveServices.h"
#include "ProgramParts.h"
#include "ShellAppSupport.h"

class ProgramTest : public ShellAppTest {
protected:
    // Starts the program with every part installed; its main frame in `frame`.
    void StartProgram(const CZorlStartOptions &options) {
        ASSERT_TRUE(StartApp(options, nullptr, [](CZorlApp &a) { InstallProgramParts(a); }));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        ShellAppTest::TearDown();
        // The windows' services outlive the application object: nothing of it stays there.
        RetrieveServices() = CRetrieveServices{};
    }

    CMainFrame *frame = nullptr;
};
