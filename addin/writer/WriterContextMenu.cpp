/*
 * Adds the entries of a callback to the context menus of Writer's text views, at the moment a menu
 * opens. One interceptor object serves the views: a watcher registers it on the text views already
 * open, then on those that document events report, and remembers them by weak reference. When a
 * menu opens, the interceptor fetches the entries on the office's main thread, inserts them above
 * the office's own and reports whether the menu changed. Releasing the handle that
 * InterceptWriterContextMenus returns ends the listening and takes the interceptor off the views
 * still alive.
 */
#include "WriterContextMenu.h"

#include "Uno.h"
#include "WriterAttach.h"
#include "WriterMenu.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/document/DocumentEvent.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/ui/ContextMenuExecuteEvent.hpp>
#include <com/sun/star/ui/ContextMenuInterceptorAction.hpp>
#include <com/sun/star/ui/XContextMenuInterception.hpp>
#include <com/sun/star/ui/XContextMenuInterceptor.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <cppuhelper/weakref.hxx>
#include <rtl/ref.hxx>

#include <chrono>
#include <future>
#include <vector>

namespace penroost {

namespace {

// css, Reference, UNO_QUERY and the string helpers ToOU, FromOU and Utf8.
using namespace wordproc::writer;
using css::uno::Any;

// How long a call from another thread waits for the main thread's answer.
constexpr auto kMainThreadWait = std::chrono::seconds(60);

// The entries asked on the main thread.
std::vector<WriterMenuEntry> EntriesOnMainThread(const Reference<css::uno::XComponentContext> &context,
                                                 const ContextMenuEntries &source) {
    // An empty source counts as no entries, and no work is posted for it.
    if (!source)
        return {};
    // The promise is shared with the posted work because this function can time out and return
    // first; a promise on its stack would be gone when the late work sets its answer. The source
    // is copied into the work for the same reason.
    auto answer = std::make_shared<std::promise<std::vector<WriterMenuEntry>>>();
    std::future<std::vector<WriterMenuEntry>> entries = answer->get_future();
    wordproc::RunOnWriterMainThread(context, [answer, source] {
        try {
            answer->set_value(source());
        } catch (...) {
            // A source that throws answers with an empty list, so the waiting caller gets a value
            // and the exception stays out of the main thread's loop.
            answer->set_value({});
        }
    });
    try {
        // With no answer in time the menu opens without the add-in's entries instead of staying
        // blocked; an answer that comes later is not read.
        if (entries.wait_for(kMainThreadWait) == std::future_status::ready)
            return entries.get();
    } catch (...) {
        // the work was dropped
    }
    return {};
}

// Puts the entries into a menu container from `at` on; the number inserted.
sal_Int32 Fill(const Reference<css::container::XIndexContainer> &menu,
               const Reference<css::lang::XMultiServiceFactory> &factory,
               const std::vector<WriterMenuEntry> &entries, sal_Int32 at) {
    // Counts the items really inserted, so an entry whose item could not be made leaves no gap:
    // from position 0, if the second of three fails, the third goes to index 1.
    sal_Int32 inserted = 0;
    for (const WriterMenuEntry &e : entries) {
        Reference<css::beans::XPropertySet> item;
        if (e.Separator()) {
            item.set(factory->createInstance("com.sun.star.ui.ActionTriggerSeparator"), UNO_QUERY);
        } else {
            item.set(factory->createInstance("com.sun.star.ui.ActionTrigger"), UNO_QUERY);
            if (item.is()) {
                item->setPropertyValue("Text", Any(ToOU(e.label)));
                // An entry is either a command or a submenu: with children it gets no command URL.
                if (e.children.empty()) {
                    item->setPropertyValue("CommandURL", Any(ToOU(e.Url())));
                } else {
                    Reference<css::container::XIndexContainer> sub(
                        factory->createInstance("com.sun.star.ui.ActionTriggerContainer"), UNO_QUERY);
                    if (sub.is()) {
                        // The submenu is a container of its own, so its positions start at 0 again
                        // whatever the parent's are.
                        Fill(sub, factory, e.children, 0);
                        item->setPropertyValue("SubContainer", Any(sub));
                    }
                }
            }
        }
        if (!item.is())
            continue;
        // Inserting moves what stood at that index down: two entries put in from 0 leave the
        // office's first entry at index 2.
        menu->insertByIndex(at + inserted, Any(item));
        ++inserted;
    }
    return inserted;
}

// Registered on several views at once, so it keeps nothing about a particular menu; both fields
// are set at construction and read afterwards.
class Interceptor : public cppu::WeakImplHelper2<css::ui::XContextMenuInterceptor, css::lang::XServiceInfo> {
public:
    Interceptor(Reference<css::uno::XComponentContext> context, ContextMenuEntries entries)
        : m_context(std::move(context)), m_entries(std::move(entries)) {}

    css::ui::ContextMenuInterceptorAction SAL_CALL
    notifyContextMenuExecute(const css::ui::ContextMenuExecuteEvent &event) override {
        const Reference<css::container::XIndexContainer> menu = event.ActionTriggerContainer;
        // The menu container is also the factory of its items; without that interface nothing can
        // be added and the menu is left alone.
        const Reference<css::lang::XMultiServiceFactory> factory(menu, UNO_QUERY);
        if (!menu.is() || !factory.is())
            return css::ui::ContextMenuInterceptorAction_IGNORED;
        std::vector<WriterMenuEntry> entries = EntriesOnMainThread(m_context, m_entries);
        if (entries.empty())
            return css::ui::ContextMenuInterceptorAction_IGNORED;
        // A default entry is the separator. It is left out when the office's menu is empty, since
        // there would be nothing below it to separate.
        if (menu->getCount() > 0)
            entries.push_back({}); // the office's own entries below
        try {
            Fill(menu, factory, entries, 0);
        } catch (const css::uno::Exception &) {
            // An exception halfway can leave some entries in the container; this result tells the
            // office to go on as if the interceptor had changed nothing.
            return css::ui::ContextMenuInterceptorAction_IGNORED;
        }
        // The office shows the changed menu at once and asks no further interceptor.
        return css::ui::ContextMenuInterceptorAction_EXECUTE_MODIFIED;
    }

    rtl::OUString SAL_CALL getImplementationName() override { return ToOU(kContextMenuImplementation); }
    sal_Bool SAL_CALL supportsService(const rtl::OUString &name) override {
        // The helper searches the list from getSupportedServiceNames, whose single name is the
        // implementation name.
        return cppu::supportsService(this, name);
    }
    css::uno::Sequence<rtl::OUString> SAL_CALL getSupportedServiceNames() override {
        css::uno::Sequence<rtl::OUString> names(1);
        names.getArray()[0] = ToOU(kContextMenuImplementation);
        return names;
    }

private:
    Reference<css::uno::XComponentContext> m_context;
    ContextMenuEntries m_entries;
};

// The global broadcaster also reports the views of spreadsheets and other documents; the model's
// service tells them apart. A null controller, or one without a model, answers false.
bool IsTextDocument(const Reference<css::frame::XController> &controller) {
    if (!controller.is())
        return false;
    Reference<css::lang::XServiceInfo> model(controller->getModel(), UNO_QUERY);
    return model.is() && model->supportsService("com.sun.star.text.TextDocument");
}

// Puts the interceptor on Writer's views: those open at the start and each new one, once.
class ViewWatch : public cppu::WeakImplHelper1<css::document::XDocumentEventListener> {
public:
    ViewWatch(Reference<css::uno::XComponentContext> context,
              Reference<css::ui::XContextMenuInterceptor> interceptor)
        : m_context(std::move(context)), m_interceptor(std::move(interceptor)) {}

    // A view met both here and in a later event is registered once, because Intercept looks it up
    // in the list first.
    void Start() {
        try {
            Reference<css::container::XIndexAccess> frames(
                css::frame::Desktop::create(m_context)->getFrames(), UNO_QUERY);
            for (sal_Int32 i = 0; frames.is() && i < frames->getCount(); ++i) {
                Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
                if (frame.is())
                    Intercept(frame->getController());
            }
            // This broadcaster reports the events of the office's documents together, so one
            // listener also covers those opened later.
            m_broadcaster.set(css::frame::theGlobalEventBroadcaster::get(m_context), UNO_QUERY);
            if (m_broadcaster.is())
                m_broadcaster->addDocumentEventListener(this);
        } catch (const css::uno::Exception &) {
            // the office is going: no menus to extend
        }
    }

    // The listener goes first, so that no event adds a view while the list is emptied. A second
    // call finds no broadcaster and no views and does nothing.
    void Stop() {
        try {
            if (m_broadcaster.is())
                m_broadcaster->removeDocumentEventListener(this);
        } catch (const css::uno::Exception &) {
        }
        m_broadcaster.clear();
        for (const css::uno::WeakReference<css::frame::XController> &weak : m_views) {
            // A view closed meanwhile yields a null reference and is passed over. The try stands
            // inside the loop so that one failing view does not keep the interceptor on the rest.
            Reference<css::ui::XContextMenuInterception> view(Reference<css::frame::XController>(weak),
                                                              UNO_QUERY);
            try {
                if (view.is())
                    view->releaseContextMenuInterceptor(m_interceptor);
            } catch (const css::uno::Exception &) {
            }
        }
        m_views.clear();
    }

    // Opening one document can raise more than one of these events; the repeats end in Intercept.
    void SAL_CALL documentEventOccured(const css::document::DocumentEvent &event) override {
        if (event.EventName != "OnViewCreated" && event.EventName != "OnLoad" && event.EventName != "OnNew")
            return;
        Reference<css::frame::XController> controller(event.ViewController, UNO_QUERY);
        // An event may name just its document; the view is then the model's current one, which can
        // still be null and is refused by Intercept.
        if (!controller.is()) {
            Reference<css::frame::XModel> model(event.Source, UNO_QUERY);
            if (model.is())
                controller = model->getCurrentController();
        }
        Intercept(controller);
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override {}

private:
    void Intercept(const Reference<css::frame::XController> &controller) {
        if (!IsTextDocument(controller))
            return;
        // Closed views are dropped here, so the list does not grow over a long session.
        std::erase_if(m_views, [](const css::uno::WeakReference<css::frame::XController> &weak) {
            return !Reference<css::frame::XController>(weak).is();
        });
        // Stop releases the interceptor once per listed view, so a view must not be registered
        // twice.
        for (const css::uno::WeakReference<css::frame::XController> &weak : m_views)
            if (Reference<css::frame::XController>(weak) == controller)
                return;
        Reference<css::ui::XContextMenuInterception> view(controller, UNO_QUERY);
        if (!view.is())
            return;
        try {
            view->registerContextMenuInterceptor(m_interceptor);
            // Listed after the registration succeeded: a view that threw is not in the list and
            // can be tried again at its next event.
            m_views.emplace_back(controller);
        } catch (const css::uno::Exception &) {
        }
    }

    Reference<css::uno::XComponentContext> m_context;
    Reference<css::ui::XContextMenuInterceptor> m_interceptor;
    Reference<css::document::XDocumentEventBroadcaster> m_broadcaster;
    // Weak, so that watching does not keep a closed view alive.
    std::vector<css::uno::WeakReference<css::frame::XController>> m_views;
};

} // namespace

Reference<css::uno::XInterface>
CreateContextMenuInterceptor(const Reference<css::uno::XComponentContext> &context,
                             ContextMenuEntries entries) {
    // The class inherits XInterface by several paths; the cast picks one. The returned reference
    // then owns the new object.
    return static_cast<cppu::OWeakObject *>(new Interceptor(context, std::move(entries)));
}

std::shared_ptr<void> InterceptWriterContextMenus(const Reference<css::uno::XComponentContext> &context,
                                                  ContextMenuEntries entries) {
    Reference<css::ui::XContextMenuInterceptor> interceptor(
        CreateContextMenuInterceptor(context, std::move(entries)), UNO_QUERY);
    // The watch needs an owner before Start, which hands out this as a listener: a temporary
    // reference to an object with count zero would delete it when released.
    rtl::Reference<ViewWatch> watch(new ViewWatch(context, interceptor));
    watch->Start();
    // The pointer is null and just the deleter matters: it runs when the last copy goes and holds
    // the watch until then. The handle therefore tests as false even when the menus are
    // intercepted.
    return std::shared_ptr<void>(nullptr, [watch](void *) { watch->Stop(); });
}

} // namespace penroost
