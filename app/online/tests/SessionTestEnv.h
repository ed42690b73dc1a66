// Helpers of the session tests: what a test sets up around a session, search lines typed
// into a session's query, and a search run to its end.
//
// What a session test sets up around a session, as the program would have it: scripted
// prompts, the shell's strings, the application's settings and the program's folders
// (temporary, program, data and import folders below the test's folder). Open in a
// fixture's SetUp, Close in its TearDown.
#pragma once

#include "CZorlSettings.h"
#include "DataFolder.h"
#include "ShellStrings.h"
#include "database/model/TDBMSimpKey.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include "OnlineSession.h"
#include "TRTEParameters.h"

#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

struct SessionTestEnv {
    void Open(const std::string &dir) {
        UiContext::Reset();
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        LoadShellStrings();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        SetAppSettings(&settings);
        auto &sys = cZorlSysInfo::Get();
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            saved[i] = sys.GetPath(i);
        int i = 0;
        for (const char *sub : {"/tmp/", "/prog/", "/data/", "/import/"})
            sys.SetPath(i++, dir + sub);
    }
    void Close() {
        EXPECT_TRUE(prompts->VerifyDone());
        auto &sys = cZorlSysInfo::Get();
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            sys.SetPath(i, saved[i]);
        SetAppSettings(nullptr);
        UiContext::Reset();
    }

    CZorlSettings settings;
    UiScriptedPrompts *prompts = nullptr;
    std::string saved[cZorlSysInfo::kPaths];
};

// Builds the session's query from search lines: connector, field name and text each.
inline bool BuildSearchLines(online::COnLineSession &session,
                             const std::vector<std::tuple<int, std::string, std::string>> &lines) {
    TRTERetrievalParamType params;
    int line = 1;
    for (auto &[connector, field, text] : lines) {
        const int index = session.GetFieldIndex(field);
        EXPECT_GE(index, 0) << field;
        EXPECT_EQ(params.AddParameter(line - 1, connector, 0, index, text, line), 0);
        ++line;
    }
    return session.BuildQuery(params);
}

// Pumps the library until the search and its import are over (30 seconds at the most);
// `each` runs after every pump.
inline bool RunSessionToEnd(online::COnLineSession &session, const std::function<void()> &each = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        session.PumpLibrary(50);
        if (each)
            each();
        if (!session.IsSearching() && session.IsNotImporting())
            return true;
    }
    return false;
}
