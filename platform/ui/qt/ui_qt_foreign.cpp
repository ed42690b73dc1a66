// Raising another program's window on an X screen. The id may name any window inside that
// program's top level: the window that carries WM_STATE (the client's top level, below the
// window manager's frame) is the one the window manager activates.
#include "ui_qt_backend.h"

#include <QGuiApplication>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool HasWmState(Display *display, Window window, Atom wmState) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    const int rc = XGetWindowProperty(display, window, wmState, 0, 1, False, AnyPropertyType, &type, &format,
                                      &items, &after, &data);
    if (data)
        XFree(data);
    return rc == Success && type != 0;
}

// The client top level holding `window`: itself or an ancestor with WM_STATE; without one,
// the highest ancestor below the root. 0 when the window does not exist.
Window ClientTopLevel(Display *display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    for (int depth = 0; depth < 64; ++depth) {
        if (HasWmState(display, window, wmState))
            return window;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == 0 || parent == root)
            return window;
        window = parent;
    }
    return window;
}

int IgnoreErrors(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

bool UiQtBackend::RaiseForeignWindow(int64_t windowId) {
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display || windowId <= 0)
        return false;
    // A window that went away meanwhile raises X errors; they must not end the program.
    XSync(display, False);
    auto *previous = XSetErrorHandler(IgnoreErrors);
    const Window window = ClientTopLevel(display, static_cast<Window>(windowId));
    if (window != 0) {
        XMapRaised(display, window);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // a pager's request: window managers honour it
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return window != 0;
}
