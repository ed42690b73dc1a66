// Fuzz target of the ".qvl" open path.
#include "FuzzOpenForeign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return FuzzOpenForeign(".qvl", data, size);
}
