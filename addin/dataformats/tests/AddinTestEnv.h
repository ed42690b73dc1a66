// Settings, machine settings and a data folder of the test's own, so that the add-in's
// preferences start empty and nothing one test sets (a machine's content folder, the
// person's styles folder) is read by another.
#pragma once

#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class AddinSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = std::make_unique<vltest::ScopedEnv>("VELLICOR_CONFIG_DIR", dir.path().c_str());
        machine =
            std::make_unique<vltest::ScopedEnv>("VELLICOR_MACHINE_CONFIG_DIR", (dir / "machine").c_str());
        data = std::make_unique<vltest::ScopedEnv>("VELLICOR_DATA_DIR", (dir / "data").c_str());
        vl::settings::Store::ResetRoots();
    }
    void TearDown() override {
        data.reset();
        machine.reset();
        env.reset();
        vl::settings::Store::ResetRoots();
    }

    vltest::TempDir dir;
    std::unique_ptr<vltest::ScopedEnv> env, machine, data;
};
