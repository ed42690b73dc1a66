// penroost-writer-send HOST:PORT URL: sends a command URL ("vnd.vellicor.penroost:<id>") to
// the Writer listening at HOST:PORT, through the dispatcher of its active window, as the
// Penroost menu would; for scripts and for looking at the add-in's dialogs in Writer.
// penroost-writer-send HOST:PORT --text prints the text of the active window's document.
#include "WordModel.h"
#include "WriterConnection.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <cstdlib>
#include <iostream>

namespace css = com::sun::star;

// Connects to the office at the given address, takes its current frame, and either prints that
// frame's document text as UTF-8 or dispatches the URL there. The exit status is 2 for a bad
// command line, 1 when there is no frame or an exception is caught, and 0 once the text is printed
// or the dispatch call has returned.
int main(int argc, char **argv) {
    // Any other argument count leaves the address empty, so the test for a missing colon also
    // catches it, and argv[2] is read only when it exists.
    const std::string address = argc == 3 ? argv[1] : "";
    // The last colon splits the address: "[::1]:2002" gives host "[::1]" and port 2002. In
    // "localhost:abc" atoi yields 0, which is refused like a missing port.
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || std::atoi(address.c_str() + colon + 1) <= 0) {
        std::cerr << "usage: penroost-writer-send HOST:PORT URL\n";
        return 2;
    }
    try {
        wordproc::writer::WriterConnection conn(address.substr(0, colon),
                                                std::atoi(address.c_str() + colon + 1));
        css::uno::Reference<css::frame::XDispatchProvider> frame(conn.Desktop()->getCurrentFrame(),
                                                                 css::uno::UNO_QUERY);
        if (!frame.is()) {
            std::cerr << "penroost-writer-send: Writer has no window open\n";
            return 1;
        }
        if (std::string(argv[2]) == "--text") {
            // The throwing queries turn a document that is not a text document into an exception,
            // reported below with status 1.
            css::uno::Reference<css::frame::XFrame> current(frame, css::uno::UNO_QUERY_THROW);
            css::uno::Reference<css::text::XTextDocument> doc(current->getController()->getModel(),
                                                              css::uno::UNO_QUERY_THROW);
            std::cout << rtl::OUStringToOString(doc->getText()->getString(), RTL_TEXTENCODING_UTF8).getStr()
                      << "\n";
            return 0;
        }
        // "_self" makes the frame itself the target, so the search flags stay 0.
        css::frame::DispatchHelper::create(conn.Remote())
            ->executeDispatch(frame, rtl::OUString::createFromAscii(argv[2]),
                              rtl::OUString::createFromAscii("_self"), 0,
                              css::uno::Sequence<css::beans::PropertyValue>());
        return 0;
    } catch (const wordproc::WordError &e) {
        std::cerr << "penroost-writer-send: " << e.what() << "\n";
    } catch (const css::uno::Exception &e) {
        std::cerr << "penroost-writer-send: "
                  << rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr() << "\n";
    }
    return 1;
}
