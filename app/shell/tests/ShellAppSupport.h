// A started application object for the tests: InitInstance with a private program folder
// and no bus (unless asked), the logged steps kept, and an orderly end.
#pragma once

#include <functional>
#include <iostream>
#include <memory>

#include "CAddinCommands.h"
#include "CDatabaseCloser.h"
#include "CDatabaseOpener.h"
#include "CMainFrame.h"
#include "CServiceCommands.h"
#include "CSplashWnd.h"
#include "CZorlApp.h"
#include "ShellTestEnv.h"

class ShellAppTest : public ShellTest {
protected:
    void TearDown() override {
        StopApp();
        ShellTest::TearDown();
    }
    CZorlStartOptions Options(std::vector<std::string> args = {}) {
        CZorlStartOptions o;
        o.args = std::move(args);
        o.programFolder = root + "/program";
        o.connectBus = false;
        o.createSample = false;
        return o;
    }
    // `prepare` fits parts into the application object before it starts.
    BOOL StartApp(CZorlStartOptions options, std::unique_ptr<CShellSubsystems> subsystems = nullptr,
                  const std::function<void(CZorlApp &)> &prepare = {}) {
        StopApp();
        steps.clear();
        app = std::make_unique<CZorlApp>(std::move(options));
        app->SetStepLog([this](const std::string &line) { steps.push_back(line); });
        if (subsystems)
            app->SetSubsystems(std::move(subsystems));
        if (prepare)
            prepare(*app);
        BOOL started = app->InitInstance();
        // The splash window would take the first key a test sends; it goes as it
        // does on its own after a moment.
        CSplashWnd::HideSplashScreen();
        return started;
    }
    // Closes the main frame through its closing steps, then runs the shutdown.
    void CloseApp() {
        if (!app)
            return;
        if (CWnd *main = app->m_pMainWnd)
            main->SendMessage(WM_CLOSE);
        app->m_pMainWnd = nullptr;
    }
    void StopApp() {
        if (!app)
            return;
        if (CWnd *main = app->m_pMainWnd)
            main->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        app.reset();
    }
    // After a terminate request: the program quits, and its closing steps have recorded
    // `path` as the first open database.
    void ExpectQuitRecording(const std::string &path) {
        UiContext::Get().PumpMessages();
        EXPECT_TRUE(UiContext::Get().QuitRequested());
        app->m_pMainWnd = nullptr;
        std::string stored;
        int kind = 0;
        ASSERT_EQ(app->GetSettings().GetOpenDatabaseEntry(1, stored, kind), 0);
        EXPECT_EQ(stored, path);
    }
    // The numbers of the "step N:" lines, in order.
    std::vector<int> StepNumbers() const {
        std::vector<int> out;
        for (const auto &s : steps)
            if (s.rfind("step ", 0) == 0)
                out.push_back(std::stoi(s.substr(5)));
        return out;
    }
    void PrintSteps(const std::string &mode) const {
        std::cout << "start-up steps (" << mode << "):\n";
        for (const auto &s : steps)
            std::cout << "  " << s << "\n";
    }
    std::unique_ptr<CZorlApp> app;
    std::vector<std::string> steps;
};

// The program started with the default options, its main frame at hand.
class StartedShellTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        ASSERT_TRUE(StartApp(Options()));
        frame = app->GetMainFrame();
    }
    CMainFrame *frame = nullptr;
};

inline std::vector<int> Range(int from, int to, std::vector<int> skip = {}) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        if (std::find(skip.begin(), skip.end(), i) == skip.end())
            out.push_back(i);
    return out;
}
