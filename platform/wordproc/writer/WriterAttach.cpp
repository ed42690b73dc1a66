#include "WriterAttach.h"

#include "WriterApp.h"
#include "WriterConnection.h"
#include "WriterDocument.h"

#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <cppuhelper/implbase2.hxx>
#include <rtl/ref.hxx>

#include "Uno.h"

namespace wordproc {

namespace {

using writer::FromOU;
using writer::Reference;
using writer::UNO_QUERY;
namespace css = com::sun::star;

class EventForwarder : public cppu::WeakImplHelper2<css::document::XDocumentEventListener, css::frame::XTerminateListener> {
public:
    explicit EventForwarder(std::weak_ptr<writer::WriterApp> app) : m_app(std::move(app)) {}

    void SAL_CALL documentEventOccured(const css::document::DocumentEvent &event) override {
        auto app = m_app.lock();
        Reference<css::text::XTextDocument> model(event.Source, UNO_QUERY);
        if (!app || !model.is())
            return;
        const rtl::OUString &name = event.EventName;
        // A listener's failure must not fail the office's own action.
        try {
            if (name == "OnNew" || name == "OnLoad") {
                auto doc = app->Wrap(model);
                if (name == "OnNew")
                    app->Fire([&](DocumentEvents &e) { e.NewDocument(*doc); });
                else
                    app->Fire([&](DocumentEvents &e) { e.DocumentOpen(*doc); });
                app->Fire([](DocumentEvents &e) { e.DocumentChange(); });
            } else if (name == "OnSave" || name == "OnSaveAs") {
                auto doc = app->Wrap(model);
                app->Fire([&](DocumentEvents &e) { e.DocumentBeforeSave(*doc); });
            } else if (name == "OnPrepareUnload") {
                auto doc = app->Wrap(model);
                app->Fire([&](DocumentEvents &e) { e.DocumentBeforeClose(*doc); });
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

    void SAL_CALL queryTermination(const css::lang::EventObject &) override {}
    // Only once the office has decided to end: a veto after a Quit event would leave the
    // add-in unhooked in a running office.
    void SAL_CALL notifyTermination(const css::lang::EventObject &) override {
        if (auto app = m_app.lock()) {
            try {
                app->Fire([](DocumentEvents &e) { e.Quit(); });
            } catch (const std::exception &) {
            }
        }
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override {}

private:
    std::weak_ptr<writer::WriterApp> m_app;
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

std::shared_ptr<Application> AttachWriterApplication(const Reference<css::uno::XComponentContext> &context) {
    return std::make_shared<writer::WriterApp>(std::make_shared<writer::WriterConnection>(context), false);
}

std::shared_ptr<void> ForwardWriterEvents(const std::shared_ptr<Application> &app) {
    auto writerApp = std::dynamic_pointer_cast<writer::WriterApp>(app);
    if (!writerApp)
        throw WordError(kErrInvalidArg, "Writer's events go only to an Application of the Writer host");
    return writer::Guarded("ForwardWriterEvents", [&] {
        auto sub = std::make_shared<Subscription>();
        sub->forwarder = new EventForwarder(writerApp);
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
