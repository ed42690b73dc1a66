// The lights of the lock keys, read from the X server's keyboard extension: Qt keeps
// no state of them, and a key toggled while another program had the focus changes
// them without any event here.
#include "ui_qt_peer.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>

bool UiQtLockKeyOn(UiQtLockKey key) {
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    static const char *const names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    static Atom atoms[3] = {};
    const auto i = static_cast<size_t>(key);
    if (!atoms[i])
        atoms[i] = XInternAtom(display, names[i], False);
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atoms[i], nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}
