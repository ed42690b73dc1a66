#include "CommandContext.h"

namespace penroost {

namespace {

ActiveDocumentSource &Source() {
    static ActiveDocumentSource source;
    return source;
}

BackgroundControl &Background() {
    static BackgroundControl control;
    return control;
}

} // namespace

void SetActiveDocumentSource(ActiveDocumentSource source) {
    Source() = std::move(source);
}

std::shared_ptr<WTDocumentImp> CommandDocument() {
    return Source() ? Source()() : nullptr;
}

void SetBackgroundControl(BackgroundControl control) {
    Background() = std::move(control);
}

const BackgroundControl &GetBackgroundControl() {
    return Background();
}

} // namespace penroost
