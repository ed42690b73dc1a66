// The main program's wait: the message loop sleeps until a window message, a timer, a call
// over the automation bus or a stop signal arrives, and serves each as soon as it does.
//
// Contract: InstallShellLoopSource connects the automation runtime (its poll descriptors and
// time limit) and the stop signals to the window layer's loop; RemoveShellLoopSource undoes it
// before the runtime goes. InstallStopSignals (once per process, from main) makes SIGINT and
// SIGTERM ask for a stop: long calls see StopRequested at their next batch and give up what is
// not stored yet, the stop hooks run, and the main window gets WM_CLOSE, so that the program
// ends through its normal closing steps. User-interface thread, except the signal handler.
#pragma once

#include <functional>

void InstallStopSignals();
// The signal that asked for a stop, until the loop takes the request; 0 while none did.
int StopRequested();
// What the signal handler does, for tests and for programs that stop by other means.
void RequestStop(int sig);
// Runs, on the user-interface thread, when a stop request is taken from the loop and before
// the main window is asked to close.
void AddStopHook(std::function<void()> hook);

void InstallShellLoopSource();
void RemoveShellLoopSource();
