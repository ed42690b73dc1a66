// penroost-run format: a document's temporary citations become citation fields, every citation
// is formatted by the running main program (started through its class registration when it is
// not running), and one bibliography is written; the result is saved under another name.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace wordproc {
class Application;
}

namespace penroost {

// The host a document is opened on: the file backend, or (writer "HOST:PORT") a running Writer.
// Throws wordproc::WordError for a bad address or a build without the Writer host.
std::shared_ptr<wordproc::Application> OpenHostApplication(const std::string &writer);

struct FormatCommandArgs {
    std::string input, output;
    // The output style when the document names none (else the main program's current style);
    // given, it replaces the document's.
    std::string style;
    // "HOST:PORT" of a running Writer (soffice --accept="socket,host=HOST,port=PORT;urp;"):
    // the document is opened, formatted and saved there, not on the file backend.
    std::string writer;
};

// Parses "IN.docx -o OUT.docx [--style NAME] [--writer HOST:PORT]"; false with a message on `err`.
bool ParseFormatArgs(const std::vector<std::string> &args, FormatCommandArgs &out, std::ostream &err);

// Saved, but temporary citations were left as typed (each named on standard error).
inline constexpr int kExitCitationsLeft = 3;

// 0 when the document was formatted and saved; kExitCitationsLeft when it was saved with
// temporary citations that match no reference or more than one; 1 when it could not be read,
// the program could not be reached, the style is missing or the program's answer did not fit
// (nothing is saved).
int RunFormatCommand(const FormatCommandArgs &args, std::ostream &out, std::ostream &err);

} // namespace penroost
