// The reference-view pane's formatter: the formatting engine writes one reference of an
// open database with an output style as RTF.
#pragma once

#include <cstdint>
#include <string>

// The RTF of one reference formatted by the style file; empty when the database is not open
// or the style or the reference cannot be read.
std::string FormatReferenceForView(const std::string &stylePath, uint16_t databaseId, uint32_t record);

// Makes the reference lists' output-style pane format through the engine.
void InstallReferenceViewFormatter();
