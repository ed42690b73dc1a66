// Fuzz target of the ".tdt" open path.
#include "FuzzOpenForeign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return FuzzOpenForeign(".tdt", data, size);
}
