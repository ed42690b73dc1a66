// The import filters shipped in the "Import" folder, built with the filter
// model: the VUZ tagged format (two-letter tags, "TY  - " opening and "ER  - "
// closing a reference) and MEDLINE as PubMed exports it.
//
// Contract: the builders fill a new, empty service. WriteShippedFilters saves
// both into a folder with a fixed time stamp, so that the files are the same
// on every run; it returns 0 or the first save status. Not thread-safe.
#pragma once

#include <string>

#include "CapModel.h"

void BuildVuzFilter(CCapService &service);
void BuildMedlineFilter(CCapService &service);

// File names of the shipped filters.
extern const char *const kVuzFilterFile;
extern const char *const kMedlineFilterFile;

int WriteShippedFilters(const std::string &folder);
