// penroost-run prefs dump: every preference of the add-in with its class, its default, the
// form the default is stored in and what the profile holds now. Reads only: a fresh profile
// stays empty.
#pragma once

#include <ostream>

namespace penroost {

int PrefsDump(std::ostream &out);

} // namespace penroost
