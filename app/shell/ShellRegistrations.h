// Start-up registrations and small shell services: the settings root and the file types
// (desktop entries and MIME types for ".vld", ".vlx", ".cap" and ".os" under the user's
// data home, written when missing or left by a build that named only ".vld"), the table of the automation
// classes the program publishes, the splash window switch and the shell-open function.
//
// Contract: RegisterFileAssociations always answers 0; a file that cannot be written is
// skipped (start-up goes on). User-interface thread only.
#pragma once

#include "CSplashWnd.h"

#include <functional>
#include <string>
#include <vector>

#include "ui_types.h"

class CZorlSettings;
struct UiMsg;

// Roots the settings at the company key, writes the association files when missing, and
// stamps General/"Version" and empties ReferenceList/"Last Database Destination".
int RegisterFileAssociations(CZorlSettings &settings);
// $XDG_DATA_HOME, else ~/.local/share (where desktop entries and MIME types live).
std::string DataHomeFolder();
// The two association files (absolute paths).
std::string DesktopEntryPath();
std::string MimePackagePath();

// One creatable automation class of the program.
struct AutomationClassEntry {
    const char *className;
    const char *clsid;
    const char *progId;
};
const std::vector<AutomationClassEntry> &AutomationClasses();

// Subsystems above the shell make their automation classes creatable through a registrar,
// which start-up runs with the program's bus name and the command that starts it for
// automation (after the class factories, before the bus name is taken).
using AutomationRegistrar =
    std::function<void(const std::string &busName, const std::vector<std::string> &command)>;
void AddAutomationRegistrar(AutomationRegistrar registrar);
void RunAutomationRegistrars(const std::string &busName, const std::vector<std::string> &command);

// Opens a file or link with the user's preferred program (xdg-open); true when started.
bool OpenFileWithShell(const std::string &pathOrLink);
