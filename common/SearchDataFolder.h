// The data folder of the search libraries: the folder that holds their "FrwgAPI"
// folder (host files, capture formats). Both the Z39.50 and the web-database
// library look it up the same way. Paths use '/'. Safe on any thread.
#pragma once

#include <string>

// With a trailing '/'. Looks for a "FrwgAPI/" folder below the install folder (the
// machine value CFDIR of "SOFTWARE\Orvid Kestrelwood\Vellicor 12.0"), the program's
// folder, then "Vellicor 12/" in the shared documents folder; falls back to the
// program's folder.
std::string GetSearchDataFolder();
