// The online services the retrieval window offers, installed once at start-up.
#pragma once

#include "COnLineService.h"

#include <memory>
#include <string>

namespace online {

// Makes the session of a service name (an empty name: the first service of the list)
// for the retrieval frame; null when it cannot be made, after saying why where the user
// can act on it. With a target database the session is prepared to search into it.
std::unique_ptr<COnLineService> CreateOnlineSession(const std::string &name, TDBMDataBase *target,
                                                    CFrameWnd *frame);

// Installs the factory and the service list in the retrieval window.
void RegisterOnlineServices();

} // namespace online
