// Lengths in twips (1440 an inch) typed with a unit: "1.5", "1.5 in", "1.5\"", "2 li",
// "12 pica", "3 cm", "10 pt". Shown as inches with three decimals.
//
// Contract: a text without a number or with an unknown unit is invalid; DDX_Twips
// then fails the exchange with the range message instead of taking a value (an
// invalid length never reaches a layout). Thread: user-interface thread.
#pragma once

#include <optional>
#include <string>

#include "ui_ddx.h"

// Twips of a typed length; nothing when the text is not a length.
std::optional<int> ParseTwips(const std::string &text);
std::string FormatTwips(int twips);
// The range the next DDV_TwipsRange will check (used for DDX_Twips's own message).
void DDX_Twips(CDataExchange *pDX, UINT id, int &twips, int minimum, int maximum);
void DDV_TwipsRange(CDataExchange *pDX, int twips, int minimum, int maximum);
