// RequestObjectId.h: the identifier under which the program's Web Publisher request object
// stands in the running-object table while the program serves web requests.
#pragma once

#include "ComTypes.h"

namespace vl::wpendpoint {

// {DA64A857-35C6-4F2F-81A3-F9AA174E678E}
inline const vlcom::Guid kRequestObjectId{
    0xDA64A857, 0x35C6, 0x4F2F, {0x81, 0xA3, 0xF9, 0xAA, 0x17, 0x4E, 0x67, 0x8E}};

} // namespace vl::wpendpoint
