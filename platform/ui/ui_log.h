// The layer's log for the parts below the context (the prompt providers' interface):
// a line goes to the current context's log (UiContext::Log), which installs itself as
// the target when made; before any context exists, to standard error as a context
// without a log sink would.
#pragma once

#include <string>

using UiLogTarget = void (*)(const std::string &line);

void UiLog(const std::string &line);
void UiSetLogTarget(UiLogTarget target);
