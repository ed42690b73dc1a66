// Fuzz target of the output style reader: any bytes must load or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "COutputStyleDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    COutputStyleDoc doc;
    doc.m_bAutoDelete = FALSE;
    if (doc.LoadFromBytes(std::string(reinterpret_cast<const char *>(data), size))) {
        CWorkformStyle style;
        doc.GetWorkformStyle(kGenericRefType, style);
        doc.StoreToBytes();
    }
    return 0;
}
