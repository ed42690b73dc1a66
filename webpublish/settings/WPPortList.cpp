/*
 * Splits the '|'-joined text into items to look a port up or to rebuild the text without it, while
 * adding looks the port up first and then appends to the text directly.
 */
#include "WPPortList.h"

#include <vector>

namespace vl::webpublish {
namespace {

// Keeps empty items: "" gives one empty item, and "|80" gives "" and "80".
std::vector<std::string> Items(const std::string &list) {
    std::vector<std::string> items;
    std::string::size_type start = 0;
    while (true) {
        std::string::size_type bar = list.find('|', start);
        items.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return items;
        start = bar + 1;
    }
}

} // namespace

bool PortListContains(const std::string &port, const std::string &list) {
    for (const std::string &item : Items(list))
        if (item == port)
            return true;
    return false;
}

bool PortListRemove(const std::string &port, std::string &list) {
    std::string kept;
    bool found = false, first = true;
    for (const std::string &item : Items(list)) {
        if (item == port) {
            found = true;
            continue;
        }
        // The flag, not an empty `kept`, decides on the bar, so "|80|81" without "80" stays "|81".
        if (!first)
            kept += '|';
        kept += item;
        first = false;
    }
    // Duplicates all go: "80|81|80" becomes "81".
    if (found)
        list = kept;
    return found;
}

bool PortListAdd(const std::string &port, std::string &list) {
    if (PortListContains(port, list))
        return false;
    list += '|';
    list += port;
    return true;
}

} // namespace vl::webpublish
