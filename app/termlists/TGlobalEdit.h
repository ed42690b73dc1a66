// Global edit of one term list of a database: replace a term by another in every reference
// that uses it (renaming, combining with a stored term, extracting a synonym into a term of
// its own) or delete a term's group from every reference. A source that is not a stored term
// but ends with "*" is a prefix pattern and names every stored term that begins with the text
// before the "*" (case not matched).
//
// Contract:
// - Each Replace or Delete is one action inside one write bracket. The first error stops
//   the action, every reference and term group it changed is put back as it was, and the
//   error is answered; 0 means every change was made.
// - Codes: the database's own, or termlists:: codes (TermListsCodes.h).
// - References are found through the key's postings before anything changes.
// - User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TDBMBasicSimpKeyType;
class TDBMDataBase;
class TDBMSimpKey;
class TDBMReference;
class TDBMSimpSynonyms;

class TGlobalEdit {
public:
    // Called after each stored reference with (done, total); a confirmed action runs to its
    // end, so the callback only reports.
    using Progress = std::function<void(size_t done, size_t total)>;

    TGlobalEdit(TDBMDataBase &db, int keyKind);

    // Replace the source by the destination in every reference of the source term(s).
    int Replace(const std::string &source, const std::string &destination);
    // Remove the source's group from every reference and delete the group; a prefix pattern
    // deletes every matching group. Periodicals in use are refused (kJournalInUse).
    int Delete(const std::string &source);

    // ---- synonym groups ----
    // Takes a form out of its group: it becomes a term of its own and the references that
    // hold it follow it. Nothing happens for a form alone in its group.
    int Extract(const std::string &form);
    // Adds the term `other` and every form of its group to the group of `term`; the
    // references of the other group are re-bound and that group is deleted. Refused for
    // periodicals (their forms have fixed places) and past 255 forms (kSynonymLimit).
    int Combine(const std::string &term, const std::string &other);
    // Adds a text that no term holds to the group of `term`.
    int AddSynonym(const std::string &term, const std::string &text);
    // Gives the periodical of `term` the four name forms `forms` (full name, standard
    // abbreviation, user abbreviations one and two; empty: none). A form it gives up
    // becomes a periodical of its own and keeps its references; a form that moves to
    // another place keeps its references; a new text joins. A text that another periodical
    // holds is refused (kTextInUse), four empty forms too (kNoDestination). `shown` gets
    // the first form of the periodical afterwards. One action: a failure takes it back.
    int SetJournalForms(const std::string &term, const std::array<std::string, 4> &forms, std::string &shown);
    // The forms of a term's group in slot order (empty slots left out).
    int ReadGroup(const std::string &term, std::vector<std::string> &forms);

    void SetProgress(Progress progress) { fProgress = std::move(progress); }
    // References stored by the last action (for the status line and the benchmark).
    size_t GetChangedCount() const { return fChanged; }

    // The reference fields that hold terms of a key kind: keywords 7, periodicals 11, the
    // author kinds the author fields whose keys the database has; none for years and IDs.
    static std::vector<int> FieldsOfKind(const TDBMDataBase &db, int keyKind);
    // True when the text ends with "*"; `prefix` gets the text before it.
    static bool IsPattern(const std::string &text, std::string *prefix = nullptr);

private:
    struct Undo;
    struct SourceTerm {
        uint32_t number = 0;
        std::string text;
    };

    // What a visit does with one term entry of a reference.
    enum class EntryEdit { Keep, Changed, Remove };
    using EntryVisit = std::function<EntryEdit(TDBMBasicSimpKeyType &entry)>;

    // Clears the counts of the last action; kNoKey when the database has no such term list.
    int BeginAction();
    // A failed action: every change is taken back and the action's own error is answered
    // (a failed undo step cannot hide it).
    int Abandon(Undo &undo, int rc);
    int CollectSources(const std::string &source, uint32_t skipNumber, std::vector<SourceTerm> &out);
    int CollectRecords(uint32_t termNumber, std::vector<uint32_t> &out);
    // Reads every reference of a term and shows `visit` each term entry of the key's fields
    // (a periodical too, which is never removed); the references with a changed or removed
    // entry are stored again. With storeEvery each reference is stored, and its undo copy is
    // the stored form itself (its entries read back with the texts they had).
    int EditReferencesOfTerm(Undo &undo, uint32_t termNumber, const EntryVisit &visit, bool storeEvery);
    int MoveEntries(Undo &undo, const SourceTerm &from, const std::string &to);
    int RemoveGroup(Undo &undo, uint32_t termNumber);
    int DropSlot(Undo &undo, const SourceTerm &term, bool deleteWhenAlone);
    // `formerForms`: further texts the references' sort entries may have been made with.
    int Rebind(Undo &undo, uint32_t termNumber,
               const std::vector<std::pair<std::string, std::string>> &renamed,
               const std::vector<std::string> &formerForms = {});
    std::string FreePlaceholder(int &serial);
    int StoreReference(Undo &undo, TDBMReference &original, TDBMReference &changed);
    void Step();

    TDBMDataBase &fDb;
    TDBMSimpKey *fKey;
    int fKind;
    std::vector<int> fFields;
    Progress fProgress;
    size_t fDone = 0;
    size_t fTotal = 0;
    size_t fChanged = 0;
    // Set while references are bound again to a group whose texts stand in for others: the
    // stored sort entries were made with the former texts.
    bool fSortTextsChanged = false;
    // Meanwhile, the texts those sort entries may hold besides a reference's own first entry.
    std::vector<std::string> fSortTexts;
};
