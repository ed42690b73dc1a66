// ComNameProcess.h: which process owns a bus name, as the bus daemon knows it. A program
// that must end another instance asks this before it trusts a process id from a file.
#pragma once

#include <cstdint>
#include <string>

#include "ComTypes.h"

namespace vlcom {

// The process id of the owner of `name` (a well-known or unique bus name): S_OK,
// MK_E_UNAVAILABLE when the name has no owner, RPC_E_UNAVAILABLE without a bus.
HRESULT ComGetNameOwnerProcess(const std::string &name, uint32_t *pid);

} // namespace vlcom
