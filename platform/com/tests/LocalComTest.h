// Fixture of the tests that run the object runtime in this process alone: initialised
// without a bus before each test, shut down after it (also after a failed assertion).
#pragma once

#include <gtest/gtest.h>

#include "ComRuntime.h"

namespace vltest {

class LocalComTest : public ::testing::Test {
protected:
    void SetUp() override {
        vlcom::InitOptions o;
        o.connectBus = false;
        ASSERT_EQ(vlcom::ComInitialize(o), vlcom::S_FALSE);
    }
    void TearDown() override { vlcom::ComUninitialize(); }
};

} // namespace vltest
