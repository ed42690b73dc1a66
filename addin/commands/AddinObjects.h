// The automation objects the desktop library programs fetch from the running-object table
// (VLAddin for this product, WTAddin for the sibling one). Their requests never run inside
// the incoming call: each is queued as a deferred action (DeferredRequests.h) and runs from
// the message loop. GetMainWnd and GetKeyboardBinding answer at once.
//
// Dispatch ids in order: 1 GetMainWnd, 2 InsertCitations(VARIANT, ignored), 3
// FormatBibliography, 4 DisplayAddinPrefs, 5 GetKeyboardBinding(short, short*, short*), 6
// ImportTravelingLibrary, 7 NotifyChangedRecord (six strings for VLAddin, four for WTAddin),
// 8 NotifyDBStatusChanged, 9 NotifyChangedStyles.
//
// Only the same user's processes reach them (the automation runtime checks every caller).
// Thread: user-interface thread.
#pragma once

#include "ComInterfaces.h"

#include <cstdint>
#include <functional>

namespace penroost {

// The word processor's main window, for the library program to bring forward (0: none).
void SetHostMainWindow(std::function<int32_t()> window);

// A new object of class "VLAddin" or "WTAddin" with one reference; null for another name.
// Fits AddinObjectFactory of the host's presence.
vlcom::IDispatch *CreateAddinObject(const char *objectClass);

} // namespace penroost
