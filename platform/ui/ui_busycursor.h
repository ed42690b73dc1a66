// The program's busy cursor, counted so that nested users stack: the first Begin
// shows it over every window, the matching last End takes it away. Two shapes: the
// wait cursor (the program takes no input) and the application-starting cursor
// (work goes on, a window such as a progress window still answers); while any user
// asks for the wait cursor it is the one shown. A screen backend installs the hook
// that shows the shape (its toolkit's override cursor); without one only the counts
// are kept, which tests read.
#pragma once

#include <functional>

enum class UiBusyKind { None = 0, Wait = 1, AppStarting = 2 };

// Called with the shape to show whenever it changes (None when the last user ends).
void UiSetBusyCursorHook(std::function<void(UiBusyKind shown)> show);
void UiBeginBusyCursor(UiBusyKind kind = UiBusyKind::Wait);
void UiEndBusyCursor(UiBusyKind kind = UiBusyKind::Wait);
// The users of both shapes together.
int UiBusyCursorDepth();
// The shape shown now.
UiBusyKind UiBusyCursorShown();

// The busy cursor for as long as the object lives.
class CBusyCursor {
public:
    explicit CBusyCursor(UiBusyKind kind = UiBusyKind::Wait) : m_kind(kind) { UiBeginBusyCursor(kind); }
    ~CBusyCursor() { UiEndBusyCursor(m_kind); }
    CBusyCursor(const CBusyCursor &) = delete;
    CBusyCursor &operator=(const CBusyCursor &) = delete;

private:
    UiBusyKind m_kind;
};

// The wait cursor for as long as the object lives.
class CWaitCursor : public CBusyCursor {
public:
    CWaitCursor() : CBusyCursor(UiBusyKind::Wait) {}
};
