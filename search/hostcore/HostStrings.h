// The status texts, captions and messages (20000 and up) that the Z39.50 and the
// web-database library word alike. Each library reads its own table first, so a text
// one of them words otherwise stays its own. Read-only; safe on any thread.
#pragma once

#include <map>
#include <string>

// The shared text of string `id`; null when the libraries keep it each in their own table.
const char *SharedHostString(int id);

// A library's text `id`: its own table's text when the table holds the number (a null
// text there reads as empty), else the shared one, else an empty text.
std::string HostString(const std::map<int, const char *> &own, int id);
