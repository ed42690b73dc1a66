// One delivery of each document event that two sources report: the host's own operations
// (opening, adding, saving and closing a document) fire their events themselves, and Writer's
// broadcaster reports the same actions again. A listener hears the first report; the other
// source's report of the same event for the same document is dropped once.
//
// Writer may report before the host fires (it tells of a load while the host's open is
// still under way) or after it (a save is told during the store that follows the host's
// event, a remote client hears everything later). A report Writer made first is kept only
// until the office's event loop turns again (a host operation is one call on its thread); a
// host event waits for Writer's report for a while, and is forgotten with its document.
//
// Thread: the thread the host's events are fired on.
#pragma once

#include "WordModel.h"

#include <chrono>
#include <functional>
#include <vector>

namespace wordproc::writer {

enum class OnceEvent { Open, New, BeforeSave, BeforeClose };

class EventsOnce {
public:
    using Clock = std::chrono::steady_clock;
    // How long a host event waits for Writer's report of it.
    static constexpr std::chrono::seconds kHostWait{20};

    // The event a listener call is, or false for one that only one source reports.
    static bool Classify(const std::function<void(DocumentEvents &)> &event, OnceEvent &kind, const Document *&doc);

    // True when the report is to be delivered.
    bool FromHost(const Document *doc, OnceEvent kind, Clock::time_point now = Clock::now());
    bool FromOffice(const Document *doc, OnceEvent kind, Clock::time_point now = Clock::now());
    // The office's loop turned: Writer's own reports no longer wait for the host.
    void LoopTurned();
    // The document is gone: nothing of it waits any longer.
    void Forget(const Document *doc);

private:
    struct Pending {
        const Document *doc;
        OnceEvent kind;
        Clock::time_point at;
    };
    static bool Take(std::vector<Pending> &from, const Document *doc, OnceEvent kind);
    std::vector<Pending> m_host, m_office;
};

} // namespace wordproc::writer
