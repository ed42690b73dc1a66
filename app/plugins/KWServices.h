// KWServices.h: the interfaces between the main program and its plug-ins. Plug-ins are built
// apart and call these by slot position, so the declaration order of every virtual operation
// below is the contract; add nothing in the middle. Every interface has an explicit destroy
// slot 0 (Kestrelwood::IBase), never a virtual destructor.
//
// Statuses are 16-bit KWServices::ServiceErrorCodes (ServiceErrors.h): 0 success, 23000 failure.
// Out-parameters (pointer to an interface pointer): when the new object differs from the one
// held, the held one is released and the new one retained; finding nothing sets null.
// Thread: the main program's user-interface thread only.
#pragma once

#include "IBaseKestrelwood.h"
#include "plugins/ServiceErrors.h"

namespace KWServices {

// Service numbers of CServiceRequest::GetService.
enum ServiceNumber : int {
    kDatabaseService = 0,
    kUIService = 1, // none while the program runs as services instance (host mode 2)
    kFormatService = 2,
    kExportService = 3,
};

// Host modes (CServiceRequest::GetHostMode).
enum HostMode : int {
    kHostNoServicesHelper = 0, // plug-in serves requests and offers its user interface here
    kHostInteractive = 1,      // plug-in offers its user interface only
    kHostServicesHelper = 2,   // no visible window; plug-in serves requests only
};

// What a plug-in receives in "Init". Not reference counted: the host owns it and deletes it
// after the plug-in's "Exit" (which releases every cached service).
class CServiceRequest {
public:
    virtual void DeleteThis() = 0;                                                      // slot 0
    virtual int GetPluginIndex() = 0;                                                   // slot 1
    virtual Kestrelwood::IBase *QueryService(int number) { return GetService(number); } // slot 2
    // The cached service of that number (no reference for the caller); null when none.
    virtual Kestrelwood::IBase *GetService(int number) = 0; // slot 3
    virtual int GetHostMode() = 0;                          // slot 4
    // A new service object (count 0), or null.
    virtual Kestrelwood::IBase *CreateService(int number) = 0; // slot 5

protected:
    ~CServiceRequest() = default;
};

// Implemented by a plug-in: the user chose its menu command.
class IUIServiceNotifyCallback : public Kestrelwood::IBase {
public:
    virtual void OnCommand() = 0; // slot 3

protected:
    ~IUIServiceNotifyCallback() = default;
};

// Service 1: menu commands and modal windows of a plug-in.
class IUIService : public Kestrelwood::IBase {
public:
    // Appends a command to the program's "<Plugins>" menu place; 23000 for null arguments.
    virtual ServiceErrorCodes AddMenuCommand(const char *text, IUIServiceNotifyCallback *callback) = 0; // 3
    // Disables the program's modeless windows; true, false on failure.
    virtual bool BeginModal(void *unused) = 0; // slot 4
    // Enables them again; 0, or 23000 on failure.
    virtual ServiceErrorCodes EndModal() = 0; // slot 5
    virtual void Reserved1() = 0;             // slot 6, does nothing
    virtual void Reserved2() = 0;             // slot 7, does nothing

protected:
    ~IUIService() = default;
};

// The out-parameter convention of every service method.
template <class I> void SetOut(I **out, I *object) {
    if (*out == object)
        return;
    if (object)
        object->Retain();
    if (*out)
        (*out)->Release();
    *out = object;
}

} // namespace KWServices

// The two exports of a plug-in library (C linkage).
extern "C" {
using VlPluginInitFn = bool (*)(KWServices::CServiceRequest *request);
using VlPluginExitFn = bool (*)();
}
