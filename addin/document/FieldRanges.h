// The range helpers the field writers share: a field's whole range, its result made
// writable, the base font, the finishing of a written result, and web and mail addresses
// of a result turned into hyperlinks. They work on the host's fields alone.
#pragma once

#include "WordModel.h"

#include <memory>
#include <string>

namespace penroost {

// The field with its field characters: [code start - 1, result end + 1], two each side for
// the word processor's own citation field; a field without a result (kind 0 or 3) spans
// from before its code to past its end mark.
std::shared_ptr<wordproc::Range> GetWholeFieldRange(const wordproc::Field &field);
// The field's result; an empty one is made writable first.
std::shared_ptr<wordproc::Range> GetResultRangeForWriting(const wordproc::Field &field);
// The character formatting at the start of a range.
wordproc::Font GetBaseFont(const wordproc::Range &range);
// Hosts above version 10 stop proofing the written result.
void FinishResultRange(const wordproc::Field &field, const wordproc::Application &app);
// The host's major version ("12.0" gives 12).
int WordMajorVersion(const wordproc::Application &app);

// Turns the web and mail addresses in the result of a field into hyperlinks, left to right.
void CreateHyperlinks(wordproc::Field &field, wordproc::Document &doc);

} // namespace penroost
