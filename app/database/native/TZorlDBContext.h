// TZorlDBContext: what the native database's keys, word index, definition and transaction
// handler use of the database they belong to. They hold this interface instead of the whole
// database class, so that the database can own them without a circle of includes.
//
// Contract: every pointer answered is owned by the database and lives as long as it; calls
// come from the user-interface thread only.
#pragma once

#include <cstdint>

class DBMStrHandler;
class TDBMChangeLogMgr;
class TDBMDataBase;
class TDBMDatabaseDef;
class TDBMFileTransactionHandler;
class TZorlDBMChangeLogMgr;
class TZorlLockFile;
struct TZorlHeaderBlock;

class TZorlDBContext {
public:
    // ---- for the keys, the word index and the definition ----
    // The database as the generic model sees it (events, the word index's base).
    virtual TDBMDataBase *GetModelDatabase() = 0;
    virtual TDBMFileTransactionHandler *GetTransactionHandler() const = 0;
    virtual TDBMChangeLogMgr *GetChangeLogMgr() const = 0;
    virtual TDBMDatabaseDef *GetDatabaseDef() const = 0;
    virtual DBMStrHandler &GetStrHandler() = 0;
    virtual TZorlHeaderBlock &Header() = 0;

    // ---- for the transaction handler and the change log ----
    virtual int IsOpen() = 0;
    virtual int OpenFiles() = 0;
    virtual int CloseFiles() = 0;
    virtual int FlushAndReopen() = 0;
    // Writes the header and brings every file to disk, synced, leaving them open with their
    // caches (the end of a write bracket).
    virtual int CommitBracket() = 0;
    // When a write since the last commit found no room (a full disk, a file at its largest
    // size): puts the files back as that commit left them, reads them anew and answers 12035
    // or 12052; 0 when no write was refused. A refusal that cannot be taken back answers the
    // engine's code, and the files keep their update flag.
    virtual int TakeBackRefusedWrites() = 0;
    // True when a write of the current bracket was refused (the bracket is or will be taken
    // back): a step's own undo is then left to the take-back.
    virtual bool WriteRefused() = 0;
    // Moves on each time the files are opened: what was read from them before may be stale.
    virtual uint64_t FilesGeneration() const = 0;
    // True while a rebuild works on the files: it removes records behind the keys' backs, so
    // nothing read may be kept.
    virtual bool IsRebuilding() const = 0;
    // True when no other process has changed the files since this one last wrote or read
    // them (the headers on disk carry the write counters this process knows).
    virtual bool FilesUnchangedOnDisk() = 0;
    virtual int ReadHeader() = 0;
    virtual int WriteHeader() = 0;
    // Forgets the record-order position (after other instances changed the files).
    virtual void InvalidateCursor() = 0;
    virtual int HasKey(int keyKind) const = 0;
    virtual TZorlLockFile *GetLockFile() const = 0;
    virtual TZorlDBMChangeLogMgr *GetZorlChangeLog() const = 0;
    // In shared use, at a bracket's start: takes in the changes other instances published
    // since; at a write bracket's end: publishes this process's changes (TZorlDBMChangeLogMgr).
    virtual void ApplyExternalChanges() = 0;
    virtual void PublishChanges() = 0;

protected:
    ~TZorlDBContext() = default;
};
