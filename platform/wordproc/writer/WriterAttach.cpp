#include "WriterAttach.h"

#include "WriterApp.h"
#include "WriterConnection.h"
#include "WriterDoc.h"

#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/awt/AsyncCallback.hpp>
#include <cppuhelper/implbase2.hxx>
#include <rtl/ref.hxx>

#include "OfficeLoop.h"
#include "Uno.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace wordproc {

namespace {

using writer::FromOU;
using writer::ToOU;
using writer::Utf8;
using writer::Reference;
using writer::UNO_QUERY;
namespace css = com::sun::star;

bool IsDocx(const std::u16string &path) {
    return path.size() > 5 && path.compare(path.size() - 5, 5, u".docx") == 0;
}

class EventForwarder : public cppu::WeakImplHelper2<css::document::XDocumentEventListener, css::frame::XTerminateListener> {
public:
    EventForwarder(std::weak_ptr<writer::WriterApp> app, Reference<css::uno::XComponentContext> context)
        : m_app(std::move(app)), m_context(std::move(context)) {}

    void SAL_CALL documentEventOccured(const css::document::DocumentEvent &event) override {
        rtl::Reference<EventForwarder> self(this);
        RunOnWriterMainThread(m_context, [self, event] { self->Deliver(event); });
    }

    void Deliver(const css::document::DocumentEvent &event) {
        auto app = m_app.lock();
        Reference<css::text::XTextDocument> model(event.Source, UNO_QUERY);
        if (!app || !model.is())
            return;
        const rtl::OUString &name = event.EventName;
        // A listener's failure must not fail the office's own action.
        try {
            // What Writer does not read of a `.docx` (field data, variables) is taken from the
            // file, as for a document the host opens, at its load or its focus, whichever Writer
            // reports first: the add-in asks for them at either.
            if (name == "OnLoad" || name == "OnFocus") {
                auto doc = app->Wrap(model);
                if (IsDocx(doc->FullName()))
                    doc->TakeFromDocxOnce(Utf8(ToOU(doc->FullName())));
            }
            if (name == "OnNew" || name == "OnLoad") {
                auto doc = app->Wrap(model);
                // A document the host opened or added itself has had its events already.
                const bool told = name == "OnNew" ? FromOffice(*app, [&](DocumentEvents &e) { e.NewDocument(*doc); })
                                                  : FromOffice(*app, [&](DocumentEvents &e) { e.DocumentOpen(*doc); });
                if (told)
                    app->Fire([](DocumentEvents &e) { e.DocumentChange(); });
            } else if ((name == "OnSaveDone" || name == "OnSaveAsDone") && IsDocx(app->Wrap(model)->FullName())) {
                // A save the person made: what Writer does not write to a `.docx` is added to
                // the file, as the host's own save does.
                auto doc = app->Wrap(model);
                doc->PutIntoDocx(Utf8(ToOU(doc->FullName())));
            } else if (name == "OnSave" || name == "OnSaveAs") {
                auto doc = app->Wrap(model);
                FromOffice(*app, [&](DocumentEvents &e) { e.DocumentBeforeSave(*doc); });
            } else if (name == "OnPrepareUnload") {
                auto doc = app->Wrap(model);
                FromOffice(*app, [&](DocumentEvents &e) { e.DocumentBeforeClose(*doc); });
            } else if (name == "OnUnload") {
                app->Forget(app->Wrap(model).get());
                app->Fire([](DocumentEvents &e) { e.DocumentChange(); });
            } else if (name == "OnFocus") {
                app->Fire([](DocumentEvents &e) { e.DocumentChange(); });
            }
        } catch (const std::exception &) {
        } catch (const css::uno::Exception &) {
        }
    }

    // Writer's report of an event, delivered unless the host fired it already; one that is
    // delivered waits for the host's own only until the office's loop turns.
    bool FromOffice(writer::WriterApp &app, const std::function<void(DocumentEvents &)> &event) {
        if (!app.FireFromOffice(event))
            return false;
        std::weak_ptr<writer::WriterApp> weak = m_app;
        writer::QueueOnOfficeLoop(m_context, [weak] {
            if (auto a = weak.lock())
                a->OfficeLoopTurned();
        });
        return true;
    }

    void SAL_CALL queryTermination(const css::lang::EventObject &) override {}
    // Only once the office has decided to end: a veto after a Quit event would leave the
    // add-in unhooked in a running office.
    void SAL_CALL notifyTermination(const css::lang::EventObject &) override {
        rtl::Reference<EventForwarder> self(this);
        RunOnWriterMainThread(m_context, [self] {
            if (auto app = self->m_app.lock())
                app->Fire([](DocumentEvents &e) { e.Quit(); });
        });
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override {}

private:
    std::weak_ptr<writer::WriterApp> m_app;
    Reference<css::uno::XComponentContext> m_context;
};

// Holds the listener while it is registered; unregisters it when released.
struct Subscription {
    Reference<css::document::XDocumentEventBroadcaster> broadcaster;
    Reference<css::frame::XDesktop2> desktop;
    rtl::Reference<EventForwarder> forwarder;
    Reference<css::document::XDocumentEventListener> AsDocumentListener() const { return forwarder.get(); }
    Reference<css::frame::XTerminateListener> AsTerminateListener() const { return forwarder.get(); }
    ~Subscription() {
        try {
            if (broadcaster.is())
                broadcaster->removeDocumentEventListener(AsDocumentListener());
            if (desktop.is())
                desktop->removeTerminateListener(AsTerminateListener());
        } catch (const css::uno::Exception &) {
            // the office is gone already
        }
    }
};

} // namespace

bool OnWriterMainThread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

void RunOnWriterMainThread(const Reference<css::uno::XComponentContext> &context, std::function<void()> work) {
    rtl::Reference<writer::OfficeLoopWork> call(new writer::OfficeLoopWork(std::move(work)));
    if (OnWriterMainThread())
        call->notify(css::uno::Any());
    else
        css::awt::AsyncCallback::create(context)->addCallback(call.get(), css::uno::Any());
}

std::shared_ptr<Application> AttachWriterApplication(const Reference<css::uno::XComponentContext> &context) {
    return std::make_shared<writer::WriterApp>(std::make_shared<writer::WriterConnection>(context), false);
}

std::shared_ptr<void> ForwardWriterEvents(const std::shared_ptr<Application> &app) {
    auto writerApp = std::dynamic_pointer_cast<writer::WriterApp>(app);
    if (!writerApp)
        throw WordError(kErrInvalidArg, "Writer's events go only to an Application of the Writer host");
    return writer::Guarded("ForwardWriterEvents", [&] {
        auto sub = std::make_shared<Subscription>();
        sub->forwarder = new EventForwarder(writerApp, writerApp->Conn()->Remote());
        const auto &conn = writerApp->Conn();
        sub->broadcaster.set(css::frame::theGlobalEventBroadcaster::get(conn->Remote()), UNO_QUERY);
        if (sub->broadcaster.is())
            sub->broadcaster->addDocumentEventListener(sub->AsDocumentListener());
        sub->desktop = conn->Desktop();
        sub->desktop->addTerminateListener(sub->AsTerminateListener());
        return std::static_pointer_cast<void>(sub);
    });
}

} // namespace wordproc
