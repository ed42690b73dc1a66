// The SQLite peer in its best ordinary form for reference work: one row per reference that
// holds all its fields (authors and keywords too, one per line), so that a reference is read
// with one statement; author and keyword tables that index those lists (case-insensitive,
// as the native keys are), a year index and an FTS5 trigram index of the titles, which
// finds a text anywhere in a title as the native title search does. It syncs through a
// VFS that counts every xSync, so that a comparison can print the syncs of both sides.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchCorpus.h"

namespace vlbench {

// ---- the sync-counting VFS ----

namespace sqlitecount {
// base has to stay the first member: SQLite only knows a sqlite3_file pointer, and Real casts it
// back to File. real points at the parent VFS's own file object, which lies right behind this
// struct in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file *real;
};
// Counts for the whole process, over all connections, and nothing here sets it back, so the syncs
// of one stretch of work are the difference of two readings.
inline long &Syncs() {
    static long syncs = 0;
    return syncs;
}
inline sqlite3_file *Real(sqlite3_file *f) {
    return reinterpret_cast<File *>(f)->real;
}
inline sqlite3_vfs *&Parent() {
    static sqlite3_vfs *parent = nullptr;
    return parent;
}
// Each entry hands the call on with Real(f) in place of f, since the parent's methods expect their
// own file object. Version 3 promises SQLite the shared-memory calls that WAL mode needs and the
// xFetch pair, so the parent's files must offer these too.
inline const sqlite3_io_methods *Methods() {
    static const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file *f) {
            int rc = Real(f)->pMethods->xClose(Real(f));
            // A null pMethods is SQLite's sign that a file is not open.
            f->pMethods = nullptr;
            return rc;
        },
        [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), b, n, o);
        },
        [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xWrite(Real(f), b, n, o);
        },
        [](sqlite3_file *f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
        [](sqlite3_file *f, int flags) {
            // Counted before the call goes on, so a sync that fails counts too. A sync the parent
            // makes inside another of its calls does not pass here.
            ++Syncs();
            return Real(f)->pMethods->xSync(Real(f), flags);
        },
        [](sqlite3_file *f, sqlite3_int64 *n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
        [](sqlite3_file *f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
        [](sqlite3_file *f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
        [](sqlite3_file *f, int *out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file *f, int op, void *arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file *f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file *f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file *f, int p, int s, int e, void volatile **out) {
            return Real(f)->pMethods->xShmMap(Real(f), p, s, e, out);
        },
        [](sqlite3_file *f, int o, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), o, n, flags);
        },
        [](sqlite3_file *f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file *f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); },
        [](sqlite3_file *f, sqlite3_int64 o, int n, void **out) {
            return Real(f)->pMethods->xFetch(Real(f), o, n, out);
        },
        [](sqlite3_file *f, sqlite3_int64 o, void *p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
    };
    return &methods;
}
} // namespace sqlitecount

// Registers the counting VFS as the default one (once); answers the syncs so far.
inline long SqliteSyncs() {
    // The static's initializer runs on the first call only. Connections opened before that call
    // keep the parent VFS and are not counted.
    static bool registered = [] {
        // A copy of the default VFS, so that everything but opening stays the parent's. It is
        // static because SQLite keeps the pointer after registration.
        static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
        // Must be looked up before the registration below: afterwards the default is the counting
        // VFS itself, and xOpen would call itself without end.
        sqlitecount::Parent() = sqlite3_vfs_find(nullptr);
        vfs.zName = "vlbench-counting";
        // SQLite allocates this many bytes for each open file, so both objects must fit: with a
        // File of 16 bytes and a parent that asks for 120, it is 136.
        vfs.szOsFile = int(sizeof(sqlitecount::File)) + sqlitecount::Parent()->szOsFile;
        vfs.xOpen = [](sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
            auto *file = reinterpret_cast<sqlitecount::File *>(f);
            file->real = reinterpret_cast<sqlite3_file *>(file + 1);
            int rc = sqlitecount::Parent()->xOpen(sqlitecount::Parent(), name, file->real, flags, outFlags);
            // A failed open can leave the real file without methods. The outer file must then have
            // none either, or SQLite would call xClose through a null table.
            file->base.pMethods = file->real->pMethods ? sqlitecount::Methods() : nullptr;
            return rc;
        };
        return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    }();
    // 0 also stands for a failed registration, not only for no syncs yet.
    return registered ? sqlitecount::Syncs() : 0;
}

// ---- statements and the reference tables ----

class SqliteStatement {
public:
    // Compiles only the first statement in `sql`. On an error fStmt stays null, which Ok reports
    // and sqlite3_finalize accepts. The object must go before its connection is closed.
    SqliteStatement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &fStmt, nullptr); }
    ~SqliteStatement() { sqlite3_finalize(fStmt); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    operator sqlite3_stmt *() const { return fStmt; }
    bool Ok() const { return fStmt != nullptr; }

private:
    sqlite3_stmt *fStmt = nullptr;
};

// The text is asked for before its length, because sqlite3_column_bytes then counts the UTF-8 form
// just made. It is copied since SQLite's pointer ends with the next step or reset. SQL NULL
// becomes an empty string.
inline std::string ColumnText(sqlite3_stmt *s, int column) {
    const unsigned char *t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(s, column)))
             : std::string();
}

// An item must hold no newline, or SplitLines would give it back as two.
inline std::string JoinLines(const std::vector<std::string> &items) {
    std::string out;
    for (const std::string &i : items)
        out += (out.empty() ? "" : "\n") + i;
    return out;
}

// "a\nb" gives "a" (from 0, to 1), then from is 2, no newline follows, and the rest, "b", ends the
// loop. Empty text gives no items, not one empty item.
inline std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (!text.empty() && from <= text.size()) {
        size_t to = text.find('\n', from);
        out.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos)
            break;
        from = to + 1;
    }
    return out;
}

// The tables and indexes, as SQL the sqlite3 shell can also run.
inline const char *SqliteReferenceSchema() {
    // rec is the rowid under another name, which Add relies on. The titles index keeps no copy of
    // the titles but reads them from refs, and no trigger fills it, so whoever adds a row must add
    // its title as well. CachedLibraryStamp hashes this text: any change, even a space, has the
    // cached libraries built again.
    return "CREATE TABLE refs(rec INTEGER PRIMARY KEY, refid TEXT UNIQUE, year INTEGER, journal TEXT,"
           " volume TEXT, issue TEXT, pages TEXT, title TEXT, abstract TEXT, authors TEXT, keywords TEXT,"
           " sortkey TEXT);"
           "CREATE INDEX refs_year ON refs(year); CREATE INDEX refs_journal ON refs(journal);"
           "CREATE INDEX refs_sort ON refs(sortkey, rec);"
           "CREATE TABLE authors(name TEXT COLLATE NOCASE, rec INTEGER, PRIMARY KEY(name, rec)) WITHOUT "
           "ROWID;"
           "CREATE TABLE keywords(term TEXT COLLATE NOCASE, rec INTEGER, PRIMARY KEY(term, rec)) WITHOUT "
           "ROWID;"
           "CREATE VIRTUAL TABLE titles USING fts5(title, content='refs', content_rowid='rec', "
           "tokenize='trigram');";
}

// A reference database in SQLite. `synchronous` is NORMAL or FULL; WAL mode always.
class SqliteReferences {
public:
    SqliteReferences(const std::string &path, bool create, const char *synchronous = "NORMAL") : fPath(path) {
        // Before sqlite3_open, so that this connection already uses the counting VFS.
        SqliteSyncs();
        // The side files go as well, so that an old write-ahead log is not taken for the new
        // database's.
        if (create)
            for (const char *suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(path + suffix);
        sqlite3_open(path.c_str(), &fDb);
        // In WAL mode NORMAL syncs around checkpoints while FULL also syncs at each commit, so
        // this choice drives the sync count.
        Exec((std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + synchronous + ";").c_str());
        if (create)
            Exec(SqliteReferenceSchema());
        // Prepared only now, because a statement compiles only when its tables exist.
        fInsert = std::make_unique<SqliteStatement>(
            fDb,
            "INSERT INTO refs(refid, year, journal, volume, issue, pages, title, abstract, authors, keywords,"
            " sortkey) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
        // A name listed twice, or differing only in ASCII case, meets the primary key and is
        // skipped without counting as a failure.
        fInsertAuthor = std::make_unique<SqliteStatement>(fDb, "INSERT OR IGNORE INTO authors VALUES(?,?)");
        fInsertKeyword = std::make_unique<SqliteStatement>(fDb, "INSERT OR IGNORE INTO keywords VALUES(?,?)");
        fInsertTitle = std::make_unique<SqliteStatement>(fDb, "INSERT INTO titles(rowid, title) VALUES(?,?)");
        // FetchRow reads these columns by position, so this list, the one for fById and FetchRow
        // must change together.
        fRow = std::make_unique<SqliteStatement>(
            fDb,
            "SELECT refid, year, journal, volume, issue, pages, title, abstract, authors, keywords FROM refs"
            " WHERE rec=?");
        fById = std::make_unique<SqliteStatement>(
            fDb,
            "SELECT refid, year, journal, volume, issue, pages, title, abstract, authors, keywords FROM refs"
            " WHERE refid=?");
    }
    ~SqliteReferences() {
        // The statements go first: sqlite3_close refuses while any is unfinalized, and the members
        // would otherwise be destroyed only after this body.
        fInsert.reset();
        fInsertAuthor.reset();
        fInsertKeyword.reset();
        fInsertTitle.reset();
        fRow.reset();
        fById.reset();
        sqlite3_close(fDb);
    }
    SqliteReferences(const SqliteReferences &) = delete;
    SqliteReferences &operator=(const SqliteReferences &) = delete;

    sqlite3 *Db() const { return fDb; }
    // fDb alone proves little, as sqlite3_open usually hands back a connection even when it fails.
    // fRow compiles only if refs is there with its columns.
    bool Ok() const { return fDb && fRow && fRow->Ok(); }
    bool Exec(const char *sql) { return sqlite3_exec(fDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Needs at least one author. It opens no transaction: the caller puts BEGIN and COMMIT around
    // many calls, else each insert commits by itself.
    bool Add(const BenchReference &g) {
        char year[8];
        std::snprintf(year, sizeof year, "%04d", g.year);
        // The year is padded to four digits so that text order is number order: 987 becomes
        // "0987", before "1999". The \x01 sorts below printable characters, so all of "Smith"
        // comes before "Smithson", whatever the years.
        const std::string sortkey = g.authors[0] + "\x01" + year, pages = g.startPage + "-" + g.endPage,
                          authors = JoinLines(g.authors), keywords = JoinLines(g.keywords);
        sqlite3_stmt *s = *fInsert;
        // SQLITE_STATIC makes SQLite keep the pointer and not copy, so each string must live until
        // the step. These belong to g or to this call, and every call binds all of them anew.
        sqlite3_bind_text(s, 1, g.id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, g.year);
        sqlite3_bind_text(s, 3, g.journal.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 4, g.volume.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, g.issue.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 6, pages.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 7, g.title.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 8, g.abstract.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 9, authors.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 10, keywords.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 11, sortkey.c_str(), -1, SQLITE_STATIC);
        bool ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        // Read before the insert into titles, which can change the connection's last rowid.
        const sqlite3_int64 rec = sqlite3_last_insert_rowid(fDb);
        auto list = [&](sqlite3_stmt *st, const std::vector<std::string> &items) {
            for (const std::string &item : items) {
                sqlite3_bind_text(st, 1, item.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(st, 2, rec);
                // The step stands before `&& ok` so that it runs even after an earlier failure.
                ok = sqlite3_step(st) == SQLITE_DONE && ok;
                sqlite3_reset(st);
            }
        };
        list(*fInsertAuthor, g.authors);
        list(*fInsertKeyword, g.keywords);
        sqlite3_bind_int64(*fInsertTitle, 1, rec);
        sqlite3_bind_text(*fInsertTitle, 2, g.title.c_str(), -1, SQLITE_STATIC);
        ok = sqlite3_step(*fInsertTitle) == SQLITE_DONE && ok;
        sqlite3_reset(*fInsertTitle);
        return ok;
    }

    // The whole reference in row `rec`, with one statement.
    bool Read(sqlite3_int64 rec, BenchReference &out) {
        sqlite3_bind_int64(*fRow, 1, rec);
        return Fetch(*fRow, out);
    }
    bool ReadById(const std::string &id, BenchReference &out) {
        sqlite3_bind_text(*fById, 1, id.c_str(), -1, SQLITE_STATIC);
        return Fetch(*fById, out);
    }

protected:
    // The next row of a statement that selects the columns Read selects, as a reference; false
    // past the last row. The statement is not reset.
    static bool FetchRow(sqlite3_stmt *s, BenchReference &out) {
        // An error ends here as false too, just like no more rows, and `out` is then left as it
        // was.
        bool found = sqlite3_step(s) == SQLITE_ROW;
        if (found) {
            out.id = ColumnText(s, 0);
            out.year = sqlite3_column_int(s, 1);
            out.journal = ColumnText(s, 2);
            out.volume = ColumnText(s, 3);
            out.issue = ColumnText(s, 4);
            out.startPage = ColumnText(s, 5);
            out.title = ColumnText(s, 6);
            out.abstract = ColumnText(s, 7);
            out.authors = SplitLines(ColumnText(s, 8));
            out.keywords = SplitLines(ColumnText(s, 9));
        }
        return found;
    }

private:
    static bool Fetch(sqlite3_stmt *s, BenchReference &out) {
        const bool found = FetchRow(s, out);
        // Without the reset the statement would stay on its row and hold its read transaction
        // open.
        sqlite3_reset(s);
        return found;
    }

    std::string fPath;
    sqlite3 *fDb = nullptr;
    std::unique_ptr<SqliteStatement> fInsert, fInsertAuthor, fInsertKeyword, fInsertTitle, fRow, fById;
};

} // namespace vlbench
