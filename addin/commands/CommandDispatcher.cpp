#include "CommandDispatcher.h"

#include "AddinPrefs.h"
#include "CommandErrors.h"
#include "ProductIdentity.h"
#include "TempCitationParser.h"
#include "ui_app.h"

#include <deque>
#include <memory>

namespace penroost {

namespace {

int32_t g_nesting = 0;
std::deque<CommandAction> g_pending;
bool g_timerArmed = false;
bool g_deferredRunning = false;

// Holds the shared parser for the command; released on every path, before the failure
// handling, as the counter is.
struct CommandScope {
    CommandScope() { AcquireTempCitationParser(); }
    ~CommandScope() {
        ReleaseTempCitationParser();
        LeaveCommand();
    }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;
};

bool ArmTimer(unsigned delayMs) {
    const unsigned id = UiContext::Get().SetTimer(
        0, kCommandTimerId, delayMs,
        [](HWND hwnd, UINT timerId, std::uint64_t now) { CommandTimerProc(hwnd, timerId, now); });
    g_timerArmed = id != 0;
    return g_timerArmed;
}

// A program the add-in could not reach because it was never registered on this account (it
// has not run here yet) or did not start in time: the person is told to start it, by the
// name of the product whose factory the command ran with.
std::exception_ptr WithProgramAdvice(std::exception_ptr failure, ServerFactory factory) {
    try {
        std::rethrow_exception(failure);
    } catch (const vlcom::CComError &e) {
        const bool described = !e.Text().empty() && e.Text() != vlcom::HResultText(e.Status());
        if (described ||
            (e.Status() != vlcom::REGDB_E_CLASSNOTREG && e.Status() != vlcom::CO_E_SERVER_EXEC_FAILURE))
            return failure;
        const int32_t product = factory == SiblingServerFactory() ? kSiblingDesktop
                                : factory == WebServerFactory()   ? kSiblingWeb
                                                                  : kThisProduct;
        std::u16string name;
        {
            ScopedActiveApplication as(product);
            name = GetProductDisplayName();
        }
        const std::string n = vlcom::Utf16ToUtf8(name);
        return std::make_exception_ptr(vlcom::CComError(
            e.Status(), n + " is not available: its program is not running and could not be started. Start " +
                            n + ", then try again."));
    } catch (...) {
        return failure;
    }
}

} // namespace

bool CanEnterCommand() {
    if (g_nesting < 2)
        return true;
    UiMessageBeep(MB_ICONEXCLAMATION); // the warning sound
    return false;
}

void LeaveCommand() {
    --g_nesting;
}

int32_t CommandNesting() {
    return g_nesting;
}

void DispatchCommand(ServerFactory factory, const CommandAction &action) {
    ++g_nesting;
    if (!CanEnterCommand()) {
        LeaveCommand();
        return;
    }
    std::exception_ptr failure;
    {
        // Constructing the scope may fail too (the parser reads the preferences); the counter
        // is then put back here.
        std::unique_ptr<CommandScope> scope;
        try {
            scope = std::make_unique<CommandScope>();
        } catch (...) {
            LeaveCommand();
            ReportCommandFailure(std::current_exception());
            return;
        }
        try {
            SetCurrentServerFactory(factory);
            if (action)
                action();
        } catch (...) {
            failure = WithProgramAdvice(std::current_exception(), factory);
        }
    }
    if (failure)
        ReportCommandFailure(failure);
}

unsigned ScheduleCommand(CommandAction action) {
    g_pending.push_back(std::move(action));
    if (g_timerArmed || g_deferredRunning)
        return kCommandTimerId; // the running or armed timer takes it in turn
    return ArmTimer(0) ? kCommandTimerId : 0;
}

void CommandTimerProc(std::uintptr_t hwnd, unsigned timerId, std::uint64_t) {
    UiContext::Get().KillTimer(hwnd, timerId);
    g_timerArmed = false;
    if (g_pending.empty() || g_deferredRunning)
        return;
    if (g_nesting > 0) {
        // A command's modal loop fired the timer: the request waits for the command to end.
        ArmTimer(kCommandBusyRetryMs);
        return;
    }
    CommandAction action = std::move(g_pending.front());
    g_pending.pop_front();
    g_deferredRunning = true;
    ++g_nesting;
    try {
        if (action)
            action();
    } catch (...) {
        ReportCommandFailure(std::current_exception());
    }
    --g_nesting;
    g_deferredRunning = false;
    if (!g_pending.empty())
        ArmTimer(0);
}

size_t PendingCommandCount() {
    return g_pending.size();
}

void ClearPendingCommands() {
    g_pending.clear();
    if (g_timerArmed)
        UiContext::Get().KillTimer(0, kCommandTimerId);
    g_timerArmed = false;
}

} // namespace penroost
