// The person's activity in Writer as the host's events: each Writer document's modify
// broadcaster and its window's selection, and the office's top windows for its dialogs.
#include "WriterAttach.h"

#include "WriterApp.h"
#include "WriterDoc.h"

#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XTopWindowListener.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase4.hxx>
#include <rtl/ref.hxx>

#include "OfficeLoop.h"
#include "Uno.h"

#include <mutex>
#include <set>

namespace wordproc {

namespace {

using writer::Reference;
using writer::UNO_QUERY;
namespace css = com::sun::star;

// One object answers four kinds of Writer event. Writer may call in from a thread of its own, so
// the sets are kept under m_lock and document events are queued to the office's loop. Writer holds
// a reference for as long as a listener is registered, so the forwarder can outlive the
// subscription that made it.
class InputForwarder
    : public cppu::WeakImplHelper4<css::util::XModifyListener, css::view::XSelectionChangeListener,
                                   css::document::XDocumentEventListener, css::awt::XTopWindowListener> {
public:
    // Registers nothing here: the reference count is still zero, and a broadcaster that took and
    // released a reference would destroy the object. WatchWriterInput registers it once it holds a
    // reference.
    InputForwarder(std::weak_ptr<writer::WriterApp> app, Reference<css::uno::XComponentContext> context,
                   std::function<void(bool)> dialogShown)
        : m_app(std::move(app)), m_context(std::move(context)), m_dialogShown(std::move(dialogShown)) {}

    // A model's change or its window's selection: the event goes to the host's listeners on
    // the office's main thread once the office's loop turns, never from inside the edit that
    // Writer reports (the listeners may read the document, which Writer is still changing).
    void SAL_CALL modified(const css::lang::EventObject &event) override {
        // The broadcaster is the model itself. A source that is no text document gives an empty
        // reference, which Tell drops.
        Reference<css::text::XTextDocument> model(event.Source, UNO_QUERY);
        Tell(model, false);
    }
    void SAL_CALL selectionChanged(const css::lang::EventObject &event) override {
        // Here the source is the window's controller, so the document is one step further, through
        // its model.
        Reference<css::frame::XController> controller(event.Source, UNO_QUERY);
        if (!controller.is())
            return;
        Reference<css::text::XTextDocument> model(controller->getModel(), UNO_QUERY);
        Tell(model, true);
    }

    // Each Writer document and window is watched from the first event Writer reports of it.
    void SAL_CALL documentEventOccured(const css::document::DocumentEvent &event) override {
        Reference<css::text::XTextDocument> model(event.Source, UNO_QUERY);
        if (!model.is())
            return;
        // Forget the address, as a later document may get the same one and would then pass for
        // already watched. The return matters too: going on to Watch would enter the closing model
        // again.
        if (event.EventName == "OnUnload") {
            std::lock_guard<std::mutex> hold(m_lock);
            m_watched.erase(Reference<css::uno::XInterface>(model, UNO_QUERY).get());
            return;
        }
        Watch(model);
    }
    // May be called any number of times for one document. The model and its window are handled
    // apart because a document can be reported before it has a controller: the first event then
    // adds only the modify listener, and a later one finds the model known but still adds the
    // selection listener.
    void Watch(const Reference<css::text::XTextDocument> &model) {
        try {
            // UNO promises one address per object only for XInterface, so each key is taken from
            // that interface.
            Reference<css::uno::XInterface> key(model, UNO_QUERY);
            bool newModel = false;
            {
                // The lock covers only the set. Adding a listener calls into Writer, which may
                // call disposing at once, and that takes m_lock as well.
                std::lock_guard<std::mutex> hold(m_lock);
                newModel = m_watched.insert(key.get()).second;
            }
            if (newModel) {
                Reference<css::util::XModifyBroadcaster> broadcaster(model, UNO_QUERY);
                if (broadcaster.is())
                    broadcaster->addModifyListener(this);
            }
            Reference<css::frame::XModel> frameModel(model, UNO_QUERY);
            Reference<css::view::XSelectionSupplier> supplier(
                frameModel.is() ? frameModel->getCurrentController() : nullptr, UNO_QUERY);
            if (!supplier.is())
                return;
            Reference<css::uno::XInterface> window(supplier, UNO_QUERY);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (!m_windows.insert(window.get()).second)
                    return;
            }
            supplier->addSelectionChangeListener(this);
        } catch (const css::uno::Exception &) {
            // a document going away: nothing to watch
        }
    }

    // The office's dialogs and message boxes among its top windows.
    void SAL_CALL windowOpened(const css::lang::EventObject &event) override { Dialog(event, true); }
    void SAL_CALL windowClosed(const css::lang::EventObject &event) override { Dialog(event, false); }
    // A window that is closing may still stay open, so only windowClosed or disposing takes a
    // dialog off the list.
    void SAL_CALL windowClosing(const css::lang::EventObject &) override {}
    void SAL_CALL windowMinimized(const css::lang::EventObject &) override {}
    void SAL_CALL windowNormalized(const css::lang::EventObject &) override {}
    void SAL_CALL windowActivated(const css::lang::EventObject &) override {}
    void SAL_CALL windowDeactivated(const css::lang::EventObject &) override {}

    // The source may be a model, a window or a dialog, and erasing an absent key does nothing. The
    // callback hears false only when this very call removed the last dialog, so a dialog disposed
    // after its windowClosed is not reported twice.
    void SAL_CALL disposing(const css::lang::EventObject &event) override {
        std::lock_guard<std::mutex> hold(m_lock);
        Reference<css::uno::XInterface> source(event.Source, UNO_QUERY);
        m_watched.erase(source.get());
        m_windows.erase(source.get());
        if (m_dialogs.erase(source.get()) && m_dialogs.empty() && m_dialogShown)
            m_dialogShown(false);
    }

    // Ends the subscription. Models and windows keep their listeners, but what they still queue
    // ends at the m_stopped test. As dialogShown is only ever called under m_lock, clearing it
    // under the same lock means that it cannot run once Stop has returned.
    void Stop(const Reference<css::document::XDocumentEventBroadcaster> &broadcaster,
              const Reference<css::awt::XExtendedToolkit> &toolkit) {
        try {
            if (broadcaster.is())
                broadcaster->removeDocumentEventListener(this);
            if (toolkit.is())
                toolkit->removeTopWindowListener(this);
        } catch (const css::uno::Exception &) {
        }
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopped = true;
        m_dialogShown = {};
    }

private:
    void Tell(const Reference<css::text::XTextDocument> &model, bool selection) {
        if (!model.is())
            return;
        // The queued call holds a reference of its own, so the forwarder is still there when the
        // loop gets to it, even if the subscription has gone meanwhile.
        rtl::Reference<InputForwarder> self(this);
        writer::QueueOnOfficeLoop(m_context, [self, model, selection] {
            if (self->m_stopped)
                return;
            auto app = self->m_app.lock();
            if (!app)
                return;
            auto doc = app->Wrap(model);
            if (!selection) {
                app->Fire([&](DocumentEvents &e) { e.ContentChange(*doc); });
                return;
            }
            // The listeners hear where the caret is; a selection that is no text (a picture,
            // a frame) is reported as the document's start.
            std::shared_ptr<Range> range;
            // Both handlers are needed, as UNO exceptions do not derive from std::exception.
            // Either failure leaves the range null, just as a null result does.
            try {
                range = doc->Selection();
            } catch (const std::exception &) {
            } catch (const css::uno::Exception &) {
            }
            if (!range)
                range = doc->GetRange(0, 0);
            app->Fire([&](DocumentEvents &e) { e.WindowSelectionChange(*range); });
        });
    }
    // Reports only the change between no dialog and some dialog. With A opened, B opened, A closed
    // and B closed, the callback hears true at the first step and false at the last, and nothing
    // between.
    void Dialog(const css::lang::EventObject &event, bool opened) {
        Reference<css::awt::XDialog> dialog(event.Source, UNO_QUERY);
        Reference<css::awt::XMessageBox> box(event.Source, UNO_QUERY);
        if (!dialog.is() && !box.is())
            return;
        Reference<css::uno::XInterface> key(event.Source, UNO_QUERY);
        std::lock_guard<std::mutex> hold(m_lock);
        const bool before = !m_dialogs.empty();
        if (opened)
            m_dialogs.insert(key.get());
        else
            m_dialogs.erase(key.get());
        // The callback runs here with m_lock held, on the thread Writer called from, so it must
        // neither block for long nor release the subscription, whose Stop takes the same lock.
        if (before != !m_dialogs.empty() && m_dialogShown)
            m_dialogShown(!m_dialogs.empty());
    }

    // Weak, so that listeners still registered in Writer do not keep the application alive.
    std::weak_ptr<writer::WriterApp> m_app;
    Reference<css::uno::XComponentContext> m_context;
    std::function<void(bool)> m_dialogShown;
    std::mutex m_lock;
    // Addresses used only for comparison and never followed; they hold no reference to the
    // objects.
    std::set<const void *> m_watched, m_windows, m_dialogs;
    // Atomic because the queued calls read it without taking m_lock.
    std::atomic<bool> m_stopped{false};
};

// Its lifetime is the subscription's. The destructor copes with a half-filled object, so a failure
// midway through WatchWriterInput also takes back the listeners registered up to then.
struct InputSubscription {
    rtl::Reference<InputForwarder> forwarder;
    Reference<css::document::XDocumentEventBroadcaster> broadcaster;
    Reference<css::awt::XExtendedToolkit> toolkit;
    ~InputSubscription() {
        if (forwarder.is())
            forwarder->Stop(broadcaster, toolkit);
    }
};

} // namespace

// The caller keeps the returned pointer for as long as it wants events. Though typed void, it
// still runs ~InputSubscription when the last copy goes.
std::shared_ptr<void> WatchWriterInput(const std::shared_ptr<Application> &app,
                                       std::function<void(bool shown)> dialogShown) {
    auto writerApp = std::dynamic_pointer_cast<writer::WriterApp>(app);
    if (!writerApp)
        throw WordError(kErrInvalidArg,
                        "Writer's input is watched only for an Application of the Writer host");
    return writer::Guarded("WatchWriterInput", [&] {
        auto sub = std::make_shared<InputSubscription>();
        const Reference<css::uno::XComponentContext> context = writerApp->Conn()->Remote();
        sub->forwarder = new InputForwarder(writerApp, context, std::move(dialogShown));
        sub->broadcaster.set(css::frame::theGlobalEventBroadcaster::get(context), UNO_QUERY);
        if (sub->broadcaster.is())
            sub->broadcaster->addDocumentEventListener(sub->forwarder.get());
        try {
            sub->toolkit.set(css::awt::Toolkit::create(context), UNO_QUERY);
            if (sub->toolkit.is())
                sub->toolkit->addTopWindowListener(sub->forwarder.get());
        } catch (const css::uno::Exception &) {
            // no window toolkit (a headless office): no dialog is ever shown
        }
        // Documents already open are gone through after the global listener is in place, so one
        // that opens in between is not missed; one met both ways is watched once, thanks to
        // m_watched.
        for (const std::shared_ptr<writer::WriterDoc> &doc : writerApp->Open())
            sub->forwarder->Watch(doc->Model());
        return std::static_pointer_cast<void>(sub);
    });
}

} // namespace wordproc
