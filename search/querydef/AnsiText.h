// Text conversion at the edge between the XML parser and the library's callers.
// The parser works in UTF-16; callers get and give 8-bit texts in the system's ANSI
// code page (Windows-1252). Files are written in UTF-8.
//
// Contract: pure functions, no state, safe on any thread. Characters that have no
// Windows-1252 form become "?"; nothing throws except std::bad_alloc.
#pragma once

#include <string>
#include <xercesc/util/XercesDefs.hpp>

namespace kelvane {

// UTF-16 text (null-terminated, or of the given length) to Windows-1252.
std::string to_ansi(const XMLCh *text);
std::string to_ansi(const XMLCh *text, size_t length);

// Windows-1252 text to UTF-16.
std::u16string from_ansi(const std::string &text);

// UTF-16 (null-terminated) to UTF-8, for writing files.
std::string to_utf8(const XMLCh *text);

// One Windows-1252 byte as its UTF-8 sequence (used when percent-encoding).
std::string ansi_byte_to_utf8(unsigned char byte);

// Text with the XML escapes for "&", "<", ">" and quotation marks.
std::string xml_escape(const std::string &utf8);

} // namespace kelvane
