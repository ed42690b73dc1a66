// The destination table: the seven programs the dispatcher can hand a tagged file to, in
// the order that numbers the available ones, with the probe that tells whether each is
// installed, and the availability probes themselves.
#pragma once

#include <string>
#include <vector>

#include "PombixInterfaces.h"

namespace pombix {

enum class Probe { Classes, SettingsFileThenClass, ShellCommand };

struct Destination {
    const char *name; // the display name (static text)
    Probe probe;
    std::vector<const char *> clsids; // tested in order; all must pass
    IPombixTarget *(*create)();       // a new importer with its first reference
};

const std::vector<Destination> &Destinations();

// The class test: "CLSID\{id}\InProcServer32", then "LocalServer", then "LocalServer32" of
// the classes root names an existing file exactly (quotes or arguments name none); or the
// automation layer's registration of the class names an existing program.
bool IsTargetServerRegistered(const Guid &clsid);
// "Application Path" of section "Vellicor 7" in the machine's "Pombix.INI" is not empty.
bool Vl7SettingsFileNamesProgram();
// The program of the "open" command of "QuiverlyPlus.CIW", when that file exists; else "".
std::string GetQuiverlyProgramPath();
// Whether a row's program is installed.
bool IsAvailable(const Destination &d);

// The path of the machine's "Pombix.INI".
std::string SettingsFilePath();

} // namespace pombix
