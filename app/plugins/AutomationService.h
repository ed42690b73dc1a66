// AutomationService.h: service 4, the program's automation runtime as a plug-in reaches it.
// A plug-in is a library of its own with its own copy of the static layers, so it cannot
// call the program's runtime directly: the running-object table, class objects, bus names
// and the class registry that other processes see are the program's, reached through this.
// Objects handed in are the plug-in's; the host adds its own references as it keeps them.
// Thread: the main program's user-interface thread only.
#pragma once

#include "ComInterfaces.h"
#include "ComRuntime.h"
#include "IBaseKestrelwood.h"

#include <cstdint>

namespace KWServices {

inline constexpr int kAutomationService = 4;

class IAutomationService : public Kestrelwood::IBase {
public:
    // The running-object table (strong registration); HRESULTs of the runtime.
    virtual vlcom::HRESULT RegisterActiveObject(vlcom::IDispatch *object, const vlcom::Guid &id,
                                                uint32_t *cookie) = 0;                         // slot 3
    virtual vlcom::HRESULT RevokeActiveObject(uint32_t cookie) = 0;                            // slot 4
    virtual vlcom::HRESULT GetActiveObject(const vlcom::Guid &id, vlcom::IDispatch **out) = 0; // slot 5
    // The process that holds the registration under id (its bus name's owner).
    virtual vlcom::HRESULT GetActiveObjectProcess(const vlcom::Guid &id, uint32_t *pid) = 0; // slot 6
    // A class object of this process, creatable by other processes through the bus.
    virtual vlcom::HRESULT RegisterClassObject(const vlcom::Guid &clsid, const char *progId,
                                               vlcom::ClassCreator creator, uint32_t *cookie) = 0; // slot 7
    virtual vlcom::HRESULT RevokeClassObject(uint32_t cookie) = 0;                                 // slot 8
    // Writes the class's registration naming this program's own executable with `hostSwitch`
    // and the bus name it takes when started that way.
    virtual vlcom::HRESULT RegisterServerClass(const vlcom::Guid &clsid, const char *progId,
                                               const char *busName,
                                               const char *hostSwitch) = 0; // slot 9
    virtual vlcom::HRESULT RequestBusName(const char *name) = 0;            // slot 10
    // The main window's handle; 0 when there is none.
    virtual int32_t GetMainWindowHandle() = 0; // slot 11
    // Ends the program's message loop (a services instance leaving).
    virtual void PostQuit(int code) = 0; // slot 12
    // Asks the user's other running instance of the program to close; true when asked.
    virtual bool TerminateOtherInstances() = 0; // slot 13
    // The program's executable.
    virtual const char *GetProgramPath() = 0; // slot 14

protected:
    ~IAutomationService() = default;
};

// The host's implementation (count 0).
Kestrelwood::IBase *NewAutomationService();

} // namespace KWServices
