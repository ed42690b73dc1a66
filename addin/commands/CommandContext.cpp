/*
 * Keeps the document source and the background callbacks in one static object, which the setters
 * overwrite and the readers consult at each call.
 */
#include "CommandContext.h"

namespace penroost {

namespace {

// What the connection has set; empty until it starts.
struct Context {
    ActiveDocumentSource document;
    BackgroundControl background;
};

Context &Current() {
    static Context context;
    return context;
}

} // namespace

void SetActiveDocumentSource(ActiveDocumentSource source) {
    Current().document = std::move(source);
}

std::shared_ptr<WTDocumentImp> CommandDocument() {
    const ActiveDocumentSource &source = Current().document;
    // Calling an empty std::function would throw std::bad_function_call, hence the test first.
    return source ? source() : nullptr;
}

void SetBackgroundControl(BackgroundControl control) {
    Current().background = std::move(control);
}

const BackgroundControl &GetBackgroundControl() {
    return Current().background;
}

} // namespace penroost
