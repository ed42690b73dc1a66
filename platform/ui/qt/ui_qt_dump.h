// The widget tree as a person sees it, written to a file on request, so that tests
// driving the real program on a screen can check what is shown without reading
// pixels.
//
// Switch: the environment variable VL_UI_DUMP names the file. When it is set, the
// backend writes the dump there each time the process gets SIGUSR1 (the signal only
// wakes the event loop; the dump is written on the user-interface thread, to
// FILE.tmp first and then renamed, so a reader never sees half a dump). The layer's
// own window tree (UiDumpAllWindows) goes beside it, to FILE.layer.
//
// Format: one JSON object per line, top-level windows first with their children
// after them in depth order. Every object has "kind" ("widget", "action", "item"),
// "depth", "qt" (the widget's class), "class" and "id" (the layer window it draws,
// when there is one), "text", "x" "y" "w" "h" (screen pixels), "visible",
// "enabled". Widgets add "top" (the title of their window), "maximized" (windows
// and MDI sub-windows), "active" (the active window, and the window area's active
// sub-window) and "focus" when so, "fits" (false when a label's or button's text is wider
// than the widget). Actions (menu entries and tool bar buttons) add "cmd", "menu" (the path of menu titles,
// "" on a tool bar), "icon" (where the picture comes from: "theme", "bitmap", "glyph" for a drawn text,
// "control" for a control in a button's place,
// "" for none), "checked" and,
// for tool bar buttons, their geometry. Items (tabs of a tab bar, column headers)
// add "of" (the kind of item) and their geometry.
//
// Thread: user-interface thread.
#pragma once

#include <string>

// Installs the SIGUSR1 trigger when VL_UI_DUMP is set; needs a QApplication.
void UiQtInstallDumpTrigger();
// The dump itself, as written to the file.
std::string UiQtDumpWidgets();
