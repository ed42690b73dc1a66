// Running other programs by argument vector, never through a shell: one that is waited
// for with its standard output read, and one started detached in a session of its own.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vl::brisklet {

// Runs argv and waits; its exit status, or -errno when it could not be started (and -1
// when it died of a signal). `output` receives its standard output when given.
int RunAndWait(const std::vector<std::string> &argv, std::string *output = nullptr);

// Starts argv in a new session (its own process group, no controlling terminal), in
// `workingFolder` when not empty, with standard input and output on /dev/null and no
// other descriptor inherited. The child's pid, or 0 when it could not be started.
pid_t StartDetached(const std::vector<std::string> &argv, const std::string &workingFolder = {});

} // namespace vl::brisklet
