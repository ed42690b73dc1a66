// The layer's log below the context.
#include "ui_log.h"

#include <atomic>
#include <iostream>

namespace {
std::atomic<UiLogTarget> g_target{nullptr};
}

void UiLog(const std::string &line) {
    if (UiLogTarget target = g_target.load())
        target(line);
    else
        std::cerr << "ui: " << line << '\n';
}

void UiSetLogTarget(UiLogTarget target) {
    g_target.store(target);
}
