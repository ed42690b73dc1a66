// The install log: UTF-16LE text with the byte-order mark in the user's temporary folder,
// one line per entry, "<local time>\t<message>\r\n" with the time as "%Y-%m-%d %H:%M:%S".
// Messages begin with "INFO: " or "ERROR: ". A secret never goes into a message.
#pragma once

#include <string>

// The name the installer's actions log under.
inline constexpr const char *kInstallLogName = "Vellicor 12 Install.log";

std::string LogTimeStamp();
// Appends one line to `fileName` in the temporary folder (created with its mark when new).
// False when the name is empty or the file cannot be written.
bool AppendLogLine(const std::string &fileName, const std::string &message);
