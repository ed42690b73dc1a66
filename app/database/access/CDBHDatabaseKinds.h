// What the program asks of a database by its kind, beyond the generic database
// interface: a new database object of a kind, whether an open failed because the files
// are damaged, the rebuild that repairs them, and picking up other programs' changes of a
// database in shared use. The windows and the application reach the native database only
// through these and the handles (CDBHDatabase.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDBMChangeLogMgr;
class TDBMDataBase;
class TDBMDatabaseDef;

// A new, closed database object of `kind` (TDBMDataBase::kKind...), or null for kinds
// that cannot be opened here.
std::unique_ptr<TDBMDataBase> CreateDatabaseOfKind(int kind);

// The definition of the reference types new native databases get: the program's own field
// names and kinds.
const TDBMDatabaseDef *DefaultDatabaseDefinition();

// Gives `db`, a temporary native database, the kind `kind` (kKindNative to keep it as a
// database of its own, kKindTemporary to make it temporary again) and makes it writable;
// answers the kind it had, or -1 when `db` is not a temporary native database.
int ChangeTemporaryDatabaseKind(TDBMDataBase &db, int kind);

// True when the code `db`'s Open answered says its files are damaged or disagree with
// each other: only a rebuild gives the references back.
bool IsDamagedDatabaseCode(const TDBMDataBase &db, int code);

// True when the data file of `db` (its path set) is there and its index file is not: the
// references are all still there and a rebuild makes the index again.
bool IsIndexFileMissing(const TDBMDataBase &db);

// What a rebuild of a damaged native database did.
struct CDBHRebuildReport {
    // 0; 12207 finished with report lines or references it could not read; otherwise the
    // rebuild's failure code.
    int code = 0;
    long written = 0;
    // The file that keeps what the rebuild had to remove (empty when nothing was).
    std::string recoveryFile;
    // The database (its ".vld" file) of the references it could not keep, which opens like
    // any other (empty when it kept them all).
    std::string lostDatabase;
    std::vector<std::string> lines;
};
// Repairs the closed native database at `path` (without extension) in place.
CDBHRebuildReport RebuildNativeDatabase(const std::string &path);

// Lets a database in shared use look for other programs' changes now (at most every
// poll interval); other change logs are left alone.
void PollSharedChanges(TDBMChangeLogMgr &log);

// Program-wide settings of native databases, set by the application at start-up.
// How native databases may be shared: 1 single user (until set), 2 shared with other
// programs.
void SetDatabaseSharingMode(int mode);
// The stored sort order a new native database starts with (six words).
void SetNewDatabaseSortOrder(const int32_t sortOrder[6]);
// The megabytes the native databases' caches may hold together (0 keeps none; the default
// is the native engine's own).
void SetNativeCacheSizeMB(int megabytes);
int DefaultNativeCacheSizeMB();
// Frees the built-in native definition kept for the run (at exit).
void FreeNativeDatabaseDefinition();
