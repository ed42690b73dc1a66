// Windows-1252 text escaped for XML or HTML: '&', '<', '>' and '"' always as entities, bytes
// from 0x80 as numeric references of the characters they stand for (each of the code page's
// five undefined bytes as the C1 control of its number, which reads back to the same byte).
// The form says what else a writer's readers expect; everything else is copied.
#pragma once

#include <string>
#include <string_view>

struct AnsiEscapeForm {
    bool apos = false;          // "'" as "&apos;"
    bool hexReferences = false; // references as "&#xN;" (upper-case hex), else "&#N;"
    bool xmlControls = false;   // TAB, LF, CR as "&#x9;", "&#xA;", "&#xD;"; other C0 controls as blanks
};

std::string EscapeAnsiMarkup(std::string_view text, AnsiEscapeForm form);
