// Print Setup through Qt: the dialog in which a person picks the printer (or a PDF file),
// the paper and the orientation, and the printer that print jobs go to set up from the
// layer's page set-up (UiPrintSetup).
//
// Thread: user-interface thread.
#pragma once

#include "ui_print.h"

class QPrinter;

// Sets the printer up as the set-up says: a named printer, the system's default one, or
// PDF output into the set-up's file; its paper and orientation.
void UiQtApplyPageSetup(QPrinter &printer, const UiPageSetup &setup);
// The Print Setup dialog over the active window; false when cancelled.
bool UiQtRunPageSetup(UiPageSetup &setup);
