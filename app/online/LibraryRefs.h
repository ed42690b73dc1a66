// Helpers for the objects and texts the remote-search libraries hand out: an interface
// held with a reference of the caller's own (a counted text is read with TakeText).
#pragma once

#include "IBase.h"
#include "RefCountedText.h"

#include <string>

namespace online {

// Holds `p` with one added reference (null stays null).
template <class I> CBasePtr<I> Hold(I *p) {
    CBasePtr<I> h;
    h.Share(p);
    return h;
}

} // namespace online
