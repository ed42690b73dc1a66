// Reading and writing `.docx` packages into and from the shared content model.
// Reading keeps the package's parts and the XML trees of the parts it reads; writing copies
// every part it did not change as it was (compressed bytes included), and writes the parts
// it changed from the model, reusing the bytes of every paragraph nothing touched.
#pragma once

#include "TextModel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace wordproc {

class DocxSource;
struct DocxSourceDeleter {
    void operator()(DocxSource *) const;
};
using DocxSourcePtr = std::unique_ptr<DocxSource, DocxSourceDeleter>;

// What reading one document may cost. A package past them is refused (kErrBadDocument, the
// message saying which bound it passed) before the memory is spent. Formatted text costs
// about 60 bytes a character: 9.5 million characters (some 3,500 pages) are charged 560 MB,
// so a manuscript of 2,000 pages stays near a third of the model's bound. Tables nested 60
// deep stay under 200 levels of XML.
struct DocxLimits {
    size_t maxDepth = 1000;                     // XML elements open inside one another
    uint64_t maxPartSize = uint64_t(1) << 30;   // one XML part, unpacked
    uint64_t maxModelBytes = uint64_t(1) << 30; // the parts read, their trees and the model
};

// Fills an empty model from the package at `path`. Throws WordError (kErrFile when the file
// cannot be read, kErrBadDocument when it is not a word-processing package or passes the
// limits).
DocxSourcePtr ReadDocx(const std::string &path, Model &model, const DocxLimits &limits = {});

// The elements of a notes story in a `.docx`: a note, the part's root, the note's reference
// mark in the text and the mark the note begins with.
struct NoteTags {
    const char *note, *root, *reference, *ownMark;
};
// Of footnotes, endnotes, and comments (any other story type).
inline const NoteTags &NoteTagsOf(int storyType) {
    static constexpr NoteTags kFootnotes{"w:footnote", "w:footnotes", "w:footnoteReference", "<w:footnoteRef/>"};
    static constexpr NoteTags kEndnotes{"w:endnote", "w:endnotes", "w:endnoteReference", "<w:endnoteRef/>"};
    static constexpr NoteTags kComments{"w:comment", "w:comments", "w:commentReference", "<w:annotationRef/>"};
    return storyType == wdFootnotesStory ? kFootnotes : storyType == wdEndnotesStory ? kEndnotes : kComments;
}

// The package name of a relationship's target, relative to the part `base` that holds the
// relationship ("" for the package's own relationships).
std::string PartPath(const std::string &base, const std::string &target);

// Writes the model as a package to `path` (through a temporary file beside it, renamed into
// place). `source` is the package the model was read from, or none for a new document.
void WriteDocx(const std::string &path, Model &model, const DocxSource *source);

} // namespace wordproc
