// A plain-text listing of everything a filter model holds, except the times
// stamped on saving, so that two models can be compared line by line (the
// command line's --dump, the tests). Texts are in display form; patterns as
// the editor shows them. Windows-1252 text, lines ending in "\n".
#pragma once

#include <string>

class CCapService;

std::string DumpFilterModel(const CCapService &service);
