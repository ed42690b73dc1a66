// The term browser window's hook-up to the application shell.
#pragma once

// Installs the term browser's document, frame and view in the shell's template (before
// the application makes its templates).
void RegisterTermBrowser();
