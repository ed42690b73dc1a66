// The reference list's names for the program's clipboard formats and the list format's
// codec, all kept by the shell's clipboard transfer.
#include "RefListFormats.h"

#include "ShellClipboard.h"
#include "database/access/RefClipboardBlocks.h"

UINT RefFormatId() {
    return RefClipFormat();
}

UINT RefListFormatId() {
    return RefListClipFormat();
}

UINT IndexFormatId() {
    return IndexClipFormat();
}

UiBytes EncodeRefList(const std::vector<uint32_t> &records) {
    return refclip::EncodeRefList(records);
}

bool DecodeRefList(const UiBytes &bytes, std::vector<uint32_t> &records) {
    return refclip::DecodeRefList(bytes, records);
}

void CacheReferenceListData(COleDataSource &source, const std::vector<uint32_t> &records) {
    source.CacheData(RefListFormatId(), EncodeRefList(records));
}

bool GetReferenceListData(const COleDataObject &data, std::vector<uint32_t> &records) {
    auto bytes = data.GetData(RefListFormatId());
    return bytes && DecodeRefList(*bytes, records);
}
