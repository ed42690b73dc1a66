// The text rules of the parameter cell's aids, apart from any window: inserting a
// sub-parameter connector at the caret, the range a chosen value replaces, the term
// around the caret, and where dropped or pasted terms go.
#pragma once

#include <string>

// Inserts " AND {}" (with braces) or " AND " (without) at the caret as the connector
// command does; `caret` comes back where the next term is typed.
void InsertConnectorText(std::string &text, size_t &caret, const std::string &connector, bool braces);
// The range [start, end) of the text that a chosen value replaces; `start` carries the
// caret in. Several values (multiple) replace the whole braced group.
void FindBraceRange(const std::string &text, size_t &start, bool multiple, size_t &end);
// The term around the caret: between the nearest braces (and, with rangeDelimiters,
// also between "," and "-"); the range is [start, end).
void TermRange(const std::string &text, size_t caret, bool rangeDelimiters, size_t &start, size_t &end);
// Puts `inserted` (one braced term, or terms joined with their connectors) into the text
// at the caret, as a drop or a paste of terms does: never into a braced term (it goes
// behind that term's closing brace) nor into a word (behind the word), with a blank
// between it and any text it would touch. Returns the caret's place behind it.
size_t InsertTermText(std::string &text, size_t caret, const std::string &inserted);
