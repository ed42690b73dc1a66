// A settings folder of the test's own, and values read and written straight in the add-in's
// branch of it (beside the preference objects under test).
#pragma once

#include "AddinPrefs.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace penroost::test {

class AddinBranchTest : public ::testing::Test {
protected:
    void SetUp() override { UseConfigDir(dir.path()); }
    void TearDown() override {
        env.reset();
        vl::settings::Store::ResetRoots();
    }
    // Points the settings at another folder, as a new process would find them.
    void UseConfigDir(const std::string &path) {
        env.reset();
        env = std::make_unique<vltest::ScopedEnv>("VELLICOR_CONFIG_DIR", path.c_str());
        vl::settings::Store::ResetRoots();
    }
    void Store(const std::string &section, const std::string &name, const vl::settings::Value &v) {
        vl::settings::Key key;
        ASSERT_EQ(
            vl::settings::Key::Create(vl::settings::Root::CurrentUser, AddinBranch() + "\\" + section, key),
            vl::settings::kOk);
        ASSERT_EQ(key.SetValue(name, v), vl::settings::kOk);
    }
    // Reads without creating the section.
    bool Stored(const std::string &section, const std::string &name, vl::settings::Value &v) {
        vl::settings::Key key;
        return vl::settings::Key::Open(vl::settings::Root::CurrentUser, AddinBranch() + "\\" + section,
                                       key) == vl::settings::kOk &&
               key.GetValue(name, v) == vl::settings::kOk;
    }

    vltest::TempDir dir;
    std::unique_ptr<vltest::ScopedEnv> env;
};

} // namespace penroost::test
