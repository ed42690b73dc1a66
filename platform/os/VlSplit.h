// Text cut at separator characters, as the readers of paths, names and line lists cut it.
#pragma once

#include <string_view>
#include <vector>

namespace vl::os {

// The pieces of `text` between the characters of `separators`, empty ones included: "a//b"
// at "/" gives "a", "", "b"; a separator at the end gives an empty last piece, and "" gives
// one empty piece. The pieces view `text`.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separators);

} // namespace vl::os
