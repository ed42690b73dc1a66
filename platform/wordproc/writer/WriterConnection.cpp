#include "WriterConnection.h"

#include "WordModel.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include "Uno.h"

namespace wordproc::writer {

namespace {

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

} // namespace

WriterConnection::WriterConnection(const std::string &host, int port) {
    const std::string url = "uno:socket,host=" + host + ",port=" + std::to_string(port) +
                            ";urp;StarOffice.ComponentContext";
    try {
        auto resolver = css::bridge::UnoUrlResolver::create(LocalContext());
        m_remote.set(resolver->resolve(ToOU(url)), UNO_QUERY_THROW);
        m_desktop = css::frame::Desktop::create(m_remote);
    } catch (const css::uno::Exception &e) {
        throw WordError(kErrFile, "cannot reach Writer at " + host + ":" + std::to_string(port) + ": " +
                                      Utf8(e.Message));
    } catch (const cppu::BootstrapException &e) {
        throw WordError(kErrFile, "the office's UNO runtime cannot start: " + Utf8(e.getMessage()));
    }
}

WriterConnection::WriterConnection(const Reference<css::uno::XComponentContext> &context) : m_remote(context) {
    try {
        if (!m_remote.is())
            throw WordError(kErrFile, "no component context of the office was given");
        m_desktop = css::frame::Desktop::create(m_remote);
    } catch (const css::uno::Exception &e) {
        throw WordError(kErrFile, "the office has no desktop: " + Utf8(e.Message));
    }
}

WriterConnection::~WriterConnection() = default;

Reference<css::uno::XInterface> WriterConnection::Create(const char *service) const {
    return m_remote->getServiceManager()->createInstanceWithContext(rtl::OUString::createFromAscii(service),
                                                                    m_remote);
}

} // namespace wordproc::writer
