// The online services the retrieval window offers, installed once at start-up.
#pragma once

#include "COnLineService.h"

#include <memory>
#include <string>
#include <vector>

namespace online {

// Makes the session of a service name (an empty name: the first service of the list)
// for the retrieval frame; null when it cannot be made, after saying why where the user
// can act on it. With a target database the session is prepared to search into it.
std::unique_ptr<COnLineService> CreateOnlineSession(const std::string &name, TDBMDataBase *target,
                                                    CFrameWnd *frame);

// The services offered, in list order: the citation service and PubMed when their
// definitions are there, Z39.50.
std::vector<std::string> GetOnlineServiceList();
// Makes the query-definition library read the definitions beside the program, unless
// its folder holds definitions already.
void UseProgramDefinitionsFolder();

// Installs the factory and the service list in the retrieval window.
void RegisterOnlineServices();

} // namespace online
