// The word-processor host over a running LibreOffice Writer (soffice started with
// --accept="socket,host=...,port=...;urp;"), answering the object model of WordModel.h.
//
// How Writer holds what the model names:
// - Fields are Writer's field marks, as it keeps the complex fields of a `.docx`: the code
//   is the mark's "vnd.oasis.opendocument.field.code" parameter (Writer stores it without
//   its outer blanks; the model shows it with one blank on each side), the result the text
//   between the mark's separator and end. A document saved as `.docx` carries the same
//   codes and results. Field data is kept in the mark's own parameters.
// - Document variables are the document's user-defined properties. Writer saves those in the
//   `.docx`'s custom properties (docProps/custom.xml), not in `w:docVars`, and reads neither
//   `w:docVars` nor `w:fldData`: after Writer saves a `.docx` the `.docx` backend adds the
//   field data and variables to the file (and the blanks Writer drops round field codes),
//   and after Writer opens one they are taken from the file the same way.
// - Positions count the structure characters as the `.docx` backend does (field begin, code,
//   separator, result, end; a paragraph mark per paragraph; one character per note reference).
// - Ranges follow edits made through this host. Edits the person makes in the window are
//   read again when the active document is asked for.
#pragma once

#include "WordModel.h"

#include <memory>
#include <string>

namespace wordproc {

// Connects to the Writer listening at host:port; throws WordError(kErrFile) when none answers.
// Documents opened or added through the host are hidden when `hidden` is set (tests).
std::shared_ptr<Application> ConnectWriterApplication(const std::string &host, int port, bool hidden = false);

} // namespace wordproc
