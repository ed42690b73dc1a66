// The commands' dialog interfaces answered by the dialogs of this library.
//
// Thread: user-interface thread.
#pragma once

#include "CommandDialogs.h"

namespace penroost {

// The dialogs this library draws, for SetCommandDialogs.
CommandDialogs MakeCommandDialogs();

} // namespace penroost
