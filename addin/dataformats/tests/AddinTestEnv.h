// A settings folder of the test's own, so that the add-in's preferences start empty.
#pragma once

#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class AddinSettingsTest : public ::testing::Test {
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
