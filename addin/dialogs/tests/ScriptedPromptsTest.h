// A settings folder of the test's own and a fresh user-interface context with scripted
// prompts: a question the script does not expect fails the test, and so does an expected
// one that was never asked.
#pragma once

#include "AddinTestEnv.h"

#include "VlScriptedPrompts.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <string>

class ScriptedPromptsTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &vltest::FreshScriptedPrompts();
    }
    void TearDown() override {
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Reset();
        AddinSettingsTest::TearDown();
    }

    UiScriptedPrompts *prompts = nullptr;
};
