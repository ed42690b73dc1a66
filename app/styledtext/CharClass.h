// Character tests and case conversion of narrow text in the program's code page
// (Windows-1252), the one home for them in the formatting engine: names, dates
// and pages are classified and upper-cased with these.
//
// Contract: pure functions over constant tables; safe from any thread.
#pragma once

#include <string>

bool IsCharAlphaA(unsigned char c);
bool IsCharAlphaNumericA(unsigned char c);
bool IsCharUpperA(unsigned char c);
bool IsCharDigitA(unsigned char c);
unsigned char CharUpperA(unsigned char c);
unsigned char CharLowerA(unsigned char c);
// Upper- or lower-cases every byte of the text in place.
void CharUpperBuffA(std::string &text);
void CharLowerBuffA(std::string &text);
