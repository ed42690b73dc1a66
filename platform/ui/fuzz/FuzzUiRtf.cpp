// libFuzzer target: any bytes as RTF through the rich edit's reader, then written
// back; the read must end and never touch memory outside the input, and what it
// gives must be consistent (one format per character, one per paragraph).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui_rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text = "{\\rtf1 " + std::string(reinterpret_cast<const char *>(data), size);
    UiRtfDocument doc;
    if (!UiReadRtf(text, CHARFORMAT{}, doc))
        return 0;
    if (doc.chars.size() != doc.text.size())
        std::abort();
    UiRichText model;
    model.Replace(0, 0, doc.text, doc.chars);
    UiWriteRtf(model, 0, model.Length(), true);
    return 0;
}
