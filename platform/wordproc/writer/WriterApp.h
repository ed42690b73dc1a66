// The Writer host's application: the connection, the documents handed out (one object per
// Writer document) and the event listeners.
//
// Threads: the host's operations run on the caller's thread; a host connected over a socket
// hears Writer's reports on a thread of the bridge. The documents handed out, the listeners
// and the pairing of events (EventsOnce) are shared between the two under one lock, never
// held over a call into Writer or a listener.
#pragma once

#include "WordModel.h"
#include "WriterConnection.h"
#include "WriterDocHost.h"
#include "WriterEventsOnce.h"

#include <com/sun/star/text/XTextDocument.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace wordproc::writer {

class WriterDoc;

class WriterApp : public Application, public DocumentHost, public std::enable_shared_from_this<WriterApp> {
public:
    WriterApp(std::shared_ptr<WriterConnection> conn, bool hidden)
        : m_conn(std::move(conn)), m_hidden(hidden) {}

    Options &GetOptions() override { return m_options; }
    std::u16string Version() const override { return m_version; }
    // The keyword this host writes itself, between blanks.
    std::optional<std::u16string> EmptyFieldCode(int type) const override;
    void SetVersion(const std::u16string &version) override { m_version = version; }
    // Screen updating off (a command at work) locks the controllers of every document the
    // host holds, so Writer neither redraws nor lays out after each edit; on unlocks them.
    void SetScreenUpdating(bool on) override;
    std::shared_ptr<Documents> GetDocuments() override;
    std::shared_ptr<Document> ActiveDocument() override;
    bool IsObjectValid(const Document &document) const override;
    void AddEvents(std::shared_ptr<DocumentEvents> listener) override;
    void RemoveEvents(const DocumentEvents *listener) override;

    // The Writer documents open now, in the desktop's order, each with its one object.
    std::vector<std::shared_ptr<WriterDoc>> Open();
    std::shared_ptr<WriterDoc> Wrap(const css::uno::Reference<css::text::XTextDocument> &model);
    void Forget(const WriterDoc *doc) override;
    // The host's own event; one Writer reported already is not delivered again.
    void Fire(const std::function<void(DocumentEvents &)> &event) override;
    // Writer's report of an event; false (not delivered) when the host fired it already.
    bool FireFromOffice(const std::function<void(DocumentEvents &)> &event);
    // The office's event loop turned: Writer's reports made before it no longer wait for the
    // host's own, unless a host operation that fires them (opening or adding a document) is
    // still under way; then they wait until it ends.
    void OfficeLoopTurned();
    // Held while such an operation runs.
    class Operation {
    public:
        explicit Operation(WriterApp &app);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        WriterApp &m_app;
    };
    bool Hidden() const { return m_hidden; }
    const std::shared_ptr<WriterConnection> &Conn() const { return m_conn; }

private:
    std::shared_ptr<WriterConnection> m_conn;
    bool m_hidden;
    Options m_options;
    std::u16string m_version = u"16.0";
    std::vector<std::shared_ptr<WriterDoc>> m_docs;
    std::vector<std::shared_ptr<DocumentEvents>> m_listeners;
    EventsOnce m_once;
    int m_operations = 0;     // host operations under way
    bool m_turnWaits = false; // the office's loop turned during one
    mutable std::recursive_mutex m_mutex;
    void Deliver(const std::function<void(DocumentEvents &)> &event);
    // Delivers the event unless it is a document's once-only event that the other side (the
    // host, or Writer) reported already; whether it was delivered.
    bool DeliverOnce(const std::function<void(DocumentEvents &)> &event, bool fromOffice);
};

} // namespace wordproc::writer
