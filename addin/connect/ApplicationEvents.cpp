/*
 * Links one sink to the host's application events through a single process-wide Connection.
 * AdviseApplicationEvents wraps the sink in an EventListener and registers it with the
 * Application; the listener turns host events into the sink's reactions, which run the hooks they
 * were given. Unhooking and releasing are separate steps: Quit unhooks but leaves the listener
 * held, while UnadviseApplicationEvents does both.
 */
#include "ApplicationEvents.h"

namespace penroost {

namespace {

template <class F> void Swallow(F &&f) {
    try {
        f();
    } catch (...) {
        // An event reaction never fails the host's own action.
    }
}

// The listener the host calls; it forwards to the reactions.
class EventListener : public wordproc::DocumentEvents {
public:
    explicit EventListener(std::unique_ptr<CApplicationEventSink> sink) : m_sink(std::move(sink)) {}
    void DocumentChange() override { Swallow([&] { m_sink->OnDocumentChange(); }); }
    void DocumentOpen(wordproc::Document &d) override { Swallow([&] { m_sink->OnDocumentOpen(d); }); }
    // A new document takes the same reaction as an opened one, so documentOpened runs for both.
    void NewDocument(wordproc::Document &d) override { Swallow([&] { m_sink->OnDocumentOpen(d); }); }
    void DocumentBeforeClose(wordproc::Document &d) override {
        Swallow([&] { m_sink->OnDocumentBeforeClose(d); });
    }
    void DocumentBeforeSave(wordproc::Document &d) override { Swallow([&] { m_sink->OnDocumentBeforeSave(d); }); }
    // The host's own Quit event: the reaction, then the sink unhooks itself.
    void Quit() override;
    void React() { Swallow([&] { m_sink->OnQuit(); }); }

private:
    std::unique_ptr<CApplicationEventSink> m_sink;
};

struct Connection {
    std::shared_ptr<EventListener> listener;
    std::weak_ptr<wordproc::Application> app; // empty once the sink unhooked itself
};

Connection &Connected() {
    static Connection c;
    return c;
}

// An Application that is already gone is not called, and a RemoveEvents that throws still leaves
// the connection marked as unhooked. A second call finds the weak reference empty and changes
// nothing.
void Unhook(Connection &c) {
    if (auto app = c.app.lock())
        Swallow([&] { app->RemoveEvents(c.listener.get()); });
    c.app.reset();
}

} // namespace

void EventListener::Quit() {
    Connection &c = Connected();
    // Both the host and FireApplicationQuit can arrive here. The first pass empties c.app, so a
    // later one stops at this test and OnQuit is not repeated.
    if (c.listener.get() != this || c.app.expired())
        return;
    std::shared_ptr<EventListener> keep = c.listener; // the sink holds itself while it unhooks
    React();
    Unhook(c);
}

void CApplicationEventSink::OnQuit() {
    if (m_hooks.clearDocumentCache)
        m_hooks.clearDocumentCache();
    if (m_hooks.shutDownLibraryProgram && m_hooks.shutDownLibraryProgram() && m_hooks.requestLibraryExit)
        m_hooks.requestLibraryExit();
}

void CApplicationEventSink::OnDocumentChange() {
    if (m_hooks.updateDocumentCache)
        m_hooks.updateDocumentCache();
}

void CApplicationEventSink::OnDocumentOpen(wordproc::Document &doc) {
    if (m_hooks.documentOpened)
        m_hooks.documentOpened(doc);
}

void CApplicationEventSink::OnDocumentBeforeClose(wordproc::Document &doc) {
    if (m_hooks.documentClosing)
        m_hooks.documentClosing(doc);
}

void CApplicationEventSink::OnDocumentBeforeSave(wordproc::Document &doc) {
    if (m_hooks.documentSaving)
        m_hooks.documentSaving(doc);
}

void AdviseApplicationEvents(const std::shared_ptr<wordproc::Application> &app,
                             std::unique_ptr<CApplicationEventSink> sink) {
    Connection &c = Connected();
    // After Quit the listener is still held, so a new sink is refused until
    // UnadviseApplicationEvents has run.
    if (c.listener || !app || !sink)
        return;
    auto listener = std::make_shared<EventListener>(std::move(sink));
    try {
        app->AddEvents(listener);
    } catch (...) {
        return; // the add-in then runs without application events and says nothing
    }
    // Stored only once AddEvents has succeeded: a failed attempt leaves the Connection empty, and
    // a later call can try again.
    c.listener = std::move(listener);
    c.app = app;
}

void UnadviseApplicationEvents() {
    Connection &c = Connected();
    Unhook(c);
    // Must follow Unhook, which needs the listener's address for RemoveEvents.
    c.listener.reset();
}

bool ApplicationEventsConnected() { return Connected().app.lock() != nullptr; }

void FireApplicationQuit() {
    Connection &c = Connected();
    if (!c.listener || c.app.expired())
        return;
    c.listener->Quit();
}

} // namespace penroost
