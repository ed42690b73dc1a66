// The headless backend: modal dialogs go to the prompt provider; raised windows of other
// programs are only noted.
#include "ui_backend.h"
#include "ui_context.h"
#include "ui_dialog.h"

void UiHeadlessBackend::RunModalLoop(CWnd &modal) {
    if (auto *dlg = DynamicDowncast<CDialog>(&modal)) {
        UiContext::Get().Prompts().RunDialog(*dlg);
        return;
    }
    UiContext::Get().Log("modal loop without a dialog ended at once");
}

bool UiHeadlessBackend::RaiseForeignWindow(int64_t windowId) {
    if (windowId == 0)
        return false;
    m_raised.push_back(windowId);
    return true;
}
