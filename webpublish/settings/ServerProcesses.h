// Finding the Web Publisher's running web servers in the process table (/proc).
//
// A server is known by the program it runs: the per-user server runs the user store's
// "Apache Path" (a copy or hard link of the web server named "VLWP_Apache"), the
// service the shared store's ("VLWP_Apache_Admin"). A process's program is the target
// of /proc/<pid>/exe; when that link cannot be read (a process of another user), the
// first word of /proc/<pid>/cmdline stands for it. Names and paths compare exactly
// (file names are case-sensitive here); the configured path is resolved first, as the
// kernel gives the exe link resolved. Every process is examined, in the table's order.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vl::webpublish {

inline constexpr char kUserServerName[] = "VLWP_Apache";
inline constexpr char kServiceServerName[] = "VLWP_Apache_Admin";
// The same as the last component of an "Apache Path".
inline constexpr char kUserServerFile[] = "/VLWP_Apache";
inline constexpr char kServiceServerFile[] = "/VLWP_Apache_Admin";

// What WhichWebServerRuns answers.
enum WhichServer : int { kUserServerRuns = 0, kServiceServerRuns = 1, kNoServerRuns = 2 };

// The ids of the processes whose program is `configuredPath`; none for an empty path.
std::vector<pid_t> FindServerProcesses(const std::string &configuredPath);
bool IsWebServerRunning(const std::string &configuredPath);

// The user store's "Apache Path" runs.
bool IsUserWebServerRunning();
// The shared store's "Apache Path" runs; false when that value cannot be read.
bool IsSharedWebServerRunning();
// By program file name alone: the first process named "VLWP_Apache_Admin" gives 1, the
// first named "VLWP_Apache" 0, neither 2.
int WhichWebServerRuns();

} // namespace vl::webpublish
