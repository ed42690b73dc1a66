// Result codes of the term-list operations that are not the database's own.
#pragma once

namespace termlists {
// The source names no stored term and is not a "prefix*" pattern.
constexpr int kSourceNotFound = 13501;
// A destination is needed for a replace and is empty.
constexpr int kNoDestination = 13502;
// A periodical that references use may not be deleted (message 3023).
constexpr int kJournalInUse = 13503;
// The database has no key of the kind asked for.
constexpr int kNoKey = 13504;
// A prefix pattern may not rename periodical forms to a new name.
constexpr int kPatternToNewJournal = 13505;
// A group would hold more than 255 forms (message 3027).
constexpr int kSynonymLimit = 13506;
// The two terms are one group already, or the operation does not apply to periodicals.
constexpr int kNothingToCombine = 13507;
// The text is a stored term already.
constexpr int kTextInUse = 13508;
} // namespace termlists
