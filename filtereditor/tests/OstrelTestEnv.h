// The filter editor tests' fixture: private settings, temporary and program
// folders, scripted prompts that fail the test on an unexpected question, a
// fixed time zone, and helpers that open filters and read files.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "OstrelDoc.h"
#include "VlScriptedPrompts.h"
#include "VlSettings.h"
#include "VlTestSupport.h"
#include "database/model/TDBMSimpKey.h"
#include "ui_context.h"

namespace ostreltest {

using vltest::ReadWholeFile;
using vltest::WriteWholeFile;

inline std::string Shipped(const std::string &name) {
    return std::string(VL_TESTDATA) + "/../content/Import/" + name;
}

inline std::string Expected(const std::string &name) {
    return std::string(VL_TESTDATA) + "/filtereditor/" + name;
}

// Records the update hints a document sends, with their values.
class HintRecorder : public CView {
public:
    void OnUpdate(CView *, LPARAM hint, CObject *value) override {
        auto *carried = dynamic_cast<COstrelHintValue *>(value);
        hints.emplace_back(static_cast<int>(hint), carried ? carried->fValue : 0);
    }
    std::vector<std::pair<int, int>> hints;
};

class OstrelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::tzset();
        for (const char *sub : {"config", "machine", "tmp", "prog"})
            std::filesystem::create_directories(dir / sub);
        auto &sys = cZorlSysInfo::Get();
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            saved[i] = sys.GetPath(i);
        sys.SetPath(0, dir / "tmp/");
        sys.SetPath(1, dir / "prog/");
        vl::settings::Store::ResetRoots();
        prompts = &vltest::FreshScriptedPrompts();
    }
    void TearDown() override {
        prompts->VerifyDone();
        UiContext::Reset();
        vl::settings::Store::ResetRoots();
        auto &sys = cZorlSysInfo::Get();
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            sys.SetPath(i, saved[i]);
    }

    // Opens a filter file as a document, as File Open does.
    std::unique_ptr<COstrelCapDoc> Open(const std::string &path) {
        auto doc = std::make_unique<COstrelCapDoc>();
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnOpenDocument(path)) << path;
        doc->SetPathName(path, FALSE);
        return doc;
    }
    // A copy of a shipped filter in the test's folder.
    std::string CopyShipped(const std::string &name) {
        std::string path = dir / name;
        std::filesystem::copy_file(Shipped(name), path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    vltest::TempDir dir;
    vltest::ScopedEnv config{"VELLICOR_CONFIG_DIR", (dir / "config").c_str()};
    vltest::ScopedEnv machine{"VELLICOR_MACHINE_CONFIG_DIR", (dir / "machine").c_str()};
    vltest::ScopedEnv tz{"TZ", "UTC"};
    UiScriptedPrompts *prompts = nullptr;
    std::string saved[cZorlSysInfo::kPaths];
};

} // namespace ostreltest
