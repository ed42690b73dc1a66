// The extension's UNO component: the protocol handler of "vnd.vellicor.penroost:" URLs that
// Writer's Penroost menu and toolbar send, and the job the office runs at its start. Both
// start the add-in (WriterAddin) on the office's main thread; a command sent from another
// thread (a remote client's dispatch) is handed to the main thread and reported when done.
#include "WriterAddin.h"
#include "WriterAttach.h"
#include "WriterMenu.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/FeatureStateEvent.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase5.hxx>
#include <cppuhelper/implementationentry.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include <cstdio>

namespace penroost {

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

constexpr char kImplementationName[] = "vnd.vellicor.penroost.Handler";

std::string Utf8(const rtl::OUString &s) {
    const rtl::OString o = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
    return std::string(o.getStr(), static_cast<size_t>(o.getLength()));
}

void Report(const std::string &what) { std::fprintf(stderr, "penroost: %s\n", what.c_str()); }

// Starts the add-in if need be and runs the command (main thread); the outcome for the
// dispatch's result.
bool StartAndRun(const Reference<css::uno::XComponentContext> &context, const std::string &url) {
    std::string error;
    WriterAddin &addin = WriterAddin::Get();
    if (!addin.Start(context, error) || (!url.empty() && !addin.Run(url, error))) {
        Report(error);
        return false;
    }
    return true;
}

// Runs a command (or only the start, for an empty URL) on the office's main thread; the
// listener, if any, hears the outcome there.
void Dispatch(const Reference<css::uno::XComponentContext> &context, const std::string &url,
              const Reference<css::frame::XDispatchResultListener> &listener,
              const Reference<css::uno::XInterface> &source) {
    wordproc::RunOnWriterMainThread(context, [context, url, listener, source] {
        const bool ok = StartAndRun(context, url);
        if (listener.is()) {
            css::frame::DispatchResultEvent result;
            result.Source = source;
            result.State = ok ? css::frame::DispatchResultState::SUCCESS : css::frame::DispatchResultState::FAILURE;
            listener->dispatchFinished(result);
        }
    });
}

class PenroostHandler
    : public cppu::WeakImplHelper5<css::frame::XDispatchProvider, css::frame::XNotifyingDispatch,
                                   css::lang::XInitialization, css::lang::XServiceInfo, css::task::XJob> {
public:
    explicit PenroostHandler(Reference<css::uno::XComponentContext> context) : m_context(std::move(context)) {}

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
    Sequence<Reference<css::frame::XDispatch>> SAL_CALL
    queryDispatches(const Sequence<css::frame::DispatchDescriptor> &requests) override {
        Sequence<Reference<css::frame::XDispatch>> out(requests.getLength());
        for (sal_Int32 i = 0; i < requests.getLength(); ++i)
            out.getArray()[i] = queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
        return out;
    }

    // XDispatch, XNotifyingDispatch.
    void SAL_CALL dispatch(const css::util::URL &url, const Sequence<css::beans::PropertyValue> &) override {
        Dispatch(m_context, Utf8(url.Complete), {}, static_cast<cppu::OWeakObject *>(this));
    }
    void SAL_CALL dispatchWithNotification(const css::util::URL &url, const Sequence<css::beans::PropertyValue> &,
                                           const Reference<css::frame::XDispatchResultListener> &listener) override {
        Dispatch(m_context, Utf8(url.Complete), listener, static_cast<cppu::OWeakObject *>(this));
    }
    // Every command is enabled; the command itself says when it cannot run now.
    void SAL_CALL addStatusListener(const Reference<css::frame::XStatusListener> &listener,
                                    const css::util::URL &url) override {
        if (!listener.is())
            return;
        css::frame::FeatureStateEvent state;
        state.Source = static_cast<cppu::OWeakObject *>(this);
        state.FeatureURL = url;
        state.IsEnabled = true;
        state.Requery = false;
        listener->statusChanged(state);
    }
    void SAL_CALL removeStatusListener(const Reference<css::frame::XStatusListener> &, const css::util::URL &) override {}

    // XJob: the office's start (the job's event) starts the add-in.
    css::uno::Any SAL_CALL execute(const Sequence<css::beans::NamedValue> &) override {
        Dispatch(m_context, "", {}, static_cast<cppu::OWeakObject *>(this));
        return {};
    }

    // XServiceInfo.
    rtl::OUString SAL_CALL getImplementationName() override {
        return rtl::OUString::createFromAscii(kImplementationName);
    }
    sal_Bool SAL_CALL supportsService(const rtl::OUString &name) override { return cppu::supportsService(this, name); }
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

Reference<css::uno::XInterface> SAL_CALL CreateHandler(const Reference<css::uno::XComponentContext> &context) {
    return static_cast<cppu::OWeakObject *>(new PenroostHandler(context));
}
rtl::OUString SAL_CALL HandlerName() { return rtl::OUString::createFromAscii(kImplementationName); }
Sequence<rtl::OUString> SAL_CALL HandlerServices() { return PenroostHandler::ServiceNames(); }

const cppu::ImplementationEntry kEntries[] = {
    {CreateHandler, HandlerName, HandlerServices, cppu::createSingleComponentFactory, nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

} // namespace

} // namespace penroost

// The entry the office's shared-library loader asks for the component's factory.
extern "C" SAL_DLLPUBLIC_EXPORT void *SAL_CALL component_getFactory(const char *implementationName,
                                                                    void *serviceManager, void *registryKey) {
    return cppu::component_getFactoryHelper(implementationName, serviceManager, registryKey, penroost::kEntries);
}
