// Desktop-entry actions of a MIME type: the freedesktop form of a shell verb that a program
// registers for a file type. A program offers the verb by an installed desktop entry whose
// "MimeType" lists the type, whose "Actions" list names the verb, and which has a group
// "[Desktop Action <verb>]" with an "Exec" line.
#pragma once

#include <string>
#include <vector>

namespace prismoth {

struct DesktopAction {
    std::string entryFile;  // the desktop entry that offers it
    std::string exec;       // the action's Exec line, unexpanded
    std::string workingDir; // the action's Path, else the entry's; may be empty
};

// The folders searched, in order: $XDG_DATA_HOME/applications (else
// ~/.local/share/applications), then <dir>/applications for each of $XDG_DATA_DIRS (else
// /usr/local/share and /usr/share). Within a folder entries are taken in name order.
std::vector<std::string> DesktopEntryFolders();

// The first entry of those folders that offers `verb` for `mimeType`; false when none does.
bool FindDesktopAction(const std::string &mimeType, const std::string &verb, DesktopAction &out);

// The argument vector of an Exec line for one file: words split on blanks, double-quoted
// words unescaped; %f %F %u %U become the file as one argument (a word holding one of them
// with other text keeps that text around it), %% a percent sign, and the other field codes
// are dropped. When the line names no file code, the file is appended as the last argument.
// Empty when the line has no program or an unterminated quote.
std::vector<std::string> ExpandExec(const std::string &exec, const std::string &file);

} // namespace prismoth
