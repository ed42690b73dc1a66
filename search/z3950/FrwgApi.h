// The exports of libfrwgapi.so, bound by name with dlsym:
//   GetApplicationObject  the single application object (the module holds one
//                         reference; the caller adds its own). Null when it cannot be made.
//   SetHostFileName       base name of the host file ("" or "FrwgAPI": FrwgAPI.z39);
//                         called before GetApplicationObject.
//   FrwgPumpMessages      runs, on the calling thread, the handlers of messages that
//                         workers queued for that thread's hidden windows (the sink
//                         calls happen here); waits up to timeoutMs for the first one;
//                         returns how many were handled. The caller's message loop calls it.
#pragma once

#include "IFarrowgate.h"

extern "C" {
typedef IFarrowgate::IApplication *(*PFN_GetApplicationObject)();
typedef void (*PFN_SetHostFileName)(const char *name);
typedef int (*PFN_FrwgPumpMessages)(int timeoutMs);
}
