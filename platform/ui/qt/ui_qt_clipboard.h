// The desktop's clipboard for the window layer's clipboard (UiClipboard): text,
// rich text and HTML shared with other programs, the program's own formats beside.
//
// Thread: user-interface thread.
#pragma once

#include <memory>

class COleDataSource;
class QMimeData;

// A source as MIME data for other programs: text/plain, text/rtf (and application/rtf),
// text/html, and the program's own formats as "application/x-vellicor-<name>".
QMimeData *UiQtMimeFromSource(COleDataSource &source);
// Another program's (or this one's) MIME data as a source of the layer's formats.
std::shared_ptr<COleDataSource> UiQtSourceFromMime(const QMimeData &mime);
// Whether the data carries any of the program's own formats.
bool UiQtMimeHasOwnFormats(const QMimeData &mime);

// Connects the layer's clipboard to the desktop's (QGuiApplication::clipboard).
void UiQtInstallClipboard();
