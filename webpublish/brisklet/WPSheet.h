// The "Web Publisher..." command: the Web Publisher sheet run modally over the program's
// window. A failure inside is shown in an error box and the command stays available.
#pragma once

namespace vl::brisklet {

class CBriskletPlugin;
void RunWebPublisherSheet(CBriskletPlugin &plugin);

} // namespace vl::brisklet
