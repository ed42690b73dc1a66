// Folders of the import files: the temporary folder (filter save, import log),
// the program folder ("captoken.dat", "perdict.dat"), the per-user data folder
// ("IgDict.dat", "ImprtDup") and the import folder of the shipped filters.
//
// Contract: each folder comes from the program-wide folder record filled at
// start-up, else from the system's own folders; results end with "/". With no
// temporary folder recorded (a tool that sets none), a folder of this process
// that only its user can enter is made under the system's temporary folder
// and removed at exit.
#pragma once

#include <cstdio>
#include <string>

std::string GetTempFolder();
std::string GetProgramFolder();
std::string GetProgramDataFolder();
std::string GetImportFolder();
void PrependTempFolder(std::string &name);
void PrependProgramFolder(std::string &name);
void PrependProgramDataFolder(std::string &name);

// Creates a new file of the temporary folder for writing: whatever stands
// under its name (an old file, a link) is removed first and the file is made
// exclusively, so that nothing planted there is written through or kept.
// Null on failure (also when the old entry cannot be removed).
std::FILE *CreateTempFile(const std::string &path);
