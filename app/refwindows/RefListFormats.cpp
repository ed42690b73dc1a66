// Clipboard formats of references and the little-endian codec of the list format.
#include "RefListFormats.h"

namespace {

void PutU32(UiBytes &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const UiBytes &in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(in[at + size_t(i)]) << (8 * i);
    return v;
}

} // namespace

UINT RefFormatId() {
    static const UINT id = RegisterClipboardFormat("VL 8.00 Reference Format");
    return id;
}

UINT RefListFormatId() {
    static const UINT id = RegisterClipboardFormat("VL 8.00 Reference List Format");
    return id;
}

UINT IndexFormatId() {
    static const UINT id = RegisterClipboardFormat("VL 8.00 Index Format");
    return id;
}

UiBytes EncodeRefList(const std::vector<uint32_t> &records) {
    UiBytes out;
    out.reserve(4 + 4 * records.size());
    PutU32(out, static_cast<uint32_t>(records.size()));
    for (uint32_t r : records)
        PutU32(out, r);
    return out;
}

bool DecodeRefList(const UiBytes &bytes, std::vector<uint32_t> &records) {
    records.clear();
    if (bytes.size() < 4)
        return false;
    const uint64_t count = GetU32(bytes, 0);
    if (bytes.size() != 4 + 4 * count)
        return false;
    records.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i)
        records.push_back(GetU32(bytes, static_cast<size_t>(4 + 4 * i)));
    return true;
}

void CacheReferenceListData(COleDataSource &source, const std::vector<uint32_t> &records) {
    source.CacheData(RefListFormatId(), EncodeRefList(records));
}

bool GetReferenceListData(const COleDataObject &data, std::vector<uint32_t> &records) {
    auto bytes = data.GetData(RefListFormatId());
    return bytes && DecodeRefList(*bytes, records);
}
