// Shared set-up of the shell tests: a private folder tree for settings, user data and
// association files, a fresh window-layer context with a manual clock and scripted
// prompts, the shell's strings, and copies of the sample database fixture.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellStrings.h"
#include "VlSettings.h"
#include "ui_context.h"
#include "ui_prompt.h"

// Gives each test its own folder tree and points environment variables at it, so settings, user
// data and shared files stay apart from the user's own. SetUp builds the tree first, then resets
// the settings roots and the window context and installs a manual clock, a log sink and scripted
// prompts. Set records a variable's old value before it overwrites it, and TearDown plays those
// records back after the tree is deleted.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "vlshell-XXXXXX").string();
        char *made = ::mkdtemp(templ.data());
        ASSERT_NE(made, nullptr);
        root = made;
        // The state folder is left out, although a variable names it below, so a test can see the
        // program create it.
        for (const char *sub : {"config", "machine", "data", "xdg", "shared", "program"})
            std::filesystem::create_directories(root + "/" + sub);
        Set("VELLICOR_CONFIG_DIR", root + "/config");
        Set("VELLICOR_MACHINE_CONFIG_DIR", root + "/machine");
        Set("VELLICOR_DATA_DIR", root + "/data");
        Set("VELLICOR_STATE_DIR", root + "/state");
        Set("XDG_DATA_HOME", root + "/xdg");
        Set("VELLICOR_SHARED_DIR", root + "/shared");
        // Comes after the variables are set, so the store does not go on with the folders of an
        // earlier test.
        vl::settings::Store::ResetRoots();
        UiContext::Reset();
        UiContext::Get().UseManualClock(1000);
        UiContext::Get().SetLogSink([this](const std::string &line) { log.push_back(line); });
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        LoadShellStrings();
    }
    // Also runs when SetUp stopped at a failed assertion; prompts is then still null, hence the
    // check. The prompts are verified before the context that handed them out is reset.
    void TearDown() override {
        if (prompts)
            prompts->VerifyDone();
        UiContext::Reset();
        vl::settings::Store::ResetRoots();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        for (auto &[name, old] : saved) {
            if (old.has_value)
                ::setenv(name.c_str(), old.value.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void Set(const std::string &name, const std::string &value) {
        const char *old = std::getenv(name.c_str());
        saved.push_back({name, {old != nullptr, old ? old : ""}});
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Copies the sample fixture to <root>/<name>.vld/.vlx and returns the base path.
    std::string CopySample(const std::string &name, const std::string &folder = {}) {
        std::string dir = folder.empty() ? root + "/dbs" : folder;
        std::filesystem::create_directories(dir);
        std::string base = dir + "/" + name;
        for (const char *ext : {".vld", ".vlx"})
            std::filesystem::copy_file(std::string(VL_TESTDATA) + "/database/Sample" + ext, base + ext,
                                       std::filesystem::copy_options::overwrite_existing);
        return base;
    }
    bool LogHas(const std::string &text) const {
        for (const auto &l : log)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    // has_value tells a variable that was unset from one that held an empty string: the first is
    // removed again, the second gets its empty value back.
    struct Saved {
        bool has_value;
        std::string value;
    };
    std::string root;
    std::vector<std::pair<std::string, Saved>> saved;
    std::vector<std::string> log;
    UiScriptedPrompts *prompts = nullptr;
};
