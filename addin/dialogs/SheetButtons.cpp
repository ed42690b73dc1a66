/*
 * Hides a property sheet's Apply button and gives its place to OK, or changes nothing when either
 * button is missing.
 */
#include "SheetButtons.h"

#include "ui_propsheet.h"

namespace penroost {

void RemoveApplyButton(CPropertySheet &sheet) {
    CWnd *apply = sheet.GetDlgItem(ID_APPLY_NOW);
    CWnd *ok = sheet.GetDlgItem(IDOK);
    if (!apply || !ok)
        return;
    CRect place;
    apply->GetWindowRect(&place);
    // The rectangle is in screen coordinates, but moving a child window takes its parent's client
    // coordinates, so both corners are converted.
    CPoint a{place.left, place.top}, b{place.right, place.bottom};
    sheet.ScreenToClient(&a);
    sheet.ScreenToClient(&b);
    apply->ShowWindow(SW_HIDE);
    ok->MoveWindow(CRect{a.x, a.y, b.x, b.y});
}

} // namespace penroost
