// The web server's password file "vl_passwd": one bcrypt entry for the site's user,
// made by the web server's password tool ("htpasswd -i -c -B"). The password goes to the
// tool on its standard input only: never on a command line, into a file or a log.
#pragma once

#include <string>

namespace vl::webpublish {

inline constexpr char kPasswordFile[] = "vl_passwd";

// The password tool: "htpasswd" in the folder of the user store's "Apache Path" when it
// is there, else the system's (/usr/bin/htpasswd).
std::string PasswordToolPath();

// Makes confFolder/vl_passwd afresh with one entry, readable by its owner alone. The new
// file replaces the old one only when the tool succeeded; on any failure (no tool, a user
// name or password the file cannot hold, the tool's refusal) the old file stays and the
// answer is false. `tool` empty means PasswordToolPath().
bool MakePasswordFile(const std::string &confFolder, const std::string &userName, const std::string &password,
                      const std::string &tool = {});

} // namespace vl::webpublish
