// HostText.h: the host's texts are Windows-1252; the Web Publisher's messages are UTF-8.
// Every byte of host text survives a round trip through UTF-8; characters that
// Windows-1252 cannot hold become "?" on the way into the host.
#pragma once

#include <string>
#include <string_view>

namespace vl::wpwire {

std::string HostToUtf8(std::string_view host);
std::string Utf8ToHost(std::string_view utf8);
// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

} // namespace vl::wpwire
