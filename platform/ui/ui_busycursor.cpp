// The counted busy cursor. User-interface thread only.
#include "ui_busycursor.h"

namespace {
// Keeps one count per cursor shape and derives the shape to show from both. Begin and End change a
// count and then call Show, which tells the hook only when the resulting shape differs from
// gShown.
int gWait = 0;
int gStarting = 0;
UiBusyKind gShown = UiBusyKind::None;

std::function<void(UiBusyKind)> &Hook() {
    static std::function<void(UiBusyKind)> hook;
    return hook;
}

void Show() {
    const UiBusyKind now = gWait > 0 ? UiBusyKind::Wait : gStarting > 0 ? UiBusyKind::AppStarting : UiBusyKind::None;
    if (now == gShown)
        return;
    // Recorded before the hook runs, so that a hook asking for the current shape gets the new one.
    gShown = now;
    if (Hook())
        Hook()(now);
}

int &Count(UiBusyKind kind) {
    return kind == UiBusyKind::AppStarting ? gStarting : gWait;
}
} // namespace

void UiSetBusyCursorHook(std::function<void(UiBusyKind shown)> show) {
    Hook() = std::move(show);
}

void UiBeginBusyCursor(UiBusyKind kind) {
    if (kind == UiBusyKind::None)
        return;
    ++Count(kind);
    Show();
}

void UiEndBusyCursor(UiBusyKind kind) {
    if (kind == UiBusyKind::None)
        return;
    int &n = Count(kind);
    // An End without a Begin leaves the count at zero, so the next Begin still shows the cursor.
    if (n > 0)
        --n;
    Show();
}

int UiBusyCursorDepth() {
    return gWait + gStarting;
}

UiBusyKind UiBusyCursorShown() {
    return gShown;
}
