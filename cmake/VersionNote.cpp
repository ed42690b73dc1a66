// The version note of every program and library the build links (added by the top-level
// CMakeLists.txt); the installer reads it to compare and check installed files.
#include "../platform/os/VlVersionNote.h"

VL_VERSION_NOTE("12.0.0.2401", "Vellicor");
