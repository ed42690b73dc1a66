// The program's wait cursor, counted so that nested users stack: the first Begin shows
// it over every window, the matching last End takes it away. A screen backend installs
// the hook that shows it (its toolkit's override cursor); without one only the count is
// kept, which tests read.
#pragma once

#include <functional>

void UiSetBusyCursorHook(std::function<void(bool on)> show);
void UiBeginBusyCursor();
void UiEndBusyCursor();
int UiBusyCursorDepth();

// The wait cursor for as long as the object lives.
class CWaitCursor {
public:
    CWaitCursor() { UiBeginBusyCursor(); }
    ~CWaitCursor() { UiEndBusyCursor(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;
};
