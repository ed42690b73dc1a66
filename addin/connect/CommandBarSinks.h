// The event sinks of the add-in's command-bar buttons: in a host without a ribbon, each
// button of the add-in's menu or toolbar is linked to the add-in by a sink the host holds
// (in Writer, a status listener through which the button learns whether it is enabled).
// A sink is a disconnect action; the connection's disconnection releases every sink in the
// order they were added and empties the list, so that no button keeps the add-in's objects
// alive. A second release finds nothing to do.
//
// Thread: any (the list is guarded); disconnect actions run outside the guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace penroost {

// A cookie for RemoveCommandBarSink (never 0).
uint32_t AddCommandBarSink(std::function<void()> disconnect);
// Drops a sink without running it (its button went first); unknown cookies are ignored.
void RemoveCommandBarSink(uint32_t cookie);
// Runs and drops every sink (CConnect::OnDisconnection).
void ReleaseCommandBarSinks();
size_t CommandBarSinkCount();

} // namespace penroost
