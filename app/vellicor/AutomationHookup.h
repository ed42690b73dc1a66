// AutomationHookup: connects the automation server to the running program: the program as
// the server's host (its open databases, settings, styles and main window), and the start-up
// and exit steps that register the server sink, the class factories with their on-demand
// start entries, and the listener that tells the add-in about opened and closed databases.
#pragma once

#include <memory>

class CShellSubsystems;
class CZorlApp;

// The subsystem seam of the program with the automation steps filled in.
std::unique_ptr<CShellSubsystems> MakeAutomationSubsystems(CZorlApp &app);
