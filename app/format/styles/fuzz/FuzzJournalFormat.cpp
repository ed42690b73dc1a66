// Fuzz target of the journal-format reader and its conversion.
#include <cstddef>
#include <cstdint>
#include <string>

#include "COutputStyleDoc.h"
#include "JournalFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CJournalFormat jft;
    if (jft.ReadBytes(std::string(reinterpret_cast<const char *>(data), size)) == 0) {
        COutputStyleDoc doc;
        doc.m_bAutoDelete = FALSE;
        jft.Convert(doc);
    }
    return 0;
}
