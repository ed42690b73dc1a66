// The document's variables, bookmarks, notes and stories as the Writer host hands them out.
#pragma once

#include "WordModel.h"

#include <memory>

namespace wordproc::writer {

class WriterDoc;

// The document's user-defined text properties.
std::shared_ptr<Variables> MakeWriterVariables(std::shared_ptr<WriterDoc> doc);
// The stories the document has, each a range over the whole story.
std::shared_ptr<StoryRanges> MakeWriterStoryRanges(std::shared_ptr<WriterDoc> doc);
// The notes of a notes story (footnotes or endnotes); comments, which Writer's host does
// not keep, are none.
std::shared_ptr<Notes> MakeWriterNotes(std::shared_ptr<WriterDoc> doc, int type);
std::shared_ptr<Bookmarks> MakeWriterBookmarks(std::shared_ptr<WriterDoc> doc);

} // namespace wordproc::writer
