// libfrwgapi.so loaded with dlopen, as the main program loads it, over a host file of
// named test hosts in a data folder of its own (one per process: the loaded library
// keeps its own settings store, which reads the environment once).
#pragma once

#include "DataFolder.h"
#include "FrwgApi.h"
#include "HostFile.h"
#include "TestSupport.h"

#include <dlfcn.h>
#include <string>
#include <vector>

namespace ztest {

struct LoadedFrwgApi {
    IFarrowgate::IApplication *app = nullptr;
    PFN_FrwgPumpMessages pump = nullptr;

    // Writes the hosts (one test database each) as the host file "TestHosts", loads
    // the library, names that file and reads it. The library stays loaded, as it does
    // in the program.
    bool Load(const std::vector<std::string> &hostNames) {
        static const std::string dir = [] {
            std::string d = MakeTempDir();
            UseDataFolderIn(d);
            return d;
        }();
        CHostArray hosts;
        hosts.m_ownsHosts = 1;
        int port = 210;
        for (const std::string &name : hostNames)
            MakeHost(hosts, name, port++);
        SetModuleHostFileName("TestHosts");
        bool saved = SaveHosts(hosts);
        SetModuleHostFileName("");
        void *handle = dlopen(FRWGAPI_SO, RTLD_NOW | RTLD_LOCAL);
        if (!saved || !handle)
            return false;
        auto getApp = reinterpret_cast<PFN_GetApplicationObject>(dlsym(handle, "GetApplicationObject"));
        auto setName = reinterpret_cast<PFN_SetHostFileName>(dlsym(handle, "SetHostFileName"));
        pump = reinterpret_cast<PFN_FrwgPumpMessages>(dlsym(handle, "FrwgPumpMessages"));
        if (!getApp || !setName || !pump)
            return false;
        setName("TestHosts");
        app = getApp();
        if (!app)
            return false;
        app->AddRef();
        app->GetHosts()->Load();
        return true;
    }
    ~LoadedFrwgApi() {
        if (app)
            app->Release();
    }
};

} // namespace ztest
