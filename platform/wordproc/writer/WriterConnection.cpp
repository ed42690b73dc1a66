#include "WriterConnection.h"

#include "WordModel.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>

#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "Uno.h"
#include "WriterCalls.h"

namespace wordproc::writer {

namespace {

// How long closing the connection waits for the bridge's last calls to end.
constexpr int kBridgeEndSeconds = 30;

// The local runtime, once per process: the office's own type and service registries.
Reference<css::uno::XComponentContext> LocalContext() {
    static const Reference<css::uno::XComponentContext> context = [] {
        // The office's API types too: a proxy of a type missing here crashes the bridge.
        rtl::Bootstrap::set(rtl::OUString::createFromAscii("URE_MORE_TYPES"),
                            rtl::OUString::createFromAscii("file://" VL_LO_PROGRAM "/types/offapi.rdb"));
        return cppu::defaultBootstrap_InitialComponentContext(
            rtl::OUString::createFromAscii("file://" VL_LO_PROGRAM "/unorc"));
    }();
    return context;
}

// The socket under the bridge, counting each message the bridge writes.
class CountingConnection : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    explicit CountingConnection(Reference<css::connection::XConnection> inner) : m_inner(std::move(inner)) {}
    sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8> &data, sal_Int32 bytes) override {
        const sal_Int32 got = m_inner->read(data, bytes);
        CountCall(true);
        return got;
    }
    void SAL_CALL write(const css::uno::Sequence<sal_Int8> &data) override {
        CountCall();
        m_inner->write(data);
    }
    void SAL_CALL flush() override { m_inner->flush(); }
    void SAL_CALL close() override { m_inner->close(); }
    rtl::OUString SAL_CALL getDescription() override { return m_inner->getDescription(); }

private:
    Reference<css::connection::XConnection> m_inner;
};

// The bridge writes to the office's socket on threads of its own. When the office closes or
// crashes, such a write would end this whole process with SIGPIPE; ignored, the write fails,
// the bridge is disposed and the next call reports that Writer has gone. A handler the
// program set itself is kept.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction now {};
        if (::sigaction(SIGPIPE, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
    });
}

// The office's component context over a bridge of this host's own (so that it can be ended
// before the process is), on a socket that counts each message when counting is on.
Reference<css::uno::XComponentContext> BridgedContext(const std::string &address,
                                                      Reference<css::uno::XInterface> &bridge) {
    IgnoreBrokenPipes();
    auto local = LocalContext();
    Reference<css::connection::XConnection> socket =
        css::connection::Connector::create(local)->connect(ToOU(address));
    if (CountingCalls())
        socket.set(new CountingConnection(socket));
    auto made =
        css::bridge::BridgeFactory::create(local)->createBridge(rtl::OUString(), "urp", socket, nullptr);
    bridge = made;
    return Reference<css::uno::XComponentContext>(made->getInstance("StarOffice.ComponentContext"),
                                                  UNO_QUERY_THROW);
}

// Disposing a bridge stops its reader and writer threads, then waits until no call over it
// is in progress. When the office sent calls just before (status reports in flight), the
// runtime can lose count of one, and that wait never ends although no thread is left to make
// a call. The wait runs on a thread of its own: whoever closes the connection goes on after
// the bound, so closing Writer's connection never hangs the program.
void DisposeBounded(const Reference<css::uno::XInterface> &bridge) {
    Reference<css::lang::XComponent> component{bridge, UNO_QUERY};
    if (!component.is())
        return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    try {
        std::thread([component, done] {
            try {
                component->dispose();
            } catch (const css::uno::Exception &) {
                // the office went away first
            }
            done->set_value();
        }).detach();
    } catch (const std::system_error &) {
        return; // no thread to be had: the bridge ends with the process
    }
    ended.wait_for(std::chrono::seconds(kBridgeEndSeconds));
}

} // namespace

WriterConnection::WriterConnection(const std::string &host, int port) {
    const std::string address = "socket,host=" + host + ",port=" + std::to_string(port);
    try {
        m_remote = BridgedContext(address, m_bridge);
        m_desktop = css::frame::Desktop::create(m_remote);
    } catch (const css::uno::Exception &e) {
        // No destructor runs for a constructor that throws: the bridge made before the failure
        // is ended here, or its threads would outlive the runtime they use.
        EndBridge();
        throw WordError(kErrFile, "cannot reach Writer at " + host + ":" + std::to_string(port) + ": " +
                                      Utf8(e.Message));
    } catch (const cppu::BootstrapException &e) {
        EndBridge();
        throw WordError(kErrFile, "the office's UNO runtime cannot start: " + Utf8(e.getMessage()));
    }
}

WriterConnection::WriterConnection(const Reference<css::uno::XComponentContext> &context)
    : m_remote(context) {
    try {
        if (!m_remote.is())
            throw WordError(kErrFile, "no component context of the office was given");
        m_desktop = css::frame::Desktop::create(m_remote);
    } catch (const css::uno::Exception &e) {
        throw WordError(kErrFile, "the office has no desktop: " + Utf8(e.Message));
    }
}

WriterConnection::~WriterConnection() {
    // The proxies go first, then the bridge is ended: its threads stop before this returns,
    // so no call or release from the office reaches a process that is going away (where
    // objects the listeners use are already destroyed).
    EndBridge();
}

void WriterConnection::EndBridge() noexcept {
    m_desktop.clear();
    m_remote.clear();
    DisposeBounded(m_bridge);
    m_bridge.clear();
}

Reference<css::uno::XInterface> WriterConnection::Create(const char *service) const {
    return Guarded("WriterConnection::Create", [&] {
        return m_remote->getServiceManager()->createInstanceWithContext(
            rtl::OUString::createFromAscii(service), m_remote);
    });
}

void WriterConnection::Check() const {
    if (Gone())
        throw WordError(kErrDeleted, kWriterGone);
}

} // namespace wordproc::writer
