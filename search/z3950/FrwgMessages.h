// What workers and the association manager say to each other: the window message
// numbers and the blocks passed with them, and the worker interface IFrwgThread that
// the manager calls from the caller's thread.
#pragma once

#include "HostLoginRequest.h"
#include "IBase.h"
#include "IFarrowgate.h"

#include <cstdint>

enum FrwgMessage : uint32_t {
    kMsgLogin = 1124,       // sent to caller window: LoginRequest*; 1 OK, 2 cancelled
    kMsgInitInfo,           // posted to control window: wParam InitInfo*, lParam association
    kMsgHits,               // posted to caller window: wParam hits, lParam IHost*
    kMsgRecord,             // posted to caller window: RecordNote* (data owned by the queue)
    kMsgSearchReady = 1129, // posted to control window: lParam association
    kMsgJobDone,            // posted to control window / sent to caller window
    kMsgEnded,              // posted to control window: wParam retry / sent to caller window
    kMsgStatus,             // posted to caller window: StatusNote* (data owned by the queue)
    kMsgError,              // posted to caller window: StatusNote* (data owned by the queue)
    kMsgFlush,              // sent to caller window: answered once all posted before it were taken
};

// What the host said at initialisation, in the order the manager copies it.
struct InitInfo {
    int32_t version = 0; // 3, 2 or 0
    // search, present, delete result set, resource report, scan, sort, extended
    // services, trigger resource control, level-1 segmentation, level-2 segmentation,
    // concurrent operations, named result sets, resource control, access control
    int32_t options[14] = {};
    char implementationId[256] = {};
    char implementationName[256] = {};
    char implementationVersion[256] = {};
    char userInformation[256] = {};
};
enum InitOption {
    kOptSearch,
    kOptPresent,
    kOptDelSet,
    kOptResourceReport,
    kOptScan,
    kOptSort,
    kOptExtendedServices,
    kOptTriggerResourceCtrl,
    kOptLevel1Seg,
    kOptLevel2Seg,
    kOptConcurrent,
    kOptNamedResultSets,
    kOptResourceCtrl,
    kOptAccessCtrl,
};

// Passed with a login request: the handler edits the user name and password in place.
using LoginRequest = HostLoginRequest<IFarrowgate::IHost>;

struct RecordNote {
    IFarrowgate::IHost *host;
    IFarrowgate::IDatabase *database;
    int32_t syntax;
    const char *bytes;
    uint32_t length;
};

struct StatusNote {
    IFarrowgate::IHost *host;
    IFarrowgate::IDatabase *database;
    const char *text;
};

class IFrwgThread : public IBase {
public:
    virtual int32_t Search(IFarrowgate::IDatabase *database, IFarrowgate::IQuery *query) = 0; // 5
    virtual void Pause() = 0;                                                                 // 6
    virtual void Resume() = 0;                                                                // 7
    virtual void Cancel() = 0;                                                                // 8
    virtual void Quit() = 0;                                                                  // 9
    virtual int32_t RequestSearch() = 0;                                                      // 10
    // Waits for the worker's thread to end (the manager calls it after kMsgEnded).
    virtual void Join() = 0;
    virtual const InitInfo &GetInitInfo() const = 0;
};

// Starts a worker for one association. Returns null when its thread cannot be made.
CBasePtr<IFrwgThread> StartFrwgThread(IFarrowgate::IHost *host, uint32_t callerWindow, uint32_t controlWindow,
                                      void *association, bool testOnly);
