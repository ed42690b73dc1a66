// What the filter chooser shows beside its list for the import filter a person has
// selected: the filter's name, its description and who made and last changed it, the
// texts of the filter's properties. The file is only read.
//
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <string>

// Plain text of the filter at `path`; empty for a folder, a missing file or one that is not
// a filter, so that the chooser shows nothing.
std::string CapFilterPreviewText(const std::string &path);

// A filter's stored time as the filter properties show it ("Mon Dec 28 09:45:02 2026"),
// without the line break; empty when the time cannot be shown.
std::string CapFilterTimeText(int64_t stamp);
