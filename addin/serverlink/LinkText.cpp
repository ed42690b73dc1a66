#include "LinkText.h"

#include "WireArchive.h"
#include "ui_app.h"

namespace penroost::link {

// The archive codec already converts between the two forms; one string through it each way.
std::string ToAnsi(std::u16string_view wide) {
    ::WT::WireWriter w(::WT::WireWriter::TextForm::kWide);
    w.WideString(wide);
    ::WT::WireReader r(w.Bytes());
    return r.String();
}

std::u16string FromAnsi(std::string_view ansi) {
    ::WT::WireWriter w(::WT::WireWriter::TextForm::kNarrow);
    w.String(ansi);
    ::WT::WireReader r(w.Bytes());
    return r.WideString();
}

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
