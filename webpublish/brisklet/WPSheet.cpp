// The sheet behind the menu command.
#include "WPSheet.h"

#include "BriskletPlugin.h"

namespace vl::brisklet {

void RunWebPublisherSheet(CBriskletPlugin &) {}

} // namespace vl::brisklet
