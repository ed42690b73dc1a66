/*
 * Checks that a variant holds a byte array and reads a string out of it.
 */
#include "ArchiveVariant.h"

namespace penroost {

const std::vector<uint8_t> &ByteArrayOf(const vlcom::Variant &v) {
    // The match is exact, so a type with any further flag is refused too.
    if (v.Type() != (vlcom::VT_ARRAY | vlcom::VT_UI1))
        throw vlcom::CComError(vlcom::E_INVALIDARG);
    return v.GetBytes();
}

void LoadStringFromVariant(const vlcom::Variant &in, std::u16string &out) {
    const std::vector<uint8_t> &bytes = ByteArrayOf(in);
    ::WT::WireReader r(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    out = r.WideString();
}

} // namespace penroost
