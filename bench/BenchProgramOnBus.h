// The program headless on a session bus of the run's own, called from this process: for
// the benchmarks that measure the program as a client sees it.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/types.h>

#include "BenchSessionBus.h"
#include "ComRuntime.h"

namespace vlbench {

struct ProgramOnBus {
    pid_t daemon = -1, program = -1;
    std::string folder; // the run's folder, removed with the run
    bool ok = false;    // the benchmark's world is ready

    ProgramOnBus() = default;
    ProgramOnBus(const ProgramOnBus &) = delete;
    ProgramOnBus &operator=(const ProgramOnBus &) = delete;
    ~ProgramOnBus() {
        if (vlcom::ComIsInitialized())
            vlcom::ComUninitialize();
        EndRun({program}, daemon, folder);
    }
    std::string Path(const std::string &name) const { return folder + "/" + name; }

    // Starts the bus, points this process's environment and the program's folders into
    // `folder` (what the program is to find there is made first), starts the program at
    // `exe` (its output in "program.log") and connects with `options`, waiting up to
    // `waitMs` for the program's name. Whether it all went.
    bool Start(const std::string &exe, vlcom::InitOptions options, int waitMs) {
        std::string address;
        if (!vltest::StartPrivateBus(address, daemon))
            return false;
        // The run's own folders and bus: the person's stay untouched.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        UseProgramFolders(folder);
        program = SpawnHeadless(exe, Path("program.log"));
        options.busAddress = address;
        return program > 0 && vlcom::ComInitialize(options) == vlcom::S_OK &&
               vlcom::ComWaitForName("org.vellicor.Vellicor", true, waitMs);
    }
};

} // namespace vlbench
