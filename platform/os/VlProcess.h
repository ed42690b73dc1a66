// Process and thread helpers: ids, a monotonic tick count and sleeping.
#pragma once

#include <cstdint>

namespace vl::os {

uint32_t CurrentProcessId();
uint32_t CurrentThreadId();
// Milliseconds from a fixed point in the past (monotonic clock).
uint64_t TickCountMs();
void SleepMs(uint32_t milliseconds);

} // namespace vl::os
