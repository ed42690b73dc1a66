// Character tests of Windows-1252 text, read from the code-page tables that the
// language sort keys are built from, so that both agree on what a letter is.
#include "CharClass.h"

#include "SortCodePages.h"

namespace {
const TCodePageChar &Info(unsigned char c) {
    return SortCodePages::kWestern[c];
}
} // namespace

bool IsCharAlphaA(unsigned char c) {
    return (Info(c).fFlags & kCharLetter) != 0;
}
bool IsCharAlphaNumericA(unsigned char c) {
    return (Info(c).fFlags & (kCharLetter | kCharDigit)) != 0 || (c >= '0' && c <= '9');
}
bool IsCharUpperA(unsigned char c) {
    return (Info(c).fFlags & kCharUpper) != 0;
}
bool IsCharDigitA(unsigned char c) {
    return c >= '0' && c <= '9';
}
unsigned char CharUpperA(unsigned char c) {
    return Info(c).fUpper;
}
unsigned char CharLowerA(unsigned char c) {
    return Info(c).fLower;
}
void CharUpperBuffA(std::string &text) {
    for (char &ch : text)
        ch = static_cast<char>(CharUpperA(static_cast<unsigned char>(ch)));
}
void CharLowerBuffA(std::string &text) {
    for (char &ch : text)
        ch = static_cast<char>(CharLowerA(static_cast<unsigned char>(ch)));
}
