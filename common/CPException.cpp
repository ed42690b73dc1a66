// The fixed messages of CP::CException.
#include "CPException.h"

namespace Kestrelwood::CP {

const char *CException::what() const noexcept {
    switch (m_code) {
    case kNullPointer:
        return "Attempt to access a NULL pointer.";
    case kOutOfMemory:
        return "Memory is too low to complete the operation.";
    case kBufferTooSmall:
        return "Buffer is too small to hold requested data.";
    case kBadParams:
        return "Bad params were used.";
    default:
        return "";
    }
}

} // namespace Kestrelwood::CP
