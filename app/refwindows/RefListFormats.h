// The registered clipboard and drag formats of references and the codec of the list
// format: a 32-bit count, then one 32-bit record number per reference with the member
// database id in its top 4 bits, all little-endian.
//
// Layout of "VL 8.00 Reference List Format":
//   offset 0   u32  count
//   offset 4   u32  entry[0] ... entry[count - 1]
#pragma once

#include <cstdint>
#include <vector>

#include "ui_dataobject.h"

UINT RefFormatId();     // "VL 8.00 Reference Format"
UINT RefListFormatId(); // "VL 8.00 Reference List Format"
UINT IndexFormatId();   // "VL 8.00 Index Format"

UiBytes EncodeRefList(const std::vector<uint32_t> &records);
// False (and an empty list) when the bytes are shorter than their count says or carry
// anything but zero-fill beyond it.
bool DecodeRefList(const UiBytes &bytes, std::vector<uint32_t> &records);

// CVLOleDataSource / CVLOleDataObject: the list format on a data source and read back.
void CacheReferenceListData(COleDataSource &source, const std::vector<uint32_t> &records);
bool GetReferenceListData(const COleDataObject &data, std::vector<uint32_t> &records);
