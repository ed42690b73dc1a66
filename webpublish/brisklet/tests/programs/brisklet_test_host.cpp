// brisklet_test_host: the program's plug-in host on its own, for the plug-in's tests and
// benchmark. It loads the plug-ins of FOLDER in host mode MODE with the program's real
// services, prints "ready <plug-ins> <menu commands>", runs the message loop with the bus
// until the loop is told to quit (a services instance's "CloseAllDBs") or --lifetime
// milliseconds pass, unloads the plug-ins and prints "quit <code>".
//
//   brisklet_test_host MODE FOLDER [--lifetime MS]
#include "ComRuntime.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "plugins/PluginHost.h"
#include "plugins/UIService.h"
#include "ui_context.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: brisklet_test_host MODE FOLDER [--lifetime MS]\n");
        return 2;
    }
    const int mode = std::atoi(argv[1]);
    long lifetimeMs = 120000;
    for (int i = 3; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--lifetime")
            lifetimeMs = std::atol(argv[++i]);
    if (vlcom::ComInitialize() != vlcom::S_OK) {
        std::fprintf(stderr, "brisklet_test_host: no session bus\n");
        return 2;
    }
    RegisterNativeDatabaseAccess();
    SetDatabaseSharingMode(1);
    int code = 0;
    {
        KWServices::CPluginHost host(Kestrelwood::CP::CPath(argv[2]), mode);
        std::printf("ready %d %zu\n", host.GetCount(), KWServices::GetPluginCommandTexts().size());
        std::fflush(stdout);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs);
        UiContext &ui = UiContext::Get();
        while (!ui.QuitRequested() && std::chrono::steady_clock::now() < end) {
            vlcom::ComPump(20);
            ui.PumpMessages();
        }
        code = ui.QuitRequested() ? ui.QuitCode() : -1;
        KWServices::ClearPluginCommands();
    }
    std::printf("quit %d\n", code);
    std::fflush(stdout);
    vlcom::ComUninitialize();
    return 0;
}
