// Text between the add-in's UTF-16 and the main program's Windows-1252 records, and the
// message the link shows when a call-back's own work fails.
#pragma once

#include "WireArchive.h"

#include <functional>
#include <string>
#include <string_view>

namespace penroost::link {

// Characters Windows-1252 lacks become '?'.
using ::WT::FromAnsi;
using ::WT::ToAnsi;

// The text of a record for the main program and back: every character kept.
using ::WT::FromRecordText;
using ::WT::ToRecordText;

// Shows a call-back's failure to the user (a message box with an OK button). Tests and
// programs without a screen replace it; an empty function restores the message box.
using ErrorReporter = std::function<void(const std::string &text)>;
void SetErrorReporter(ErrorReporter reporter);
void ReportError(const std::string &text);

} // namespace penroost::link
