// A settings folder of its own for each test of the add-in's dialogs.
#pragma once

#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class PrivateSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = std::make_unique<vltest::ScopedEnv>("VELLICOR_CONFIG_DIR", dir.path().c_str());
        vl::settings::Store::ResetRoots();
    }
    void TearDown() override {
        env.reset();
        vl::settings::Store::ResetRoots();
    }

    vltest::TempDir dir;
    std::unique_ptr<vltest::ScopedEnv> env;
};
