/*
 * Creates counted format results and keeps the current server factory in one global pointer, which
 * is null until first set and is read and written without a lock.
 */
#include "ServerInterfaces.h"

namespace penroost::WT {

namespace {

class FormatResultHolder : public IFormatResult {
protected:
    ~FormatResultHolder() = default;
};

} // namespace

IFormatResult *NewFormatResult(FormatResult result) {
    auto *r = new Kestrelwood::CBaseObject<FormatResultHolder>();
    r->Result = std::move(result);
    // This is the reference the caller receives and must release.
    r->Retain();
    return r;
}

} // namespace penroost::WT

namespace penroost {

namespace {
ServerFactory gCurrentFactory = nullptr;
}

void SetCurrentServerFactory(ServerFactory factory) {
    gCurrentFactory = factory;
}

ServerFactory CurrentServerFactory() {
    return gCurrentFactory;
}

} // namespace penroost
