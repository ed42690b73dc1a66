// The one error ladder of the add-in's entry points: every failure that leaves a command,
// a deferred action or a COM entry of the add-in ends here and shows at most one message
// box. The kinds, in order: the silent stop (UserCancelled: the action has told the user
// already), a COM error (its text as GetComErrorText forms it), an error of the word
// processor's object model, a web-service failure (nothing for code 10000, the login given
// up), any other exception with its own text, and anything else with string 22043.
//
// Thread: user-interface thread.
#pragma once

#include "CSoapException.h"
#include "ComTypes.h"
#include "SoapErrors.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace penroost {

// The code the web-edition client raises when the user gives up waiting (nothing to show).
inline constexpr int kSoapLoginAbandoned = kSoapCancelled;
// String ids of the ladder.
inline constexpr unsigned kIdsUnknownError = 22043;

// The description of the error when it has one; else the status's own text; else
// "IDispatch error #%d" (codes 0x80040200..0x8004FFFF) or "Unknown error 0x%0lX".
std::string GetComErrorText(const vlcom::CComError &e);
std::string GetComErrorText(vlcom::HRESULT hr);

// Shows what the failure must show (UTF-8 text; none for a silent one). Never throws.
void ReportCommandFailure(std::exception_ptr failure);
// The text ReportCommandFailure shows for a failure; empty when it shows nothing.
std::string CommandFailureText(std::exception_ptr failure);
// A message box with an OK button through the add-in's application object.
void ShowAddinMessage(const std::string &utf8Text, unsigned type = 0);

} // namespace penroost
