// Hooks the retrieval window into the application: its document, frame and view become
// the search template's classes, and its services are taken from the running program's.
// Call once before the application's InitInstance; the services outlive the window.
#pragma once

class IShellServices;

void RegisterRetrieveWindow(IShellServices &app);
