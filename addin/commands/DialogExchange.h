// Data exchange of the add-in's dialog fields that need more than the window layer's text:
// UTF-16 values in edit boxes and combo boxes, measurements in twips shown in the user's
// units, and citation text parts escaped in the temporary-citation syntax of the sibling
// families.
//
// Thread: user-interface thread.
#pragma once

#include "ui_ddx.h"

#include <string>

namespace penroost {

// A UTF-16 value in an edit box; with a positive `maxChars`, longer text fails the exchange.
void DDX_Text16(CDataExchange *pDX, UINT id, std::u16string &value, int maxChars = 0);
// A UTF-16 value in a combo box's edit part (or its chosen item).
void DDX_CBText16(CDataExchange *pDX, UINT id, std::u16string &value);
// Saving: the typed measurement in twips (-1 when unreadable). Loading: "%.3f cm" on a
// metric system, else "%.3f in".
void DDX_Measurement(CDataExchange *pDX, UINT id, int &twips);
// Outside minimum..maximum: the warning (limits in inches) and the exchange fails on the
// control. Checked in both directions.
void DDV_MeasurementRange(CDataExchange *pDX, int twips, int minimum, int maximum);
// A citation text part: shown unescaped, stored escaped (sibling families); as it is for
// this product.
void DDX_TempCitationText(CDataExchange *pDX, UINT id, std::u16string &text);

} // namespace penroost
