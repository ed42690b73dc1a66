// Result codes of the term-list operations that are not the database's own.
#pragma once

namespace termlists {
enum : int {
    // The source names no stored term and is not a "prefix*" pattern.
    kSourceNotFound = 13501,
    // A destination is needed for a replace and is empty.
    kNoDestination,
    // A periodical that references use may not be deleted (message 3023).
    kJournalInUse,
    // The database has no key of the kind asked for.
    kNoKey,
    // A prefix pattern may not rename periodical forms to a new name.
    kPatternToNewJournal,
    // A group would hold more than 255 forms (message 3027).
    kSynonymLimit,
    // The two terms are one group already, or the operation does not apply to periodicals.
    kNothingToCombine,
    // The text is a stored term already.
    kTextInUse,
};
} // namespace termlists
