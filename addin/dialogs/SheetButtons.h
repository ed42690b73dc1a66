// The add-in's sheets have no Apply button: it goes, and OK takes its place beside Cancel.
//
// Thread: user-interface thread.
#pragma once

class CPropertySheet;

namespace penroost {

void RemoveApplyButton(CPropertySheet &sheet);

} // namespace penroost
