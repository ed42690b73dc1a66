// The import filters shipped in the "Import" folder, built with the filter
// model: the VUZ tagged format (two-letter tags, "TY  - " opening and "ER  - "
// closing a reference), MEDLINE as PubMed exports it, and USMARC records as
// Z39.50 catalogues send them.
//
// Contract: the builders fill a new, empty service. WriteShippedFilters saves
// all of them into a folder with a fixed time stamp, so that the files are the same
// on every run; it returns 0 or the first save status. Not thread-safe.
#pragma once

#include <string>

#include "CapModel.h"

void BuildVuzFilter(CCapService &service);
void BuildMedlineFilter(CCapService &service);
// Z39.50 catalogue records with one "245a" + tab line per MARC subfield.
void BuildUsmarcFilter(CCapService &service);

// What the shipped VUZ filter does with a tag ("VL") in a reference type of the
// built-in definition: the field it fills (the notes for a tag without a field).
int VuzTagDestination(const std::string &tag, int type);
// The type code ("JOUR") the shipped VUZ filter reads as a reference type; empty
// when it reads none as that type.
const char *VuzTypeCode(int type);

// File names of the shipped filters.
extern const char *const kVuzFilterFile;
extern const char *const kMedlineFilterFile;
extern const char *const kUsmarcFilterFile;

int WriteShippedFilters(const std::string &folder);
