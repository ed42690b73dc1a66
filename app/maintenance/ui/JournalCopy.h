// Copying periodicals into a database's journal index. A periodical is one entry of that
// index: up to four names ("forms") in the synonym slots 0 to 3: full name, standard
// abbreviation, user abbreviation one and two.
//
// CCopyJournalIndex brings one incoming periodical in: a new entry when the destination knows
// none of its names, nothing when it knows them all in one entry, the missing forms added to
// the entry that knows some, or the forms split between the entries that know them. A form
// that differs from the one the entry holds is put to the person through the merge callback.
//
// CopySynonymSet copies one synonym set of any keyed index into another database: terms
// already there are not doubled and the entry that knows one of them is extended.
//
// ImportJournalTermList brings every periodical of a native database or of a ".pst" term list
// file (lines "full name<TAB>abbreviation") into a database, telling the user what failed.
//
// Contract: codes are 0 or the engine's; the destination is changed inside its write bracket.
// Thread: user-interface thread.
#pragma once

#include <array>
#include <functional>
#include <string>

class CDBHDatabaseList;
class TDBMDataBase;
class TDBMSimpKey;
class TDBMSimpSynonyms;

namespace journalcopy {
constexpr int kForms = 4;
using Forms = std::array<std::string, kForms>;
// Answers of the merge callback.
enum MergeAnswer { kMerge = 1, kSkip = 2, kCancelAll = 3 };
// Results of an import that could not start (the numbers of their messages).
constexpr int kSourceNotFound = 14513, kSourceNotOpened = 14514;
// Asked when an entry holds a form that differs from the incoming one: `existing` is the
// entry's forms with the incoming forms it lacked, `incoming` the incoming periodical. On
// kMerge `merged` (preset to `existing`) holds the forms the entry keeps.
using Merger = std::function<int(const Forms &existing, const Forms &incoming, Forms &merged)>;
// After each line or entry of an import: (done, total); false stops the import.
using Progress = std::function<bool(int done, int total)>;
} // namespace journalcopy

class CCopyJournalIndex {
public:
    enum Outcome { kNew, kPresent, kMergeInto, kSplit };

    // `cancelAll`, when given, takes the Cancel All state of every merge question.
    explicit CCopyJournalIndex(journalcopy::Merger merger = {}, bool *cancelAll = nullptr);
    virtual ~CCopyJournalIndex() = default;

    // Copies the forms 0 to 3 of `incoming` into `destination` (null keeps the index given
    // before). With `outName` the name of `requestedForm` the changed entry ends up with is
    // handed out (form 0, then form 1 when empty; "" unless an entry was merged). 0 or the
    // code of the failed lookup, read or write.
    int Run(TDBMSimpSynonyms &incoming, TDBMSimpKey *destination, int requestedForm = 0,
            std::string *outName = nullptr);
    // How the last Run classified its periodical.
    Outcome LastOutcome() const { return m_outcome; }

private:
    int Classify(Outcome &outcome);
    int MergeIntoEntry(uint32_t entry);
    int SplitAndMerge();

    journalcopy::Merger m_merger;
    bool *m_cancelAll;
    TDBMSimpKey *m_destination = nullptr;
    journalcopy::Forms m_working;
    std::array<uint32_t, journalcopy::kForms> m_found{};
    Outcome m_outcome = kNew;
    bool m_wantName = false;
    int m_requestedForm = 0;
    std::string m_name;
};

// The target of CopySynonymSet: the index (key kind) and the database written into.
struct SynonymCopyTarget {
    int keyKind = -1;
    TDBMDataBase *database = nullptr;
};

// Copies one synonym set into the target's index (`keyKind` -1 and `database` null take the
// target's). A set none of whose terms the index knows becomes a new entry; otherwise every
// term the index lacks joins the entry of the first known term. In an index whose slots name
// the form (the periodical index) a term keeps its own slot, and becomes an entry of its own
// when that slot is taken; elsewhere it takes the entry's first free slot. -1 without a key
// kind or database; else 0 or the first failing index operation's code.
int CopySynonymSet(SynonymCopyTarget &target, TDBMSimpSynonyms &set, int keyKind = -1,
                   TDBMDataBase *database = nullptr);

// One ".pst" line split into its two forms, both trimmed; a line without a TAB is all
// abbreviation. False for a line with no name at all.
bool SplitTermListLine(const std::string &line, std::string &fullName, std::string &abbreviation);

// Imports the periodicals of `source` (a native database, or a file whose name holds ".pst")
// into `destination`, open for writing; a source database that `openDatabases` holds open is
// used as it is. Messages go to the user; the answer is 0 or the code of what stopped the
// import (a source that cannot be found or opened). `failed`, when given, counts the
// periodicals that could not be read or written (the user is told of them too).
int ImportJournalTermList(const std::string &source, TDBMDataBase &destination,
                          const journalcopy::Merger &merger = {}, const journalcopy::Progress &progress = {},
                          CDBHDatabaseList *openDatabases = nullptr, int *failed = nullptr);
