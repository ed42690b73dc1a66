// The window of Writer that the library program brings forward when the person returns to
// the word processor: the X window id of the office's current frame (or of its first frame),
// 0 when there is none or the office does not run on an X screen.
//
// Thread: the office's main thread.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <cstdint>

namespace penroost {

int32_t
WriterFrameWindowId(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context);

} // namespace penroost
