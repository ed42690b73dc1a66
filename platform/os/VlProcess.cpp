// Process and thread helpers.
#include "VlProcess.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace vl::os {

uint32_t CurrentProcessId() {
    return static_cast<uint32_t>(::getpid());
}
uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

// CLOCK_MONOTONIC does not follow changes to the wall clock, so differences between two results
// are usable as durations. 12 s and 345678901 ns give 12345.
uint64_t TickCountMs() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void SleepMs(uint32_t milliseconds) {
    struct timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // An interrupting signal makes nanosleep store the remaining time in ts, so the next turn
    // sleeps the rest and not the whole span again.
    while (::nanosleep(&ts, &ts) != 0) {
    }
}

} // namespace vl::os
