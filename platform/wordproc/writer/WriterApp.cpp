/*
 * Gives each text document open in the office one shared WriterDoc and brings document events from
 * the host and from Writer to the same listeners. Open, ActiveDocument and the collection's Load
 * all obtain their objects from Wrap, which looks them up in m_docs. Fire and FireFromOffice meet
 * in DeliverOnce, where m_once decides whether the other side has already reported the event.
 * Adding, opening or copying a document holds an Operation from before the load until its events
 * are fired. m_mutex guards the lists, the pairing and the counters; lists are copied under it and
 * used after its release.
 */
#include "WriterApp.h"

#include "TextModel.h"
#include "Uno.h"
#include "WriterDoc.h"
#include "WriterHost.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <osl/file.hxx>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace wordproc::writer {

using css::uno::Any;
using css::uno::Sequence;

// Asks the desktop afresh on each call instead of listing m_docs, so a document the person opened
// since is found and gets its object here.
std::vector<std::shared_ptr<WriterDoc>> WriterApp::Open() {
    return Guarded("WriterApp::Open", [&] {
        std::vector<std::shared_ptr<WriterDoc>> out;
        auto components = m_conn->Desktop()->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            // The query leaves the reference empty for a component that is not a text document,
            // such as a spreadsheet, and the loop skips it.
            Reference<css::text::XTextDocument> model(components->nextElement(), UNO_QUERY);
            if (model.is())
                out.push_back(Wrap(model));
        }
        return out;
    });
}

// Looks the document up by its XInterface, the reference UNO defines as an object's identity. The
// second lookup, under the same lock as the push_back, keeps two threads from adding two objects
// for one document: the loser drops its own and returns the winner's.
std::shared_ptr<WriterDoc> WriterApp::Wrap(const Reference<css::text::XTextDocument> &model) {
    const Reference<css::uno::XInterface> key(model, UNO_QUERY);
    auto find = [&]() -> std::shared_ptr<WriterDoc> {
        for (auto &d : m_docs)
            if (d->Key() == key)
                return d;
        return nullptr;
    };
    {
        std::lock_guard<std::recursive_mutex> hold(m_mutex);
        if (auto d = find())
            return d;
    }
    // Made outside the lock (it calls into Writer); the other thread may have made one meanwhile.
    auto made = std::make_shared<WriterDoc>(m_conn, this, model);
    {
        std::lock_guard<std::recursive_mutex> hold(m_mutex);
        if (auto d = find())
            return d;
        m_docs.push_back(made);
    }
    // SetScreenUpdating reaches only the documents in m_docs when it runs, so one added while
    // updating is off has to be locked here.
    if (!ScreenUpdating())
        made->LockControllers(true);
    return made;
}

void WriterApp::SetScreenUpdating(bool on) {
    Application::SetScreenUpdating(on);
    std::vector<std::shared_ptr<WriterDoc>> docs;
    {
        std::lock_guard<std::recursive_mutex> hold(m_mutex);
        docs = m_docs;
    }
    // The argument is inverted: turning updating off (on = false) calls LockControllers(true).
    for (auto &d : docs)
        d->LockControllers(!on);
}

void WriterApp::Forget(const WriterDoc *doc) {
    // Locals are destroyed in reverse order, so being declared before the lock makes this
    // reference go after the mutex is released.
    std::shared_ptr<WriterDoc> gone; // released outside the lock
    std::lock_guard<std::recursive_mutex> hold(m_mutex);
    // The pairing goes by the document's pointer, and a later document may be allocated at the
    // same address, so the old entries must go with the document.
    m_once.Forget(doc);
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        if (it->get() == doc) {
            gone = std::move(*it);
            m_docs.erase(it);
            break;
        }
    }
}

void WriterApp::Fire(const std::function<void(DocumentEvents &)> &event) {
    DeliverOnce(event, false);
}

bool WriterApp::FireFromOffice(const std::function<void(DocumentEvents &)> &event) {
    return DeliverOnce(event, true);
}

// An event that Classify does not recognise skips the pairing and is delivered each time.
// Otherwise the side that reports first gets true and delivers; the lock covers only that
// decision, so listeners are free to call back into the application.
bool WriterApp::DeliverOnce(const std::function<void(DocumentEvents &)> &event, bool fromOffice) {
    OnceEvent kind;
    const Document *doc = nullptr;
    if (EventsOnce::Classify(event, kind, doc)) {
        std::lock_guard<std::recursive_mutex> hold(m_mutex);
        if (!(fromOffice ? m_once.FromOffice(doc, kind) : m_once.FromHost(doc, kind)))
            return false;
    }
    Deliver(event);
    return true;
}

// Example: Writer reports a new document while Add is still loading it, and the loop turns.
// m_operations is 1, so the turn is only noted, and the pairing still knows of the report when Add
// fires its own NewDocument.
void WriterApp::OfficeLoopTurned() {
    std::lock_guard<std::recursive_mutex> hold(m_mutex);
    if (m_operations > 0)
        m_turnWaits = true;
    else
        m_once.LoopTurned();
}

WriterApp::Operation::Operation(WriterApp &app) : m_app(app) {
    std::lock_guard<std::recursive_mutex> hold(m_app.m_mutex);
    ++m_app.m_operations;
}

WriterApp::Operation::~Operation() {
    std::lock_guard<std::recursive_mutex> hold(m_app.m_mutex);
    // With two operations under way the first to end leaves the count at 1 and the noted turn
    // untouched; the last one passes it on and clears it. Several turns noted meanwhile count as
    // one.
    if (--m_app.m_operations == 0 && std::exchange(m_app.m_turnWaits, false))
        m_app.m_once.LoopTurned();
}

void WriterApp::Deliver(const std::function<void(DocumentEvents &)> &event) {
    // The copy also keeps each listener alive during its call. One removed during the delivery
    // still hears this event; one added hears only later ones.
    std::vector<std::shared_ptr<DocumentEvents>> listeners; // a listener may remove itself
    {
        std::lock_guard<std::recursive_mutex> hold(m_mutex);
        listeners = m_listeners;
    }
    for (auto &l : listeners)
        event(*l);
}

void WriterApp::AddEvents(std::shared_ptr<DocumentEvents> listener) {
    std::lock_guard<std::recursive_mutex> hold(m_mutex);
    m_listeners.push_back(std::move(listener));
}

void WriterApp::RemoveEvents(const DocumentEvents *listener) {
    std::lock_guard<std::recursive_mutex> hold(m_mutex);
    std::erase_if(m_listeners, [&](const std::shared_ptr<DocumentEvents> &l) { return l.get() == listener; });
}

bool WriterApp::IsObjectValid(const Document &document) const {
    const auto *doc = dynamic_cast<const WriterDoc *>(&document);
    return doc && doc->Alive();
}

std::optional<std::u16string> WriterApp::EmptyFieldCode(int type) const {
    return EmptyFieldCodeOfType(type);
}

std::shared_ptr<Document> WriterApp::ActiveDocument() {
    return Guarded("WriterApp::ActiveDocument", [&] {
        // The current component may be absent or not a text document; then the first open text
        // document stands in.
        Reference<css::text::XTextDocument> model(m_conn->Desktop()->getCurrentComponent(), UNO_QUERY);
        std::shared_ptr<WriterDoc> doc;
        if (model.is()) {
            doc = Wrap(model);
        } else {
            auto all = Open();
            if (all.empty())
                throw WordError(kErrNoMember, "no document is open");
            doc = all.front();
        }
        // The person may have typed since the last command: read the document again if so.
        doc->InvalidateIfChangedOutside();
        return doc;
    });
}

namespace {

class WriterDocuments : public Documents {
public:
    explicit WriterDocuments(std::shared_ptr<WriterApp> app) : m_app(std::move(app)) {}
    int Count() const override { return static_cast<int>(m_app->Open().size()); }
    std::shared_ptr<Document> Item(int index) const override {
        auto all = m_app->Open();
        // Indexes start at 1: with two documents open, 1 and 2 give all[0] and all[1], while 0 and
        // 3 throw.
        if (index < 1 || index > static_cast<int>(all.size()))
            throw WordError(kErrNoMember, "no such document");
        return all[index - 1];
    }
    std::shared_ptr<Document> Item(const std::u16string &name) const override {
        for (auto &d : m_app->Open())
            if (d->Name() == name || d->FullName() == name)
                return d;
        throw WordError(kErrNoMember, "no such document");
    }
    std::shared_ptr<Document> Add() override {
        WriterApp::Operation op(*m_app);
        auto doc = Load(rtl::OUString::createFromAscii("private:factory/swriter"));
        m_app->Fire([&](DocumentEvents &e) { e.NewDocument(*doc); });
        m_app->Fire([](DocumentEvents &e) { e.DocumentChange(); });
        return doc;
    }
    std::shared_ptr<Document> Open(const std::string &path) override {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw WordError(kErrFile, "cannot open " + path);
        WriterApp::Operation op(*m_app);
        rtl::OUString url;
        osl::FileBase::getFileURLFromSystemPath(ToOU(std::filesystem::absolute(path).string()), url);
        auto doc = Load(url);
        const std::string ext = std::filesystem::path(path).extension().string();
        // Done before DocumentOpen fires, so listeners find the file's data in place. Writer's own
        // load report may have asked for the same.
        if (ext == ".docx" || ext == ".DOCX")
            doc->TakeFromDocxOnce(path);
        m_app->Fire([&](DocumentEvents &e) { e.DocumentOpen(*doc); });
        m_app->Fire([](DocumentEvents &e) { e.DocumentChange(); });
        return doc;
    }

    std::shared_ptr<Document> AddCopy(const Document &source) override {
        auto *from = dynamic_cast<WriterDoc *>(const_cast<Document *>(&source));
        if (!from || !m_app->IsObjectValid(source))
            throw WordError(kErrInvalidArg, "not an open document of this host");
        WriterApp::Operation op(*m_app);
        // The source as it stands, stored aside as a .docx and opened again as a new untitled
        // document (a template's copy), with what Writer alone would drop carried over.
        const std::filesystem::path temp =
            std::filesystem::temp_directory_path() / ("wordproc-writer-copy-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(++m_copies) + ".docx");
        // Removes the temporary file on every way out, also when storing or loading throws. The
        // error_code overload matters, since an exception leaving a destructor would end the
        // process.
        struct Remove {
            std::filesystem::path path;
            ~Remove() {
                std::error_code ec;
                std::filesystem::remove(path, ec);
            }
        } remove{temp};
        from->StoreCopyAsDocx(temp.string());
        rtl::OUString url;
        osl::FileBase::getFileURLFromSystemPath(ToOU(temp.string()), url);
        auto doc = Load(url, true);
        // Must run while the temporary file still exists, and before NewDocument is fired.
        doc->TakeFromDocx(temp.string());
        doc->SetSources(from->Sources());
        m_app->Fire([&](DocumentEvents &e) { e.NewDocument(*doc); });
        m_app->Fire([](DocumentEvents &e) { e.DocumentChange(); });
        return doc;
    }

private:
    std::shared_ptr<WriterDoc> Load(const rtl::OUString &url, bool asTemplate = false) {
        Sequence<css::beans::PropertyValue> args(asTemplate ? 2 : 1);
        args.getArray()[0].Name = "Hidden";
        args.getArray()[0].Value <<= m_app->Hidden();
        if (asTemplate) {
            args.getArray()[1].Name = "AsTemplate";
            args.getArray()[1].Value <<= true;
        }
        Reference<css::frame::XComponentLoader> loader(m_app->Conn()->Desktop(), UNO_QUERY_THROW);
        Reference<css::lang::XComponent> component;
        try {
            component = loader->loadComponentFromURL(url, "_blank", 0, args);
        } catch (const css::uno::Exception &e) {
            throw CallError(e, kErrFile, "Writer cannot open " + Utf8(url));
        }
        Reference<css::text::XTextDocument> model(component, UNO_QUERY);
        if (!model.is()) {
            // A file that opened as something else, such as a spreadsheet, is closed again so that
            // it does not stay open in the office with nobody holding it.
            if (component.is())
                component->dispose();
            throw WordError(kErrBadDocument, Utf8(url) + " is not a text document");
        }
        // Writer may have reported the document during the load and had it wrapped already; Wrap
        // then returns that same object.
        return m_app->Wrap(model);
    }
    std::shared_ptr<WriterApp> m_app;
    int m_copies = 0;
};

} // namespace

std::shared_ptr<Documents> WriterApp::GetDocuments() {
    // The collection shares ownership of the application and keeps it alive. shared_from_this
    // requires that a shared_ptr already owns this object.
    return std::make_shared<WriterDocuments>(shared_from_this());
}

} // namespace wordproc::writer

namespace wordproc {

std::shared_ptr<Application> ConnectWriterApplication(const std::string &host, int port, bool hidden) {
    return std::make_shared<writer::WriterApp>(std::make_shared<writer::WriterConnection>(host, port),
                                               hidden);
}

} // namespace wordproc
