// Printing and drawing through Qt: the pages a device context recorded (CDC) are
// replayed on a QPainter, for a view's window, a printer or a PDF file.
//
// Thread: user-interface thread.
#pragma once

#include "ui_print.h"

#include <QString>

class QPainter;
class QPixmap;
class QPrinter;

// The program's registered bitmap of that id, decoded; null when none or undecodable.
const QPixmap *UiQtBitmap(UINT id);
// Draws one recorded page; scale turns the page's device units into the painter's.
void UiQtPaintPage(QPainter &painter, const UiPage &page, double scale);
// Prints a finished job on a configured printer (a real printer or a PDF file);
// false when the printer could not start.
bool UiQtPrintJob(const CDC &job, QPrinter &printer);
// The printer that print jobs go to: the system's default until a person picks
// another (or a PDF file) in the print dialog.
QPrinter &UiQtCurrentPrinter();
// Shows a finished job in a modal print preview window, whose Print button prints it.
void UiQtShowPrintPreview(const CDC &job);
// Sends every finished print job of the layer (UiPrinter) to UiQtCurrentPrinter and
// shows previews (UiPrintPreview) in UiQtShowPrintPreview; a printer that does not
// start is logged.
void UiQtInstallPrintOutput();
// Prints a finished job into a PDF file; false when the file could not be written.
bool UiQtPrintJobToPdf(const CDC &job, const QString &path);
