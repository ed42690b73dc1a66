/*
 * Holds the dialog set in one function-local static, built empty on first use and replaced whole
 * by each install.
 */
#include "CommandDialogs.h"

#include "CommandErrors.h"
#include "DocumentObject.h"

namespace penroost {

namespace {

CommandDialogs &Dialogs() {
    static CommandDialogs dialogs;
    return dialogs;
}

} // namespace

void SetCommandDialogs(CommandDialogs dialogs) { Dialogs() = std::move(dialogs); }

const CommandDialogs &GetCommandDialogs() { return Dialogs(); }

void StopDialogMissing() {
    ShowAddinMessage("This command is not available: its dialog is not installed.");
    // RequireDialog dereferences right after this call, so it must not return.
    throw UserCancelled();
}

} // namespace penroost
