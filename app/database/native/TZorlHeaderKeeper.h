// TZorlHeaderKeeper: the header record of a native database (its version, times, texts,
// font table, stored sort order, settings and change stamps) and the record numbers of the
// header and definition records: the values of a new database, reading the record and
// writing it back.
//
// Contract: Read and Write answer 0 or a code (11000 + engine code, 12021 no buffer, the
// header codes of ZorlHeaderRecord.h); a failed Read leaves the header as it was. The first
// Read after MarkUnread replaces the font table with the stored one; later reads add the
// stored fonts to it. User-interface thread only.
#pragma once

#include <cstdint>

#include "database/native/ZorlHeaderRecord.h"

class DBMStrHandler;
class TZorlFileTable;

// The program's default stored sort order that a new database copies into its header
// (4, 1, 5, 1, 0, 1 until set). The language sort type and parameter come from gSortMethod
// and gSortLanguage.
void SetZorlDefaultSortOrder(const int32_t sortOrder[6]);

class TZorlHeaderKeeper {
public:
    TZorlHeaderKeeper(TZorlFileTable &files, DBMStrHandler &strings) : fFiles(files), fStrings(strings) {}

    TZorlHeaderBlock &Header() { return fHeader; }
    const TZorlHeaderBlock &Header() const { return fHeader; }
    uint32_t &HeaderRecNum() { return fHeaderRecNum; }
    uint32_t &DefinitionRecNum() { return fDefinitionRecNum; }
    uint32_t GetHeaderRecNum() const { return fHeaderRecNum; }
    uint32_t GetDefinitionRecNum() const { return fDefinitionRecNum; }

    // The values of a new database (the program's defaults, the time of now).
    void Init();
    // The next Read is the first one of an open.
    void MarkUnread() { fHeader.version = -1; }
    int Read();
    // Writes the header record with the font table and the time of now as its modification
    // time, or `lastWrite` + 1 when now is not later than that.
    int Write(int64_t lastWrite);

private:
    void ApplyFonts(bool firstRead);

    TZorlFileTable &fFiles;
    DBMStrHandler &fStrings;
    TZorlHeaderBlock fHeader;
    uint32_t fHeaderRecNum = 0;
    uint32_t fDefinitionRecNum = 0;
};
