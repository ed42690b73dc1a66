// penroost-run insert-figure and layout-figures: a figure or table from a figure record put
// into a document with its picture, numbered caption and in-text reference, and every figure
// of a document laid out again; each result is saved under another name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace penroost {

// "insert-figure IN.docx FIG.xml -o OUT.docx [--after TEXT] [--table] [--in-list]": the
// record's XML is a FIGURE element with CAPTION and IMAGE attributes (a relative IMAGE is
// taken from the record's folder). The reference goes after the first TEXT of the main text,
// else at the end of its first paragraph. 0 when saved; 1 when nothing could be saved; 2 for
// wrong arguments.
int RunInsertFigureCommand(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

// "layout-figures IN.docx -o OUT.docx [--keep-captions] [--in-list]": the figure commands'
// layout pass (captions rebuilt unless kept).
int RunLayoutFiguresCommand(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace penroost
