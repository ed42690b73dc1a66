// The read-only edit that shows a filter preview, the fixed font that the
// preview and the special-character edits share, and the two calls that fill
// a preview edit (OstrelPreview.h builds the text). User-interface thread.
#pragma once

#include "ui_controls.h"

class CCapService;
class CCapTagInfo;
struct CTagPosition;

// The 8-point "Courier" font, given to the edit unless it has it already.
void SetFixedFont(CWnd &edit);

class CPreviewEdit : public CEdit {};

void ShowTagListPreview(CEdit &edit, const CCapService &service, const CTagPosition &pos);
void ShowTagPreview(CEdit &edit, const CCapTagInfo &entry);
