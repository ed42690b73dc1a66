// The shared library kelvane: every object of the query-definition library is
// linked in whole from vl_querydef; this file only anchors the module and fixes its
// soname. Nothing here is exported.

namespace {
[[maybe_unused]] const char kModule[] = "kelvane";
}
