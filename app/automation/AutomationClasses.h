// AutomationClasses: the creatable automation classes of the main program (the add-in server
// and the three older citation objects), registered with the automation runtime at start-up
// and revoked at exit.
#pragma once

#include <string>
#include <vector>

// Registers the class factories in this process; the number registered.
int RegisterAutomationClassFactories();
void RevokeAutomationClassFactories();
