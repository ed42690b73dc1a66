// CitationLookup (CVlOleDbHandler): finds the references that a citation text may stand for in
// one open database or in the all-databases view, reads references, and turns record numbers
// into record ids (database designator and Ref ID) and back. Also the citation access error.
//
// Contract: record numbers of the all-databases view carry the member database id in their
// top 4 bits. Walks end and begin the read phase every 50 steps. The open databases belong
// to the program's list. Automation thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CVlDbRecNumSet.h"
#include "Dispatch.h"
#include "WTRecords.h"

class CDBHDatabaseList;
class TDBMDataBase;
class VLDBRecord;

// The automation error of a failed access to a cited reference, with its detail for the
// statuses 2 to 5 and 7401.
vlcom::CComError CitationAccessError(int status);

class CVlOleDbHandler {
public:
    explicit CVlOleDbHandler(CDBHDatabaseList *list);

    // Opens the designator's database through the program and keeps it in the table.
    int OpenDatabase(const WT::DatabaseDesignator &designator);
    // 0 when found, and the records of the citation text in *set; 0 with an empty set for a
    // text without words. Returns 0 as the function's value when the named database is not
    // open (an empty path: the all-databases view), else 1.
    int FindRecords(const std::string &databasePath, const std::string &text, CVlDbRecNumSet &set);
    // Reads a reference of the all-databases view into a record; the database's status.
    int ReadRecord(uint32_t recNum, VLDBRecord &record);
    int MakeRecordID(WT::DbRecordID &id, uint32_t recNum);
    // 1 and the record number (member id in the top bits) when found, else 0.
    int FindRecord(uint32_t &recNum, const WT::DbRecordID &id);
    // The engine database of a path, or null.
    TDBMDataBase *FindDatabaseByPath(const std::string &path);
    // The id of an engine database in the list (0xFFFF when none).
    uint16_t GetDatabaseId(TDBMDataBase *db);
    TDBMDataBase *View();
    CDBHDatabaseList *List() const { return m_list; }

    // Every record whose Ref ID key entry equals the text exactly: in one database (its own
    // numbers), or in every open database (numbers of the all-databases view).
    void FindRecordsByRefId(TDBMDataBase &db, const std::string &refId, CVlDbRecNumSet &set);
    void FindRecordsByRefIdInAll(const std::string &refId, CVlDbRecNumSet &set);
    // Whether some open database has a reference of that Ref ID.
    bool IsAnyRefId(const std::string &word);
    void ForEachMember(const std::function<void(TDBMDataBase &, uint16_t)> &fn);

    void CollectWord(TDBMDataBase &db, const std::string &word, bool first, bool idOnly, CVlDbRecNumSet &set);

private:
    void CollectContaining(TDBMDataBase &db, int keyKind, const std::string &word, CVlDbRecNumSet &set);
    void CollectWordIndex(TDBMDataBase &db, const std::string &word, CVlDbRecNumSet &set);

    CDBHDatabaseList *m_list;
    WT::DesignatorArray m_designators;
    std::array<TDBMDataBase *, WT::DesignatorArray::kSlots> m_databases{};
};
