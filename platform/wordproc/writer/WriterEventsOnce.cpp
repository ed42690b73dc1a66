/*
 * Pairs the two sources' reports through two waiting lists: a report that finds its counterpart in
 * the other source's list uses it up and is dropped, otherwise it joins its own list and is
 * delivered.
 */
#include "WriterEventsOnce.h"

#include <algorithm>

namespace wordproc::writer {

namespace {

// Tells which event a listener call is, without delivering it.
class Probe : public DocumentEvents {
public:
    void DocumentOpen(Document &d) override { Seen(OnceEvent::Open, d); }
    void NewDocument(Document &d) override { Seen(OnceEvent::New, d); }
    void DocumentBeforeClose(Document &d) override { Seen(OnceEvent::BeforeClose, d); }
    void DocumentBeforeSave(Document &d) override { Seen(OnceEvent::BeforeSave, d); }

    bool seen = false;
    OnceEvent kind = OnceEvent::Open;
    const Document *doc = nullptr;

private:
    void Seen(OnceEvent k, Document &d) {
        seen = true;
        kind = k;
        doc = &d;
    }
};

} // namespace

bool EventsOnce::Classify(const std::function<void(DocumentEvents &)> &event, OnceEvent &kind, const Document *&doc) {
    Probe probe;
    // Runs the call against the probe; an event it does not override leaves `seen` false, with
    // `doc` null and `kind` merely at its initial value.
    event(probe);
    kind = probe.kind;
    doc = probe.doc;
    return probe.seen;
}

bool EventsOnce::Take(std::vector<Pending> &from, const Document *doc, OnceEvent kind) {
    auto at = std::find_if(from.begin(), from.end(), [&](const Pending &p) { return p.doc == doc && p.kind == kind; });
    if (at == from.end())
        return false;
    // Erases a single entry, so two saves waiting need two counterparts.
    from.erase(at);
    return true;
}

bool EventsOnce::FromHost(const Document *doc, OnceEvent kind, Clock::time_point now) {
    if (Take(m_office, doc, kind))
        return false;
    std::erase_if(m_host, [&](const Pending &p) { return now - p.at > kHostWait; });
    m_host.push_back({doc, kind, now});
    return true;
}

bool EventsOnce::FromOffice(const Document *doc, OnceEvent kind, Clock::time_point now) {
    // Expiry comes before matching: a host save at 0 s still absorbs a report at 20 s, but one at
    // 21 s is delivered.
    std::erase_if(m_host, [&](const Pending &p) { return now - p.at > kHostWait; });
    if (Take(m_host, doc, kind))
        return false;
    m_office.push_back({doc, kind, now});
    return true;
}

void EventsOnce::LoopTurned() { m_office.clear(); }

// Entries match by address, so a leftover one could swallow an event of a later document allocated
// at the same place.
void EventsOnce::Forget(const Document *doc) {
    std::erase_if(m_host, [&](const Pending &p) { return p.doc == doc; });
    std::erase_if(m_office, [&](const Pending &p) { return p.doc == doc; });
}

} // namespace wordproc::writer
