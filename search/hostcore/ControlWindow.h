// The hidden window through which an association manager's workers report to their
// manager on the caller's thread: each message goes to the manager's OnControlMessage,
// which answers the messages its library's workers post.
#pragma once

#include "VlHiddenWindow.h"

#include <cstdint>

template <class Manager> class CControlWindow : public CHiddenWindow {
public:
    explicit CControlWindow(Manager *manager) : CHiddenWindow("ControlWnd"), m_manager(manager) {}
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        return m_manager->OnControlMessage(message, wParam, lParam);
    }

private:
    Manager *m_manager;
};
