// ServiceRef.h: one reference to a host service object, released at the end of its scope,
// and the status check of every host call.
#pragma once

#include "plugins/KWServiceRef.h"
#include "plugins/KWServices.h"

namespace vl::wpplugin {

template <class T> using Ref = KWServices::Ref<T>;

// Ends the request with the status's service error when it is not 0.
inline void Check(int status) {
    KWServices::ThrowServiceError(status);
}
// Ends the request with the generic service error when the host broke its contract.
inline void Require(bool condition) {
    if (!condition)
        KWServices::ThrowServiceError(KWServices::kServiceGeneric);
}

} // namespace vl::wpplugin
