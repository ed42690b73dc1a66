// The texts and settings names of the import windows, put into the process-wide string
// table (by id, as the settings store and the windows load them), and the text of any
// import status.
#pragma once

#include <string>

// Adds the import windows' texts and settings names to the string table; idempotent.
void LoadImportUIStrings();
// The text of a string id of the import windows or of an import status ("" for none).
std::string CapUIText(unsigned id);
