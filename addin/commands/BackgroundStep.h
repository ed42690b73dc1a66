// One background step for the active document, as the background formatter runs it on the
// user-interface thread: nothing while a dialog of the host is shown, the user types or the
// selection lies outside the stories the scans walk; else
// the document's reformatting tasks run once (ReformattingTasks.h) and, when they report a
// change, the format pass starts with the document's layout and the change scan takes a new
// snapshot once the result is written.
//
// Each document keeps its own task queue for as long as it lives. Its first step looks
// through the whole document for temporary citations, so that those it held when it opened
// are formatted too; later steps look around the caret. A failure is reported once
// and suspends instant formatting for the document, so it does not repeat every half second.
//
// Thread: user-interface thread.
#pragma once

#include "FormatDocument.h"
#include "HostActivity.h"
#include "ReformattingTasks.h"

#include <functional>
#include <map>
#include <memory>

namespace penroost {

class WTDocumentImp;

// The reformatting tasks' view of a document object: its citation fields in walk order.
std::unique_ptr<IReformattingDocument> BindReformattingDocument(std::shared_ptr<WTDocumentImp> document);

class BackgroundStep {
public:
    // `pause` is CBackgroundFormatter::Pause (called without waiting before a pass).
    BackgroundStep(const HostActivity &activity, std::function<void(bool)> pause)
        : m_activity(activity), m_pause(std::move(pause)) {}

    // True when a format pass ran.
    bool Run(const std::shared_ptr<WTDocumentImp> &document, WT::IServer &server,
             const FormatDocumentOptions &options);

private:
    ReformattingQueue &QueueOf(const std::shared_ptr<WTDocumentImp> &document);

    const HostActivity &m_activity;
    std::function<void(bool)> m_pause;
    // Each document's queue, and whether its first step has looked through the whole of it
    // for temporary citations (those it held when it opened).
    struct Queue {
        std::unique_ptr<ReformattingQueue> queue;
        bool scannedWhole = false;
    };
    Queue &EntryOf(const std::shared_ptr<WTDocumentImp> &document);
    std::map<std::weak_ptr<WTDocumentImp>, Queue, std::owner_less<std::weak_ptr<WTDocumentImp>>> m_queues;
};

} // namespace penroost
