// Text between double quotes with backslash escapes, as the settings file and the window
// dump write it: \" \\ \n \r \t, and every other control byte in the escape its reader
// expects.
#pragma once

#include <string>
#include <string_view>

namespace vl::os {

enum class ControlEscape {
    Hex,     // \xNN for bytes below 0x20 and DEL: the settings file's quoting
    Unicode, // \u00NN for bytes below 0x20: JSON's, whose readers take DEL as it is
};

// Appends `text` to `out`, quoted. Bytes from 0x80 up pass unchanged.
void AppendQuotedText(std::string &out, std::string_view text, ControlEscape control);

} // namespace vl::os
