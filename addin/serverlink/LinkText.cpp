/*
 * Keeps one process-wide error reporter and sends failure texts to it, or to a message box while
 * none is set.
 */
#include "LinkText.h"

#include "WireArchive.h"
#include "ui_app.h"

namespace penroost::link {

namespace {
ErrorReporter &Reporter() {
    static ErrorReporter reporter;
    return reporter;
}
} // namespace

void SetErrorReporter(ErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

void ReportError(const std::string &text) {
    if (Reporter())
        Reporter()(text);
    else
        UiMessageBox(text, MB_OK);
}

} // namespace penroost::link
