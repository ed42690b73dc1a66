// The exports of libprismoth.so. Each catches everything: a failure answers 0, the empty
// name or nothing.
#include "Prismoth.h"
#include "PrismothApi.h"

#define PRISMOTH_EXPORT extern "C" __attribute__((visibility("default")))

PRISMOTH_EXPORT void ExportToPrismoth(const char *file) {
    try {
        prismoth::Export(file ? file : "");
    } catch (...) {
    }
}

PRISMOTH_EXPORT const char *GetPrismothTempFileName(const char *base) {
    try {
        return prismoth::TempFileName(base ? base : "").c_str();
    } catch (...) {
        return "";
    }
}

PRISMOTH_EXPORT int IsPrismothAvailable() {
    try {
        return prismoth::IsAvailable() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
