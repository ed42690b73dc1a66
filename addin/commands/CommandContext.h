// Where the commands find what the connection object holds: the active document and the
// background formatter. The connection sets both when it starts and clears them when it
// goes; until then a command sees no document and no formatter to pause.
//
// Thread: user-interface thread.
#pragma once

#include <functional>
#include <memory>

namespace penroost {

class WTDocumentImp;

using ActiveDocumentSource = std::function<std::shared_ptr<WTDocumentImp>()>;
void SetActiveDocumentSource(ActiveDocumentSource source);
// The active document, or none (also when no source is set).
std::shared_ptr<WTDocumentImp> CommandDocument();

struct BackgroundControl {
    std::function<void(bool wait)> pause;
    std::function<void()> resume;
};
void SetBackgroundControl(BackgroundControl control);
const BackgroundControl &GetBackgroundControl();

} // namespace penroost
