// penroost-run press NAME IN.docx -o OUT.docx [options]: presses one of the add-in's command
// exports on a document, as the word processor would with the document open and the caret
// placed. The command runs in this process against the running main program; its message
// boxes are printed and answered from the script; its dialogs are scripted stand-ins.
//
// Options:
//   --at TEXT        the caret after the first occurrence of TEXT in the main text
//   --pos N          the caret at position N of the main text
//   --writer H:P     the document opened in a running Writer (as format --writer) and
//                    closed there after OUT is saved
//   --writer H:P     the document opened in a running Writer (as format --writer), closed after
//   --select TEXT    the first occurrence of TEXT selected
//   --answer A       the next message box's answer: ok, cancel, yes, no (repeatable; without
//                    one a box takes its first button)
//   --note TEXT      Insert Note's dialog: OK with TEXT (without it: Cancel)
//   --unsaved A      Remove Field Codes on a never-saved document: save, continue or cancel
//   --library PATH   the export dialog: OK into the library at PATH (without it: Cancel)
//   --instant on|off the instant-formatting dialog: OK with every switch on or off
//                    (without it: Cancel)
//   --drop N         Edit Citation(s): OK after removing row N (from 1; repeatable);
//                    --edit-ok: OK with the rows unchanged; without either: Cancel
//
// The document active when the command ends is saved to OUT (Remove Field Codes: the copy).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace penroost {

// 2 with usage on `err` for bad arguments or a name that is not a command; 1 when the
// document cannot be read or written; else 0 (whatever the command itself showed).
int PressOnDocument(const std::string &name, const std::vector<std::string> &args, std::ostream &out,
                    std::ostream &err);

} // namespace penroost
