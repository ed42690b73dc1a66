// Filling preview edits and the fixed font; see OstrelPreviewEdit.h.
#include "OstrelPreviewEdit.h"

#include "OstrelPreview.h"

void SetFixedFont(CWnd &edit) {
    UiFont font;
    font.face = "Courier";
    font.height = -11; // 8 points at 96 pixels an inch
    if (!(edit.GetFont() == font))
        edit.SetFont(font, TRUE);
}

void ShowTagListPreview(CEdit &edit, const CCapService &service, const CTagPosition &pos) {
    edit.SetWindowText(GetTagListPreview(service, pos));
}

void ShowTagPreview(CEdit &edit, const CCapTagInfo &entry) {
    edit.SetWindowText(GetTagPreview(entry));
}
