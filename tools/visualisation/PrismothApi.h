// The exports of libprismoth.so, for callers that load it by name and look the functions up.
#pragma once

extern "C" {
// Hands the file to the visualisation program; shows a message only when a registered
// "Visualize" action cannot be started.
void ExportToPrismoth(const char *file);
// The name of the file to export into (process-wide, owned by the library); "" on failure.
const char *GetPrismothTempFileName(const char *base);
// 1 when a visualisation program or the "Visualize" action is there, else 0.
int IsPrismothAvailable();
}

using ExportToPrismothFn = void (*)(const char *);
using GetPrismothTempFileNameFn = const char *(*)(const char *);
using IsPrismothAvailableFn = int (*)();
