// Starting another program by argument vector: no shell ever parses the arguments, and
// the working folder is set for the child alone, so the caller's current folder stays.
#pragma once

#include <string>
#include <vector>

namespace vl::os {

// Starts argv[0] (a path, or a name looked up in PATH when it holds no '/') with the
// arguments argv[1..], in `workingFolder` when it is not empty. The child runs on its own;
// children of earlier calls that have ended are reaped at each call, so none lingers as a
// zombie. 0 on success, else the errno of the failure (ENOENT: no such program; EINVAL:
// empty argv).
int StartProgram(const std::vector<std::string> &argv, const std::string &workingFolder = {});

// Runs argv as StartProgram starts it and waits for it to end: its exit status, or -1 when
// it could not be started or did not exit normally (a signal ended it).
int RunProgram(const std::vector<std::string> &argv, const std::string &workingFolder = {});

// The system's text for an errno value ("No such file or directory").
std::string ErrorText(int error);

} // namespace vl::os
