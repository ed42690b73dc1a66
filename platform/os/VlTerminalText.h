// Text that crosses the terminal edge of the command-line tools: arguments arrive, and
// messages that echo them leave, in the encoding of the terminal's locale, while the
// program's text is Windows-1252.
//
// Contract: TerminalCodeset reads the locale of the environment (LC_ALL, LC_CTYPE, LANG)
// without changing the process's own locale; with no locale set, or one that names plain
// ASCII, it answers "UTF-8". The conversions never fail: a character the target cannot
// hold becomes '?', and a byte sequence the source does not define becomes '?' too.
// Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace vl::os {

// The codeset name of the terminal's locale ("UTF-8", "ISO-8859-1", ...).
std::string TerminalCodeset();

// Terminal text (in `codeset`) as program text, and back.
std::string TerminalToProgramText(std::string_view text, const std::string &codeset);
std::string ProgramToTerminalText(std::string_view text, const std::string &codeset);

// The same with the terminal's own codeset: what a tool does with each text argument.
std::string ArgumentText(const char *arg);
std::string TerminalText(std::string_view programText);

} // namespace vl::os
