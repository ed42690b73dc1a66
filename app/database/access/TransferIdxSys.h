// The transfer index system: named, user-made collections of references ("Reference
// Index") taken from open native databases and kept across runs in ".TRF" files in the
// user data folder (format in TransferIdxFile.h). It keeps the name map of the index
// files, the current index and its references, and a table of 32 database slots that
// ties the slot bytes stored in the files to the databases open now: slots 0..15 are the
// ids of the list of open databases, slots 16..31 park the path of a database that an
// index refers to while it is closed.
//
// Contract:
// - Results are true/false as stated at each operation; nothing throws.
// - Only references of native databases (kind 3) are stored; a reference whose slot byte
//   is 32 or more is dropped when read. Files not in the name map are never overwritten.
// - Slots do not own their databases. One program-wide instance (GetTransferIdxSys);
//   user-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "database/model/TDBMDataBase.h"

struct CRecInfo {
    uint32_t slot = 0;
    uint32_t recNum = 0;
};

struct CTISDatabaseSlot {
    TDBMString path;
    int32_t kind = 0;
    TDBMDataBase *database = nullptr;
    int32_t referenced = 0;
};

class CTransferIdxSys {
public:
    static constexpr int kSlots = 32;
    static constexpr int kFirstParked = 16;

    // `userDataFolder` ending with '/'; empty: the program's per-user data folder.
    explicit CTransferIdxSys(std::string userDataFolder = {});

    std::string GetUserDataFolder() const;
    void SetUserDataFolder(std::string folder);

    int RegisterDatabase(TDBMDataBase *db);
    int UnregisterDatabase(int id);
    // Fills `names` with the index names found in the user data folder; true when any.
    int Enumerate(std::vector<std::string> &names);
    int IsNameUnique(const std::string &name) const;
    int FindPath(const std::string &name, std::string &path) const;
    const std::string &GetCurrentName() const { return fCurrentName; }
    int SelectIndex(const std::string &name);
    // Creates the file of a new empty index; false when no file could be made.
    int CreateIndex(const std::string &name);
    int DeleteIndex(const std::string &name);
    int AddRecord(int slot, uint32_t recNum);
    // Writes the current index when it has changes; true when written.
    int Save();
    int GetFirstRecNum(TDBMDataBase *db, TDBMRecNum &recNum);
    int GetNextRecNum(TDBMRecNum &recNum);

    // The file path a new index of this name gets (unique in the name map and on disk).
    std::string MakeFileName(const std::string &name) const;

    const CTISDatabaseSlot &GetSlot(int i) const { return fSlots.at(static_cast<size_t>(i)); }
    const std::list<CRecInfo> &GetRecords() const { return fRecords; }
    bool IsLoaded() const { return fLoaded; }
    // The current index's file could not be read whole: it is neither added to nor
    // rewritten, so what it still holds is not lost (Clear makes it usable again).
    bool IsDamaged() const { return fDamaged; }
    bool IsModified() const { return fModified; }
    // Back to the start state (tests; the program never needs it).
    void Clear();

private:
    int Load();
    void EmptyRecords() {
        fRecords.clear();
        fWalking = false;
    }
    const std::string *LookupPath(const std::string &name) const;
    int FirstFreeParkedSlot() const;

    std::list<CRecInfo> fRecords;
    std::map<std::string, std::string> fNameMap; // index name -> file path
    std::string fCurrentName;
    bool fLoaded = false;
    bool fModified = false;
    bool fDamaged = false;
    std::array<CTISDatabaseSlot, kSlots> fSlots;
    std::list<CRecInfo>::const_iterator fCursor;
    int fFilter = 0;
    bool fWalking = false;
    std::string fFolder;
};

// The program-wide transfer index system.
CTransferIdxSys &GetTransferIdxSys();
