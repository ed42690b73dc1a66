// What every backend shares: waiting on the context, no raising of other programs, and
// the model's window area.
#include "ui_backend.h"

#include "ui_context.h"
#include "ui_window.h"

bool UiBackend::WaitForWork() {
    return UiContext::Get().WaitForWork();
}

bool UiBackend::RaiseForeignWindow(int64_t) {
    return false;
}

CSize UiBackend::MdiChildFillSize(const CWnd &child) {
    CRect area;
    if (const CWnd *parent = child.GetParent())
        parent->GetClientRect(&area);
    return CSize{area.Width(), area.Height()};
}
