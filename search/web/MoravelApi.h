// The exports of libmoravel.so, as the caller looks them up by name:
//   GetApplicationObject  the IWeb::IApplication singleton (the library keeps one
//                         reference until it is unloaded; the caller adds its own)
//   SetRequestInfo        stores the request object that workers started from now
//                         on use (null allowed); returns it
//   SetHostFileName       stores a host-file name (kept, not used)
//   MoravelPumpMessages   runs, on the calling thread, the handlers of messages the
//                         library's workers sent to windows of that thread; waits up
//                         to timeoutMs for the first; returns how many ran. The
//                         caller's thread calls it from its message loop.
#pragma once

#include "IWeb.h"
#include "WebServiceRequest.h"

typedef IWeb::IApplication *(*PFN_GetApplicationObject)();
typedef CRequestInformation *(*PFN_SetRequestInfo)(CRequestInformation *request);
typedef void (*PFN_SetHostFileName)(const char *name);
typedef int (*PFN_MoravelPumpMessages)(int timeoutMs);
