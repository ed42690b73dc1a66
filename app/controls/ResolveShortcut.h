// ResolveShortcut: the path a shortcut points to. On this system a shortcut is a
// symbolic link or a desktop link file ("[Desktop Entry]" with Type=Link and a
// file URL). The answer is 0 with the target in `out` (at most 259 characters), or a
// failure code with `out` empty.
//
// Thread: any.
#pragma once

#include <string>

inline constexpr long kShortcutOk = 0;
inline constexpr long kShortcutFail = static_cast<long>(0x80004005L); // not a shortcut, or unreadable

long ResolveShortcut(const std::string &path, std::string &out);
