// The current application's hooks.
#include "ui_apphooks.h"

namespace {
// Remembers the most recently constructed hooks object; a destructor clears the pointer only if it
// still names that object.
UiAppHooks *g_current = nullptr;
}

UiAppHooks::UiAppHooks() {
    g_current = this;
}

UiAppHooks::~UiAppHooks() {
    if (g_current == this)
        g_current = nullptr;
}

UiAppHooks *UiAppHooks::Current() {
    return g_current;
}
