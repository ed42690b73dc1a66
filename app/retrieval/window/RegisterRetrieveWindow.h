// Hooks the retrieval window into the application: its document, frame and view become
// the search template's classes, and its services are taken from the running program.
// Call once before the application's InitInstance.
#pragma once

void RegisterRetrieveWindow();
