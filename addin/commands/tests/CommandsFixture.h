// A fresh user-interface context with scripted prompts and a manual clock, and a settings
// folder of the test's own, for the add-in's command core.
#pragma once

#include "AddinTestEnv.h"
#include "CommandDispatcher.h"
#include "ServerInterfaces.h"
#include "ui_context.h"

#include <gtest/gtest.h>

class CommandsTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        UiContext::Reset();
        UiContext::Get().UseManualClock();
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        if (prompts) // null when a derived SetUp skipped the test before this one's SetUp ran
            EXPECT_TRUE(prompts->VerifyDone());
        penroost::ClearPendingCommands();
        penroost::SetCurrentServerFactory(nullptr);
        UiContext::Reset();
        AddinSettingsTest::TearDown();
    }
    const std::vector<UINT> &Beeps() { return UiContext::Get().Headless()->Beeps(); }
    // Lets the message loop run for a while (timers fire in order).
    void RunLoop(std::uint64_t ms = 1) { UiContext::Get().AdvanceClock(ms); }

    UiScriptedPrompts *prompts = nullptr;
};
