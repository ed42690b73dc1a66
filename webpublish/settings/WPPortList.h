// The shared list of ports taken by users' web servers and by the service: port texts
// joined by '|' ("8080|81"); "" is the empty list. Items compare as exact strings. An
// empty list gains a port as "|80" (its empty first item never equals a port). A caller
// writes the list back only when an operation answers true.
#pragma once

#include <string>

namespace vl::webpublish {

bool PortListContains(const std::string &port, const std::string &list);
// Rebuilds the list from the other items in their order; true when the port was an item.
bool PortListRemove(const std::string &port, std::string &list);
// Appends "|" and the port unless it is an item; true when it was appended.
bool PortListAdd(const std::string &port, std::string &list);

} // namespace vl::webpublish
