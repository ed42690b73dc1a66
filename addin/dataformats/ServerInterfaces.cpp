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
    r->Retain();
    return r;
}

} // namespace penroost::WT
