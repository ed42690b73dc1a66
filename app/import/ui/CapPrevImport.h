// The check before a new import: is the "Imported" list of the previous import cleared or
// are the new references appended to it? Decided by the setting "PreviousCapture" (0 ask,
// 1 clear, 2 append) or by asking with dialog 6010, and with dialog 6020 when appending
// is not possible.
//
// Contract: ConfirmPreviousImport answers 1 to go on and 0 when the person cancelled (the
// caller then stops without a message). User-interface thread; it may show its dialogs
// during an automation call.
#pragma once

#include <string>

#include "ui_dialog.h"

int ConfirmPreviousImport(const std::string &targetPath);

// Dialog 6010: 1 clear, 1040 append, 2 cancel.
class CCapPromptPrevCapDlg : public CDialog {
public:
    explicit CCapPromptPrevCapDlg(bool appendAllowed, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    static void RegisterTemplates();

private:
    bool m_appendAllowed;
};
