// Reading and writing `.docx` packages into and from the shared content model.
// Reading keeps the package's parts and the XML trees of the parts it reads; writing copies
// every part it did not change as it was (compressed bytes included), and writes the parts
// it changed from the model, reusing the bytes of every paragraph nothing touched.
#pragma once

#include "TextModel.h"

#include <memory>
#include <string>

namespace wordproc {

class DocxSource;
struct DocxSourceDeleter {
    void operator()(DocxSource *) const;
};
using DocxSourcePtr = std::unique_ptr<DocxSource, DocxSourceDeleter>;

// Fills an empty model from the package at `path`. Throws WordError (kErrFile when the file
// cannot be read, kErrBadDocument when it is not a word-processing package).
DocxSourcePtr ReadDocx(const std::string &path, Model &model);

// Writes the model as a package to `path` (through a temporary file beside it, renamed into
// place). `source` is the package the model was read from, or none for a new document.
void WriteDocx(const std::string &path, Model &model, const DocxSource *source);

} // namespace wordproc
