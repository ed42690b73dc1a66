// TZorlRecordStore: the stored reference records of a native database: the record codec,
// reading, adding, changing and deleting references with their term postings, sort entries,
// word-index hits, change-log entries and change events kept in step.
//
// Contract: the operations answer 0 or a code as the database's do (12020 a reference that
// cannot be stored or read as a reference, 12021 no buffer, 12023 no such record). A failed
// add or change is taken back whole: the record, term postings, terms it created, sort
// entries, word-index hits and ID reservations are as they were, unless a write was refused
// (the whole bracket is then taken back when it ends). Every read runs inside a read bracket,
// every change inside a write bracket. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/native/TZorlReferenceSource.h"

class TDBMBasicSimpKeyType;
class TDBMRecNum;
class TDBMReference;
class TDBMRefRequest;
class TZorlDBContext;
class TZorlDBMSimpKey;
class TZorlFileTable;
class TZorlKeySet;
class TZorlRebuildWatcher;
class TZorlSorter;
class TZorlWordIndexer;

class TZorlRecordStore : public TZorlReferenceSource {
public:
    TZorlRecordStore(TZorlDBContext &database, TZorlFileTable &files, TZorlKeySet &keys, TZorlSorter &sorter,
                     TZorlWordIndexer &words);

    // The rebuild the reads report lost values and reference IDs to (null: none).
    void SetRebuildWatcher(TZorlRebuildWatcher *watcher) { fWatcher = watcher; }
    TZorlRebuildWatcher *GetRebuildWatcher() const { return fWatcher; }

    // ---- codec ----
    int GetStoredSize(const TDBMReference &ref);
    int SerializeReference(const TDBMReference &ref, char *buffer, unsigned size, int &length);
    int DeserializeReference(TDBMReference &ref, const char *buffer, int length,
                             const TDBMRefRequest &request);

    // ---- keys of a reference ----
    int AddReferenceKeys(TDBMReference &ref);
    // With `tolerant`, missing entries are passed over and every step is tried (undo).
    int RemoveReferenceKeys(TDBMReference &ref, bool tolerant = false);

    // ---- operations ----
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick,
                      int quickConversion = 1);
    int ReadStoredReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick,
                            int quickConversion) override {
        return ReadReference(rec, ref, request, quick, quickConversion);
    }
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref);
    // Adding and replacing expect the caller to have checked for room to write.
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref);
    int ReplaceStoredReference(TDBMReference &old, TDBMReference &changed);
    int UpdateReference(TDBMReference &ref);
    int DeleteReference(TDBMRecNum &rec);
    int UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &oldTerm, int keyKind);

private:
    // Takes back what a failed AddReferenceKeys and IndexReference did for `ref`.
    void UndoAddedKeys(TDBMReference &ref);
    int CheckWritable(const TDBMReference &ref);
    // Runs `write` (answering a code) inside a write bracket once `ref` was found writable,
    // and ends the bracket with its code.
    template <class Write> int WriteBracketed(const TDBMReference &ref, Write write);
    // The bodies of AddReference and ReplaceStoredReference, inside the write bracket.
    int AddInBracket(TDBMRecNum &recOut, TDBMReference &ref);
    int ReplaceInBracket(TDBMReference &old, TDBMReference &changed);
    int WriteRecord(const TDBMReference &ref);
    int StoreWithKeys(TDBMReference &ref);

    TZorlDBContext &fDb;
    TZorlFileTable &fFiles;
    TZorlKeySet &fKeys;
    TZorlSorter &fSorter;
    TZorlWordIndexer &fWords;
    TZorlRebuildWatcher *fWatcher = nullptr;
    // Text conversion of kinds 4 and 5 on a read: 0 internal to styled, 1 internal to plain,
    // 2 unchanged.
    int fReadConversion = 0;
    // Undo of a failed add or replace: what AddReferenceKeys created.
    struct TCreatedTerm {
        TZorlDBMSimpKey *key;
        uint32_t number;
    };
    std::vector<TCreatedTerm> fCreatedTerms;
    std::vector<std::string> fDroppedReservations;
    bool fTrackCreated = false;
};
