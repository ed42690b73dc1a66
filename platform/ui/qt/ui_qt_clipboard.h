// The desktop's clipboard for the window layer's clipboard (UiClipboard): text,
// rich text and HTML shared with other programs, the program's own formats beside.
//
// Thread: user-interface thread.
#pragma once

// Connects the layer's clipboard to the desktop's (QGuiApplication::clipboard).
void UiQtInstallClipboard();
