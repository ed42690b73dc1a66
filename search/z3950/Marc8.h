// MARC-8 (ANSEL) to Windows-1252 conversion of MARC record text, and the folding of
// Windows-1252 characters to plain ASCII used when database names are compared.
// Pure functions; safe on any thread.
#pragma once

#include <cstddef>
#include <string>

// Character-set setting of a database definition.
enum : int { kCharsetAnsel = 0, kCharsetLatin1 = 1 };

// Converts exactly `length` bytes. With characterSet 1 the bytes are copied unchanged;
// any other value runs the ANSEL conversion. Never reads beyond `length`.
std::string ConvertMarcText(const char *bytes, size_t length, int characterSet);

// For bytes 0x80-0xFF the ASCII text the character folds to (possibly empty); for
// bytes under 0x80 an empty text.
std::string FoldCharacter(unsigned char c);
