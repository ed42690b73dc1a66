// com_test_server: a small automation server for the cross-process tests. It serves the echo
// class, can put an echo object in the running-object table, takes a bus name, prints
// "ready <unique name>" and runs its loop.
//
//   com_test_server [--name BUS] [--rot GUID] [--automation] [--lifetime MS] [--allowed-uid UID]
//
// --automation: started on demand for a client; the program ends when its last object goes.
// --lifetime: the program ends after this long in any case, so that no test leaves it behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TestObjects.h"

using namespace vlcom;

int main(int argc, char **argv) {
    std::string busName, rot;
    bool automation = false;
    uint32_t lifetimeMs = 60000;
    InitOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--name" && i + 1 < argc)
            busName = argv[++i];
        else if (a == "--rot" && i + 1 < argc)
            rot = argv[++i];
        else if (a == "--automation" || a == "-Automation")
            automation = true;
        else if (a == "--allowed-uid" && i + 1 < argc)
            options.allowedUid = std::strtoll(argv[++i], nullptr, 10);
        else if (a == "--lifetime" && i + 1 < argc)
            lifetimeMs = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    }
    if (ComInitialize(options) != S_OK) {
        std::fprintf(stderr, "com_test_server: no session bus\n");
        return 2;
    }
    ComRegisterClassObject(vltest::CLSID_TestEcho, vltest::kEchoProgId, vltest::CreateTestEcho, nullptr);
    if (!rot.empty()) {
        Guid id;
        if (!Guid::Parse(rot, id))
            return 2;
        CBasePtr<IDispatch> echo;
        vltest::CreateTestEcho(echo.Out());
        ComRegisterActiveObject(echo.Get(), id, nullptr);
        // The table holds the object; it does not keep the program alive.
        ComUnlockApp();
    }
    if (automation)
        ComSetLastUnlockHandler([] { ComQuit(0); });
    // The name is taken last, when everything it promises is in place.
    if (!busName.empty() && ComRequestBusName(busName) != S_OK) {
        std::fprintf(stderr, "com_test_server: name %s is taken\n", busName.c_str());
        return 3;
    }
    ComSetTimer(lifetimeMs, [] { ComQuit(4); });
    std::printf("ready %s\n", ComUniqueName().c_str());
    std::fflush(stdout);
    int code = ComRun();
    ComUninitialize();
    return code;
}
