// Scripted prompts for a test of windows and dialogs: a fresh window-layer context whose
// prompts fail the test on a question it did not script.
#pragma once

#include "ui_context.h"

#include <gtest/gtest.h>

#include <string>

namespace vltest {

// Resets the window layer and gives its scripted prompts; each unscripted prompt is a
// failure of the running test.
inline UiScriptedPrompts &FreshScriptedPrompts() {
    UiContext::Reset();
    UiScriptedPrompts &prompts = UiContext::Get().UseScriptedPrompts();
    prompts.SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
    return prompts;
}

} // namespace vltest
