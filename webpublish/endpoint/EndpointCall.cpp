// The call into the program: "SoapHandler" of the request object that the Web Publisher
// registers in the running-object table while the program serves requests.
#include "EndpointService.h"

#include "ComRuntime.h"
#include "Dispatch.h"

namespace vl::wpendpoint {

namespace {
// {DA64A857-35C6-4F2F-81A3-F9AA174E678E}
const vlcom::Guid kRequestObjectId{
    0xDA64A857, 0x35C6, 0x4F2F, {0x81, 0xA3, 0xF9, 0xAA, 0x17, 0x4E, 0x67, 0x8E}};
} // namespace

std::string CallRunningHandler(const std::string &envelope, const std::string &port) {
    using namespace vlcom;
    if (envelope.empty())
        return {};
    CBasePtr<IDispatch> object;
    if (ComGetActiveObject(kRequestObjectId, object.Out()) != S_OK || !object)
        return {};
    CDispatchDriver driver(object.Get());
    DISPID id = DISPID_UNKNOWN;
    if (Failed(driver.GetId("SoapHandler", &id)))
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
