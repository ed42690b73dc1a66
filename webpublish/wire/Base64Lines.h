// Base64Lines.h: binary values of the Web Publisher's messages: standard base64 with "="
// padding, written in lines of 76 characters, each ended by CR LF; a final incomplete
// group follows the last line without a break. Decoding skips every character outside the
// alphabet (line breaks included) and ends at a NUL character.
#pragma once

#include <string>
#include <string_view>

namespace vl::wpwire {

std::string EncodeBase64Lines(std::string_view bytes);
// False when the text ends inside a group in a way no encoder writes (one character of a
// group, or data after the padding).
bool DecodeBase64(std::string_view text, std::string &bytes);

} // namespace vl::wpwire
