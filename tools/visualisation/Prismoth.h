// The visualisation hand-off: the reference list asks whether a visualisation program is
// there, asks for the name of the file to export into, writes its export there and hands
// the file over. Three programs may take it: any program that registers the action
// "Visualize" for VUZ files (a desktop-entry action of kVuzMimeType), the outside product
// Prismoth 3.0 and the maker's own Tessivar, both found through their uninstall entries in
// the machine settings.
//
// Settings: "XML Default" and "Export Format" (string values) in the current user's key
// kSettingsKey. The temporary file's name lies in a folder of this user's alone, so no other
// account can foresee, pre-create or redirect it; the caller creates the file itself, with
// exclusive creation (the reference list deletes its earlier export first).
//
// Contract: nothing here throws; the exported functions (PrismothApi.h) wrap these.
// Thread: the caller's one thread (the process-wide name is made without a lock).
#pragma once

#include <string>

namespace prismoth {

inline constexpr const char *kSettingsKey = "Software\\Orvid Kestrelwood\\Quiverly\\Plugins\\Visualization";
inline constexpr const char *kValXmlDefault = "XML Default";
inline constexpr const char *kValExportFormat = "Export Format";
inline constexpr const char *kUninstallPrismoth =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Prismoth 3.0";
inline constexpr const char *kUninstallTessivar =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessivar";
inline constexpr const char *kVuzMimeType = "application/x-vuz";
inline constexpr const char *kVisualizeVerb = "Visualize";
// Entries of the uninstall keys are read as at most this many bytes.
inline constexpr size_t kMaxPathBytes = 260;

struct ProgramLocation {
    std::string folder;  // without a trailing separator
    std::string program; // the program file
};

bool FindPrismothProgram(ProgramLocation &out);
bool FindTessivarProgram(ProgramLocation &out);
bool HasVisualizeAction();

// "T" in "XML Default" makes "xml" the default extension, anything else "vuz".
std::string DefaultExtension();
// The extension to use: the stored "Export Format" when it holds letters and digits only,
// else the default. Writes the used extension back; a value that reads as empty is deleted.
std::string ResolveExtension();

// The folder of this user's temporary files, with a trailing '/': made on first use with
// mode 0700, and used only while it is a real folder of this user that no one else may
// enter; otherwise a fresh private folder is made. Empty when none can be made.
std::string PrivateTempFolder();
// The first free name in `folder`: base.ext, else base0.ext .. base9999.ext, else a unique
// "KW" name; nothing is created. Empty when no name can be had. `base` loses any folder part.
std::string MakeTempFileName(const std::string &folder, const std::string &base, const std::string &ext);

std::string ReadVisualizationSetting(const std::string &name, const std::string &def);
// An empty name deletes the whole section, an empty text the value; otherwise the text is
// written as a multi-string value, split at each '+'. False when nothing could be written.
bool WriteVisualizationSetting(const std::string &name, const std::string &text);

// The three operations behind the exports.
bool IsAvailable();
// The process-wide name (made at the first call); empty after a failure.
const std::string &TempFileName(const std::string &base);
void Export(const std::string &file);
// Forgets the process-wide name (tests).
void ResetTempFileName();

} // namespace prismoth
