// The scan interval's field and its spin button, which the general preferences page and the
// instant-formatting settings dialog both show.
#pragma once

#include "PreferenceKeys.h"

#include "ui_commonctrls.h"
#include "ui_ddx.h"

namespace penroost {

// The spin button's range, with the field as its buddy.
inline void SetUpIntervalSpin(CWnd &dialog, UINT spinId, UINT fieldId) {
    if (auto *spin = DynamicDowncast<CSpinButtonCtrl>(dialog.GetDlgItem(spinId))) {
        spin->SetRange(kScanIntervalMin, kScanIntervalMax);
        spin->SetBuddy(dialog.GetDlgItem(fieldId));
    }
}

// The field's seconds, checked against the range.
inline void ExchangeInterval(CDataExchange *pDX, UINT fieldId, int &seconds) {
    DDX_Text(pDX, fieldId, seconds);
    DDV_MinMaxInt(pDX, seconds, kScanIntervalMin, kScanIntervalMax);
}

} // namespace penroost
