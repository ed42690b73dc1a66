// The one door of every add-in command. An export hands DispatchCommand its family's
// server factory and an action; the dispatcher refuses a command started while another
// runs (a warning beep, nothing else), keeps the shared temporary-citation parser for the
// command, records the factory as the current one and turns every failure into at most
// one message box (CommandErrors.h).
//
// Requests of the desktop programs' automation objects never run inside the incoming call:
// ScheduleCommand queues them (first in, first out, each with its own copies of its values)
// and a zero-delay thread timer runs them one at a time from the message loop. A request
// whose timer fires while a command runs (from that command's modal loop) waits until the
// command has ended; a deferred action counts as a command while it runs, so exports
// pressed from its own dialogs only beep.
//
// Thread: the user-interface thread only; nothing here is locked.
#pragma once

#include "ServerInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace penroost {

using CommandAction = std::function<void()>;

// Thread timer id of the deferred requests.
inline constexpr unsigned kCommandTimerId = 0x5052;
// How long a deferred request waits before it looks again whether the command has ended.
inline constexpr unsigned kCommandBusyRetryMs = 100;

void DispatchCommand(ServerFactory factory, const CommandAction &action);
// True while fewer than two commands count; else a warning beep and false.
bool CanEnterCommand();
void LeaveCommand();
// Commands running now (0 when none, 1 while one runs).
int32_t CommandNesting();

// Queues a deferred action and arms the timer; returns the timer id, 0 when the timer could
// not be set (the action stays queued for the next request).
unsigned ScheduleCommand(CommandAction action);
// The timer's procedure: runs the first queued action, or waits while a command runs.
void CommandTimerProc(std::uintptr_t hwnd, unsigned timerId, std::uint64_t time);
// Deferred actions not run yet.
size_t PendingCommandCount();
// Forgets queued actions (the add-in's shut-down).
void ClearPendingCommands();

} // namespace penroost
