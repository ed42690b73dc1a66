/*
 * Formats with two vsnprintf passes, the first of which only measures the text.
 */
#include "StringFormat.h"

#include <cstdio>

std::string StringFormatV(const char *fmt, va_list args) {
    // Measuring uses up a va_list, so it works on a copy and leaves `args` for the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    // The extra byte takes the NUL and is cut off again below.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string StringFormat(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = StringFormatV(fmt, args);
    va_end(args);
    return s;
}
