// Folders of the import files: the temporary folder (filter save, import log),
// the program folder ("captoken.dat", "perdict.dat"), the per-user data folder
// ("IgDict.dat", "ImprtDup") and the import folder of the shipped filters.
//
// Contract: each folder comes from the program-wide folder record filled at
// start-up, else from the system's own folders; results end with "/".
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

// Creates (or empties) a file of the temporary folder for writing. A symbolic
// link in its place is refused, so that a shared temporary folder cannot
// redirect the write to another file. Null on failure.
std::FILE *CreateTempFile(const std::string &path);
