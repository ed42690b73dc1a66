// The library's string table: status texts (20000-20078), Bib-1 diagnostic texts
// (8000 + condition), use-attribute names (10000 + value) and socket error texts
// (33000 + code). Read-only after start; safe on any thread.
#pragma once

#include <string>

// The text of string `id`, or an empty text when there is none.
std::string LoadResourceString(int id);

// printf-style formatting of a string-table text.
std::string FormatResource(int id, ...);
