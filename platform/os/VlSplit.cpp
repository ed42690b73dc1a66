/*
 * Cuts text in one left-to-right pass that copies no characters.
 */
#include "VlSplit.h"

namespace vl::os {

std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        // end is at most size - 1, so start never passes size and the final substr(start) is
        // valid, if empty.
        start = end + 1;
    }
}

} // namespace vl::os
