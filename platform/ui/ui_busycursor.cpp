// The counted wait cursor. User-interface thread only.
#include "ui_busycursor.h"

namespace {
int gDepth = 0;
std::function<void(bool)> &Hook() {
    static std::function<void(bool)> hook;
    return hook;
}
} // namespace

void UiSetBusyCursorHook(std::function<void(bool on)> show) {
    Hook() = std::move(show);
}

void UiBeginBusyCursor() {
    if (gDepth++ == 0 && Hook())
        Hook()(true);
}

void UiEndBusyCursor() {
    if (gDepth > 0 && --gDepth == 0 && Hook())
        Hook()(false);
}

int UiBusyCursorDepth() {
    return gDepth;
}
