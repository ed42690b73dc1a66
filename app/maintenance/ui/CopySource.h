// The database a copy reads from (a definition, the periodicals): the database open at
// that path when there is one, else the file opened for the copy.
//
// Thread: user-interface thread (a file that cannot be opened is reported in a message box).
#pragma once

#include <memory>
#include <string>

class CDBHDatabaseList;
class TDBMDataBase;
class TZorlDataBase;

struct CopySource {
    CopySource();
    ~CopySource(); // closes a file opened for the copy
    CopySource(const CopySource &) = delete;
    CopySource &operator=(const CopySource &) = delete;
    // Closes a file opened for the copy; an open database found stays open.
    void Close();

    TDBMDataBase *db = nullptr;
    std::unique_ptr<TZorlDataBase> opened;
};

// 0 with `out.db` set, or the open's code after the message "The file <path> cannot be
// opened.  <notCopied><code>". With `nativeOnly`, an open database of another kind is not
// used: the file is opened.
int OpenCopySource(const std::string &path, CDBHDatabaseList *openDatabases, bool nativeOnly,
                   const std::string &notCopied, CopySource &out);
