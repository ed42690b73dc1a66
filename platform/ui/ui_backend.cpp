// What every backend shares: waiting on the context, and no raising of other programs.
#include "ui_backend.h"

#include "ui_context.h"

bool UiBackend::WaitForWork() {
    return UiContext::Get().WaitForWork();
}

bool UiBackend::RaiseForeignWindow(int64_t) {
    return false;
}
