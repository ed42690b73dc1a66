// The add-in's entries in Writer's context menu of text: an interceptor on every Writer view
// adds, when the menu opens, what its entry source gives (the add-in's: the Edit Citation(s)
// submenu over a citation, the smart tag's verb over a temporary citation) at the top of
// the menu, with a separator below. Each entry's enabled and pressed state is its command's
// status, which the office asks of the extension's protocol handler.
//
// Thread: the office's main thread (the interceptor hands a call from another thread there
// and waits for it).
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "WriterMenu.h"

#include <functional>
#include <memory>
#include <vector>

namespace penroost {

// The entries for the menu opening now, asked on the office's main thread; none adds nothing.
using ContextMenuEntries = std::function<std::vector<WriterMenuEntry>()>;

// The interceptor on every Writer view open now and on each one made later, until the
// returned object is released.
std::shared_ptr<void> InterceptWriterContextMenus(
    const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context,
    ContextMenuEntries entries);

// The interceptor alone: the extension's service "vnd.vellicor.penroost.CitationMenu".
inline constexpr char kContextMenuImplementation[] = "vnd.vellicor.penroost.CitationMenu";
com::sun::star::uno::Reference<com::sun::star::uno::XInterface> CreateContextMenuInterceptor(
    const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context,
    ContextMenuEntries entries);

} // namespace penroost
