// Helpers for the objects and texts the remote-search libraries hand out: an interface
// held with a reference of the caller's own, and a counted text copied and released.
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

// The text of a counted text block, which is released.
inline std::string Take(CRefCountedText t) {
    std::string s = t.Str();
    t.Release();
    return s;
}

} // namespace online
