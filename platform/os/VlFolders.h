// Special folders of this system on a freedesktop (XDG) layout.
// All paths are UTF-8 byte strings without a trailing '/', except TempFolder().
// Environment overrides let tests and installations move every root.
#pragma once

#include <string>

namespace vl::os {

// The running program's file (/proc/self/exe) and its folder. Empty on failure.
std::string ExecutablePath();
std::string ExecutableFolder();

// The current working directory; empty on failure.
std::string CurrentFolder();

// $TMPDIR or /tmp, always ending with '/'.
std::string TempFolder();

// The user's home folder ($HOME, else the password database); empty when unknown.
std::string HomeFolder();

// Per-user application data: $VELLICOR_DATA_DIR, else $XDG_DATA_HOME/Vellicor,
// else ~/.local/share/Vellicor. Not created here.
std::string UserDataFolder();

// Per-user settings: $VELLICOR_CONFIG_DIR, else $XDG_CONFIG_HOME/Vellicor, else
// ~/.config/Vellicor. Not created here.
std::string UserConfigFolder();

// Per-user state (logs and other files that are neither settings nor documents):
// $VELLICOR_STATE_DIR, else $XDG_STATE_HOME/Vellicor, else ~/.local/state/Vellicor.
// Not created here.
std::string UserStateFolder();

// Machine-wide settings: $VELLICOR_MACHINE_CONFIG_DIR, else /etc/Vellicor. Read by every
// run; written only by the installer (see vl::settings::Store::ForMachineInstall).
std::string MachineConfigFolder();

// Machine-wide application data: $VELLICOR_COMMON_DATA_DIR, else /var/lib/Vellicor.
std::string CommonDataFolder();

// Documents shared by all users (installed styles, filters...):
// $VELLICOR_SHARED_DIR, else /usr/share/Vellicor.
std::string SharedDocumentsFolder();

// The user's documents and desktop folders from ~/.config/user-dirs.dirs
// (XDG_DOCUMENTS_DIR, XDG_DESKTOP_DIR), else ~/Documents or ~/Desktop when they
// exist, else the home folder.
std::string DocumentsFolder();
std::string DesktopFolder();

// Where programs and shared program components are installed:
// $VELLICOR_PROGRAM_FILES (else /opt) and $VELLICOR_COMMON_FILES (else /usr/lib).
std::string ProgramFilesFolder();
std::string CommonProgramFilesFolder();

// Creates `path` and every missing parent with `mode` (subject to umask).
// True when the folder exists afterwards.
bool MakeFolders(const std::string &path, unsigned mode = 0755);

} // namespace vl::os
