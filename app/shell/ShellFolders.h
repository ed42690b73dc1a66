// The program-wide folders: temp, program, per-user data, and the import, styles and
// Z39.50 component folders beneath the content folder. Start-up computes them once and
// records them in the folder record (cZorlSysInfo) that every subsystem reads.
//
// Contract: every folder ends with '/'. The temp folder is private to the process (0700,
// made at start-up, removed at shutdown). A folder that cannot be created falls back to the
// program folder without a message. The "User Path" setting is only read. User-interface
// thread only.
#pragma once

#include <string>

struct ShellFolders {
    std::string temp;
    std::string program;
    std::string userData;
    std::string import;
    std::string styles;
    std::string z3950;
};

// The folder with "Styles/" and "Import/": the machine setting "CFDIR", the program folder,
// the shared documents folder + "Vellicor 12/", else the program folder.
std::string FindContentFolder(const std::string &programFolder);
// Computes all six folders (creating the user data folder) and records them. The user data
// folder is the "User Path" setting's folder when it names one.
ShellFolders CreateAppFolders(const std::string &userPathSetting, const std::string &programFolder);
// The first run of a user (no "Import" folder in the user data folder yet) makes that
// folder and copies the shipped filters ("*.cap" of the content's import folder) into it,
// never over a file that is there. Whenever the user's "Import" folder exists it becomes
// the import folder (recorded too): a person changes and adds filters there, not beside
// the program. Nothing happens when the user data folder is the program folder. Answers
// the number of filters copied. Without a shipped import folder a first run changes nothing.
int PrepareUserImportFolder(ShellFolders &folders);
// The same for the shipped output styles ("*.os" of the content's styles folder) and the
// user's "Styles" folder, which then becomes the styles folder.
int PrepareUserStylesFolder(ShellFolders &folders);
// Removes the private temporary folder made at start-up (shutdown).
void RemovePrivateTempFolder(const ShellFolders &folders);
// The styles folder start-up recorded, else the one found on this machine (the styles
// library keeps this rule).
std::string GetStylesFolder();
// Adds a '/' unless the text ends with one (an empty text stays empty).
std::string WithSlash(std::string folder);
