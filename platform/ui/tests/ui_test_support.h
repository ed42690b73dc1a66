// Test fixture for the window layer: a fresh context with a manual clock and scripted
// prompts whose unexpected questions fail the test.
#pragma once

#include "ui_context.h"
#include "ui_dlgtemplate.h"
#include "ui_strings.h"
#include "VlScriptedPrompts.h"

#include <gtest/gtest.h>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        UiContext::Get().UseManualClock(1000);
        UiContext::Get().SetLogSink([this](const std::string &line) { log.push_back(line); });
    }
    void TearDown() override {
        prompts->VerifyDone();
        UiContext::Reset();
    }
    UiScriptedPrompts *prompts = nullptr;
    std::vector<std::string> log;
};
