// The extension's UNO component: the protocol handler of "vnd.vellicor.penroost:" URLs that
// Writer's Penroost menu and toolbar send, and the job the office runs at its start. Both
// start the add-in (WriterAddin) on the office's main thread; a command sent from another
// thread (a remote client's dispatch) is handed to the main thread and reported when done.
// The handler also answers the commands' status, as the ribbon's call-backs give it: the
// office's menu and toolbar grey out what is disabled, and the style drop-down is filled
// through control commands of the status ("SetList", then "SetText" with the current style's
// label, which the office's combo box shows as its selection). Every listener hears
// the status again whenever the add-in invalidates its ribbon.
#include "CommandBarSinks.h"
#include "OfficeEntry.h"
#include "Uno.h"
#include "WriterAddin.h"
#include "WriterAttach.h"
#include "WriterContextMenu.h"
#include "WriterMenu.h"
#include "WriterSmartTags.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/ControlCommand.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/FeatureStateEvent.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/frame/XStatusListener.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase5.hxx>
#include <cppuhelper/implementationentry.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace penroost {

namespace {

// css, Reference, UNO_QUERY and the string helpers ToOU, FromOU and Utf8.
using namespace wordproc::writer;
using css::uno::Sequence;

constexpr char kImplementationName[] = "vnd.vellicor.penroost.Handler";

void Report(const std::string &what) {
    std::fprintf(stderr, "penroost: %s\n", what.c_str());
}

Sequence<css::beans::NamedValue> OneArgument(const char *name, const css::uno::Any &value) {
    Sequence<css::beans::NamedValue> args(1);
    args.getArray()[0] = css::beans::NamedValue(rtl::OUString::createFromAscii(name), value);
    return args;
}

// The status events of one command: its enabled state, and for the style drop-down its
// list and then its selection, as the text the combo box shows (empty: none selected).
std::vector<css::frame::FeatureStateEvent> StatusEvents(const CommandStatus &status,
                                                        const css::util::URL &url,
                                                        const Reference<css::uno::XInterface> &source) {
    css::frame::FeatureStateEvent base;
    base.Source = source;
    base.FeatureURL = url;
    base.IsEnabled = status.enabled;
    base.Requery = false;
    if (status.checkable)
        base.State <<= status.checked; // the menu shows a pressed entry checked
    if (!status.styleList)
        return {base};
    std::vector<css::frame::FeatureStateEvent> out;
    Sequence<rtl::OUString> items(static_cast<sal_Int32>(status.items.size()));
    for (size_t i = 0; i < status.items.size(); ++i)
        items.getArray()[i] = ToOU(status.items[i]);
    css::frame::ControlCommand list;
    list.Command = "SetList";
    list.Arguments = OneArgument("List", css::uno::Any(items));
    out.push_back(base);
    out.back().State <<= list;
    const bool selected = status.selected >= 0 && status.selected < static_cast<int>(status.items.size());
    css::frame::ControlCommand select;
    select.Command = "SetText";
    select.Arguments =
        OneArgument("Text", css::uno::Any(ToOU(selected ? status.items[status.selected] : "")));
    out.push_back(base);
    out.back().State <<= select;
    return out;
}

// Every status listener of every handler (the office makes one handler per frame), with the
// URL it watches. Added and removed from any thread; told on the office's main thread. An
// invalidation is answered from the office's event loop, after the command or event that
// caused it, and several in a row are answered once, as a ribbon redraws when it is shown.
class StatusListeners {
public:
    static StatusListeners &Get() {
        static StatusListeners *listeners = new StatusListeners(); // outlives the office's objects
        return *listeners;
    }

    // Each listener is one of the add-in's command-bar sinks: the add-in's disconnection
    // drops it, so that no button of the office keeps the add-in's handler alive.
    void Add(const Reference<css::frame::XStatusListener> &listener, const css::util::URL &url,
             const Reference<css::uno::XInterface> &source) {
        const uint32_t sink =
            AddCommandBarSink([listener, url] { StatusListeners::Get().Remove(listener, url); });
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back({listener, url, source, sink});
    }
    void Remove(const Reference<css::frame::XStatusListener> &listener, const css::util::URL &url) {
        std::vector<uint32_t> sinks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::erase_if(m_entries, [&](const Entry &e) {
                const bool match = e.listener == listener && e.url.Complete == url.Complete;
                if (match)
                    sinks.push_back(e.sink);
                return match;
            });
        }
        for (uint32_t sink : sinks)
            RemoveCommandBarSink(sink);
    }
    void SetContext(const Reference<css::uno::XComponentContext> &context) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_context.is())
            m_context = context;
    }

    // The control's status (empty id: every control's) is to be sent again.
    void Invalidate(const std::string &controlId) {
        Reference<css::uno::XComponentContext> context;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (controlId.empty())
                m_allPending = true;
            else
                m_pending.insert(controlId);
            if (m_posted || !m_context.is())
                return;
            m_posted = true;
            context = m_context;
        }
        try {
            css::awt::AsyncCallback::create(context)->addCallback(new Flush(), css::uno::Any());
        } catch (const css::uno::Exception &) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_posted = false;
        }
    }

    // The listeners of what was invalidated hear its status now (main thread). A listener
    // that is gone is dropped.
    void Refresh() {
        std::vector<Entry> entries;
        bool all;
        std::set<std::string> pending;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            entries = m_entries;
            all = m_allPending;
            pending.swap(m_pending);
            m_allPending = false;
            m_posted = false;
        }
        std::map<std::string, CommandStatus> known; // one question per command
        const std::string scheme = kWriterCommandScheme;
        for (const Entry &e : entries) {
            const std::string url = Utf8(e.url.Complete);
            if (!all &&
                (url.compare(0, scheme.size(), scheme) != 0 || !pending.count(url.substr(scheme.size()))))
                continue;
            auto at = known.find(url);
            if (at == known.end())
                at = known.emplace(url, WriterAddin::Get().Status(url)).first;
            Send(e.listener, e.url, e.source, at->second);
        }
    }

    // One listener hears its command's status now (main thread).
    void Tell(const Reference<css::frame::XStatusListener> &listener, const css::util::URL &url,
              const Reference<css::uno::XInterface> &source) {
        Send(listener, url, source, WriterAddin::Get().Status(Utf8(url.Complete)));
    }

private:
    struct Entry {
        Reference<css::frame::XStatusListener> listener;
        css::util::URL url;
        Reference<css::uno::XInterface> source;
        uint32_t sink = 0;
    };

    class Flush : public cppu::WeakImplHelper1<css::awt::XCallback> {
    public:
        void SAL_CALL notify(const css::uno::Any &) override {
            GuardOfficeEntry([] { StatusListeners::Get().Refresh(); });
        }
    };

    void Send(const Reference<css::frame::XStatusListener> &listener, const css::util::URL &url,
              const Reference<css::uno::XInterface> &source, const CommandStatus &status) {
        try {
            for (const css::frame::FeatureStateEvent &event : StatusEvents(status, url, source))
                listener->statusChanged(event);
        } catch (const css::uno::Exception &) {
            Remove(listener, url); // disposed, or a client that went away
        }
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    Reference<css::uno::XComponentContext> m_context;
    std::set<std::string> m_pending;
    bool m_allPending = false;
    bool m_posted = false;
};

// The style drop-down's choice: the "Text" argument the office's list box sends.
std::string ChosenText(const Sequence<css::beans::PropertyValue> &args) {
    for (const css::beans::PropertyValue &arg : args) {
        rtl::OUString text;
        if (arg.Name == "Text" && (arg.Value >>= text))
            return Utf8(text);
    }
    return {};
}

// Starts the add-in if need be and runs the command (main thread); the outcome for the
// dispatch's result.
bool StartAndRun(const Reference<css::uno::XComponentContext> &context, const std::string &url,
                 const std::string &choice) {
    std::string error;
    WriterAddin &addin = WriterAddin::Get();
    if (!addin.Start(context, error) || (!url.empty() && !addin.Run(url, error, choice))) {
        Report(error);
        return false;
    }
    return true;
}

// Runs a command (or only the start, for an empty URL) on the office's main thread; the
// listener, if any, hears the outcome there.
void Dispatch(const Reference<css::uno::XComponentContext> &context, const std::string &url,
              const std::string &choice, const Reference<css::frame::XDispatchResultListener> &listener,
              const Reference<css::uno::XInterface> &source) {
    wordproc::RunOnWriterMainThread(context, [context, url, choice, listener, source] {
        bool ok = false;
        GuardOfficeEntry([&] { ok = StartAndRun(context, url, choice); });
        if (listener.is()) {
            css::frame::DispatchResultEvent result;
            result.Source = source;
            result.State =
                ok ? css::frame::DispatchResultState::SUCCESS : css::frame::DispatchResultState::FAILURE;
            try {
                listener->dispatchFinished(result);
            } catch (const css::uno::Exception &) {
                // the client that asked has gone
            }
        }
    });
}

class PenroostHandler
    : public cppu::WeakImplHelper5<css::frame::XDispatchProvider, css::frame::XNotifyingDispatch,
                                   css::lang::XInitialization, css::lang::XServiceInfo, css::task::XJob> {
public:
    explicit PenroostHandler(Reference<css::uno::XComponentContext> context)
        : m_context(std::move(context)) {}

    // XInitialization: the frame the handler serves (not needed: commands act on the
    // active document, as the ribbon's do).
    void SAL_CALL initialize(const Sequence<css::uno::Any> &) override {}

    // XDispatchProvider: every URL of the scheme that names a command of the menu.
    Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL &url, const rtl::OUString &,
                                                            sal_Int32) override {
        if (!url.Complete.startsWith(rtl::OUString::createFromAscii(kWriterCommandScheme)))
            return {};
        return this;
    }
    Sequence<Reference<css::frame::XDispatch>>
        SAL_CALL queryDispatches(const Sequence<css::frame::DispatchDescriptor> &requests) override {
        Sequence<Reference<css::frame::XDispatch>> out(requests.getLength());
        for (sal_Int32 i = 0; i < requests.getLength(); ++i)
            out.getArray()[i] =
                queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
        return out;
    }

    // XDispatch, XNotifyingDispatch.
    void SAL_CALL dispatch(const css::util::URL &url,
                           const Sequence<css::beans::PropertyValue> &args) override {
        GuardOfficeEntry([&] {
            Dispatch(m_context, Utf8(url.Complete), ChosenText(args), {},
                     static_cast<cppu::OWeakObject *>(this));
        });
    }
    void SAL_CALL
    dispatchWithNotification(const css::util::URL &url, const Sequence<css::beans::PropertyValue> &args,
                             const Reference<css::frame::XDispatchResultListener> &listener) override {
        GuardOfficeEntry([&] {
            Dispatch(m_context, Utf8(url.Complete), ChosenText(args), listener,
                     static_cast<cppu::OWeakObject *>(this));
        });
    }
    // The listener hears the command's status on the main thread (the add-in started first if
    // need be), and again whenever the ribbon is invalidated.
    void SAL_CALL addStatusListener(const Reference<css::frame::XStatusListener> &listener,
                                    const css::util::URL &url) override {
        if (!listener.is())
            return;
        const Reference<css::uno::XInterface> source = static_cast<cppu::OWeakObject *>(this);
        GuardOfficeEntry([&] {
            StatusListeners::Get().Add(listener, url, source);
            const Reference<css::uno::XComponentContext> context = m_context;
            wordproc::RunOnWriterMainThread(context, [context, listener, url, source] {
                GuardOfficeEntry([&] {
                    StartAndRun(context, "", "");
                    StatusListeners::Get().Tell(listener, url, source);
                });
            });
        });
    }
    void SAL_CALL removeStatusListener(const Reference<css::frame::XStatusListener> &listener,
                                       const css::util::URL &url) override {
        GuardOfficeEntry([&] { StatusListeners::Get().Remove(listener, url); });
    }

    // XJob: the office's start (the job's event) starts the add-in.
    css::uno::Any SAL_CALL execute(const Sequence<css::beans::NamedValue> &) override {
        GuardOfficeEntry([&] { Dispatch(m_context, "", "", {}, static_cast<cppu::OWeakObject *>(this)); });
        return {};
    }

    // XServiceInfo.
    rtl::OUString SAL_CALL getImplementationName() override {
        return rtl::OUString::createFromAscii(kImplementationName);
    }
    sal_Bool SAL_CALL supportsService(const rtl::OUString &name) override {
        return cppu::supportsService(this, name);
    }
    Sequence<rtl::OUString> SAL_CALL getSupportedServiceNames() override { return ServiceNames(); }

    static Sequence<rtl::OUString> ServiceNames() {
        Sequence<rtl::OUString> names(2);
        names.getArray()[0] = rtl::OUString::createFromAscii("com.sun.star.frame.ProtocolHandler");
        names.getArray()[1] = rtl::OUString::createFromAscii("com.sun.star.task.Job");
        return names;
    }

private:
    Reference<css::uno::XComponentContext> m_context;
};

Reference<css::uno::XInterface>
    SAL_CALL CreateHandler(const Reference<css::uno::XComponentContext> &context) {
    static std::once_flag hooked;
    std::call_once(hooked, [] {
        WriterAddin::Get().SetRefresh([](const std::string &id) { StatusListeners::Get().Invalidate(id); });
    });
    StatusListeners::Get().SetContext(context);
    return static_cast<cppu::OWeakObject *>(new PenroostHandler(context));
}
rtl::OUString SAL_CALL HandlerName() {
    return rtl::OUString::createFromAscii(kImplementationName);
}
Sequence<rtl::OUString> SAL_CALL HandlerServices() {
    return PenroostHandler::ServiceNames();
}

// The context-menu interceptor as a service of its own, so that a client can hand it a menu.
Reference<css::uno::XInterface>
    SAL_CALL CreateCitationMenu(const Reference<css::uno::XComponentContext> &context) {
    return CreateContextMenuInterceptor(context, [] { return WriterAddin::Get().ContextMenu(); });
}
rtl::OUString SAL_CALL CitationMenuName() {
    return rtl::OUString::createFromAscii(kContextMenuImplementation);
}
Sequence<rtl::OUString> SAL_CALL CitationMenuServices() {
    Sequence<rtl::OUString> names(1);
    names.getArray()[0] = CitationMenuName();
    return names;
}

const cppu::ImplementationEntry kEntries[] = {
    {CreateHandler, HandlerName, HandlerServices, cppu::createSingleComponentFactory, nullptr, 0},
    {CreateCitationMenu, CitationMenuName, CitationMenuServices, cppu::createSingleComponentFactory, nullptr,
     0},
    {CreateCiteRecognizer, CiteRecognizerName, CiteRecognizerServices, cppu::createSingleComponentFactory,
     nullptr, 0},
    {CreateCiteAction, CiteActionName, CiteActionServices, cppu::createSingleComponentFactory, nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

} // namespace

} // namespace penroost

// The entry the office's shared-library loader asks for the component's factory.
extern "C" SAL_DLLPUBLIC_EXPORT void *SAL_CALL component_getFactory(const char *implementationName,
                                                                    void *serviceManager, void *registryKey) {
    return cppu::component_getFactoryHelper(implementationName, serviceManager, registryKey,
                                            penroost::kEntries);
}
