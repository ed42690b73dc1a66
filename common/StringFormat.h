// printf-style formatting into a std::string, of any length.
#pragma once

#include <cstdarg>
#include <string>

std::string StringFormat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string StringFormatV(const char *fmt, va_list args);
