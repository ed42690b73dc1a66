// The link to a running Writer: the local UNO runtime, the remote office's component
// context over a socket, and its desktop. Held by every object of the Writer host.
#pragma once

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <string>

namespace wordproc::writer {

namespace css = com::sun::star;

class WriterConnection {
public:
    // Connects to the office listening at host:port (soffice --accept="socket,...;urp;");
    // throws WordError(kErrFile) when nothing answers there.
    WriterConnection(const std::string &host, int port);
    ~WriterConnection();
    WriterConnection(const WriterConnection &) = delete;
    WriterConnection &operator=(const WriterConnection &) = delete;

    const css::uno::Reference<css::uno::XComponentContext> &Remote() const { return m_remote; }
    const css::uno::Reference<css::frame::XDesktop2> &Desktop() const { return m_desktop; }
    // An instance of a service of the office.
    css::uno::Reference<css::uno::XInterface> Create(const char *service) const;

private:
    css::uno::Reference<css::uno::XComponentContext> m_remote;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
};

} // namespace wordproc::writer
