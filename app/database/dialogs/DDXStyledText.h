// Dialog data exchange of a styled string (CStyledString) with a control of the window
// layer. Only the text crosses: the control shows the string's characters, and saving
// makes the string a plain styled string of the control's text (its styles are dropped).
//
// Contract: loading leaves the string as it is, so a dialog that is cancelled loses no
// formatting. A missing control fails the exchange (UiDataExchangeFailure, caught by
// CDialog::UpdateData) with the string unchanged. User-interface thread only.
#pragma once

#include "CStyledString.h"
#include "ui_ddx.h"

void DDX_StyledText(CDataExchange *pDX, UINT id, CStyledString &value);
