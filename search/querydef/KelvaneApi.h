// Visibility of the query-definition library's public symbols.
// The library is compiled with hidden visibility; KELVANE_API marks the classes and
// functions that the shared library kelvane exports to the program and its peers.
#pragma once

#define KELVANE_API __attribute__((visibility("default")))
