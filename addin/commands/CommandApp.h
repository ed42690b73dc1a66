// The add-in's application object as the shared library and the hosts start it: the
// application services below, with this layer's commands installed at start and the
// commands still pending dropped at exit.
//
// Thread: user-interface thread.
#pragma once

#include "PenroostApp.h"

#include <memory>

namespace penroost {

class CPenroostCommandApp : public CPenroostApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;
};

// Makes and starts the process's application object, unless the process has one already (a
// host with an application object of its own keeps it): null then.
std::unique_ptr<CPenroostApp> StartPenroostApp();

} // namespace penroost
