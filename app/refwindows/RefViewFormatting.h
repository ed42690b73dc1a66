// The reference-view pane's formatter: the formatting engine writes one reference of an
// open database with an output style as RTF.
#pragma once

#include <cstdint>
#include <string>

class IShellServices;

// The RTF of one reference of the program's open databases formatted by the style file;
// empty when the database is not open or the style or the reference cannot be read.
std::string FormatReferenceForView(const IShellServices *app, const std::string &stylePath, uint16_t databaseId,
                                   uint32_t record);

// Makes the reference lists' output-style pane format through the engine.
void InstallReferenceViewFormatter(IShellServices &app);
