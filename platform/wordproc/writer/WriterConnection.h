// The link to a running Writer: the office's component context (the remote one over a
// socket, or the office's own when the host runs inside it) and its desktop. Held by every
// object of the Writer host.
#pragma once

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <atomic>
#include <memory>
#include <string>

namespace wordproc::writer {

namespace css = com::sun::star;

class WriterConnection {
public:
    // Connects to the office listening at host:port (soffice --accept="socket,...;urp;");
    // throws WordError(kErrFile) when nothing answers there.
    WriterConnection(const std::string &host, int port);
    // Inside the office's process: its own component context, no socket. Throws
    // WordError(kErrFile) when the context has no desktop.
    explicit WriterConnection(const css::uno::Reference<css::uno::XComponentContext> &context);
    ~WriterConnection();
    WriterConnection(const WriterConnection &) = delete;
    WriterConnection &operator=(const WriterConnection &) = delete;

    const css::uno::Reference<css::uno::XComponentContext> &Remote() const { return m_remote; }
    const css::uno::Reference<css::frame::XDesktop2> &Desktop() const { return m_desktop; }
    // An instance of a service of the office.
    css::uno::Reference<css::uno::XInterface> Create(const char *service) const;
    // Whether the host runs inside the office: a call into it is a function call, not a
    // message over the socket.
    bool InProcess() const { return !m_bridge.is(); }
    // Whether the office has gone (it crashed or was closed), as a call into it found.
    bool Gone() const { return m_gone.load(); }
    // Throws WordError(kErrDeleted, kWriterGone) once the office has gone: for the calls
    // answered from what the host read before, so that they fail as the office's calls do.
    void Check() const;
    // A call found the office gone (OfficeGone of what it raised).
    void Lost() const { m_gone.store(true); }

private:
    // Drops the proxies and disposes the bridge, so that its threads end before this returns.
    void EndBridge() noexcept;

    mutable std::atomic<bool> m_gone{false};
    css::uno::Reference<css::uno::XInterface> m_bridge; // over a socket: ended when the connection goes
    css::uno::Reference<css::uno::XComponentContext> m_remote;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
};

} // namespace wordproc::writer
