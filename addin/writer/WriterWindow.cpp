/*
 * Walks from the office's desktop to a frame, from there to the peer of its container window, and
 * from the peer to the X handle, narrowed to 32 bits. A step that yields nothing and a UNO
 * exception both end in 0, so the caller has one value to test.
 */
#include "WriterWindow.h"
#include "Uno.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <rtl/process.h>

namespace penroost {

// css, Reference, UNO_QUERY and the string helpers ToOU, FromOU and Utf8.
using namespace wordproc::writer;

int32_t WriterFrameWindowId(const Reference<css::uno::XComponentContext> &context) {
    try {
        if (!context.is())
            return 0;
        Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
        Reference<css::frame::XFrame> frame = desktop->getActiveFrame();
        if (!frame.is()) {
            // The count is tested first because getByIndex throws on an index out of range.
            Reference<css::container::XIndexAccess> frames(desktop->getFrames(), UNO_QUERY);
            if (frames.is() && frames->getCount() > 0)
                frames->getByIndex(0) >>= frame;
        }
        if (!frame.is())
            return 0;
        Reference<css::awt::XSystemDependentWindowPeer> peer(frame->getContainerWindow(), UNO_QUERY);
        if (!peer.is())
            return 0;
        // The office answers with the window system's handle only to its own process.
        css::uno::Sequence<sal_Int8> process(16);
        // Writes 16 bytes, which is why the sequence is created at that length.
        rtl_getGlobalProcessId(reinterpret_cast<sal_uInt8 *>(process.getArray()));
        const css::uno::Any handle =
            peer->getWindowHandle(process, css::lang::SystemDependent::SYSTEM_XWINDOW);
        css::awt::SystemDependentXWindow window;
        // A failed >>= returns false and leaves its target alone, so a handle that is not the
        // struct can still be tried as a plain integer.
        if (handle >>= window)
            return static_cast<int32_t>(window.WindowHandle);
        sal_Int32 plain = 0;
        if (handle >>= plain)
            return plain;
    } catch (const css::uno::Exception &) {
    }
    // Also reached when the handle has neither form, such as an empty Any.
    return 0;
}

} // namespace penroost
