// ProgramParts: fits the program's windows and services into a new application object,
// so that the program and the tests that run it whole start from the same parts.
#pragma once

class CZorlApp;

// Before InitInstance: the automation steps, the window classes of the five templates, the
// reference view's formatter, the online services and the import commands.
void InstallProgramParts(CZorlApp &app);
