// com_test_client: a client process for the cross-process tests. It creates an echo object
// (by program id) or gets the active object under a GUID, prints "ready", and keeps the
// object until it is killed or its lifetime ends.
//
//   com_test_client (--create PROGID | --active GUID) [--lifetime MS]
//   com_test_client --notice CLASS [--lifetime MS]: makes a notice window of the class, prints
//   "ready <its name>", then "notice <message>" for each message it is posted.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ComNotice.h"
#include "TestObjects.h"

using namespace vlcom;

int main(int argc, char **argv) {
    std::string progId, active, noticeClass;
    uint32_t lifetimeMs = 60000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--create" && i + 1 < argc)
            progId = argv[++i];
        else if (a == "--active" && i + 1 < argc)
            active = argv[++i];
        else if (a == "--notice" && i + 1 < argc)
            noticeClass = argv[++i];
        else if (a == "--lifetime" && i + 1 < argc)
            lifetimeMs = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    }
    if (ComInitialize() != S_OK)
        return 2;
    if (!noticeClass.empty()) {
        std::string window;
        const HRESULT made = ComCreateNoticeWindow(
            noticeClass,
            [](uint32_t message) {
                std::printf("notice %u\n", message);
                std::fflush(stdout);
            },
            &window);
        if (Failed(made)) {
            std::printf("failed 0x%08X\n", static_cast<unsigned>(made));
            std::fflush(stdout);
            return 1;
        }
        std::printf("ready %s\n", window.c_str());
        std::fflush(stdout);
        ComSetTimer(lifetimeMs, [] { ComQuit(0); });
        ComRun();
        ComUninitialize();
        return 0;
    }
    CBasePtr<IDispatch> obj;
    HRESULT hr = E_INVALIDARG;
    if (!progId.empty()) {
        hr = ComCreateInstance(progId, obj.Out());
    } else if (!active.empty()) {
        Guid id;
        hr = Guid::Parse(active, id) ? ComGetActiveObject(id, obj.Out()) : CO_E_CLASSSTRING;
    }
    if (Failed(hr)) {
        std::printf("failed 0x%08X\n", static_cast<unsigned>(hr));
        std::fflush(stdout);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    ComSetTimer(lifetimeMs, [] { ComQuit(0); });
    ComRun();
    obj.Reset();
    ComUninitialize();
    return 0;
}
