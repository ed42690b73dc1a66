// The call into the program: the handler method of the request object that the Web Publisher
// registers in the running-object table while the program serves requests.
#include "BusContract.h"
#include "EndpointService.h"
#include "RequestObjectId.h"

#include "ComRuntime.h"
#include "Dispatch.h"

namespace vl::wpendpoint {

std::string CallRunningHandler(const std::string &envelope, const std::string &port) {
    using namespace vlcom;
    if (envelope.empty())
        return {};
    CBasePtr<IDispatch> object;
    if (ComGetActiveObject(kRequestObjectId, object.Out()) != S_OK || !object)
        return {};
    CDispatchDriver driver(object.Get());
    DISPID id = DISPID_UNKNOWN;
    if (Failed(driver.GetId(vlbus::RequestObject::NameOf(vlbus::RequestObject::kSoapHandler), &id)))
        return {};
    // The second argument receives a copy of the reply, which is not read.
    Variant copy = Variant::Str(std::string_view());
    std::vector<Variant> args{Variant::Str(std::string_view(envelope)), Variant::ByRef(&copy),
                              Variant::Str(std::string_view(port))};
    Variant result;
    ExcepInfo error;
    if (Failed(driver.Invoke(id, DISPATCH_METHOD, args, &result, &error)))
        return {};
    std::string reply;
    if (Failed(result.ToUtf8(reply)))
        return {};
    return reply;
}

} // namespace vl::wpendpoint
