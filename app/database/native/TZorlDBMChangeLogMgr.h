// TZorlDBMChangeLogMgr: the change log of a native database in shared use: publishes this
// process's changes in the header's shared change list, applies other instances' changes
// (fonts, definition, the categories they changed) and polls for them.
//
// Contract: every call comes from inside a bracket of the database's transaction handler,
// but Poll, which opens a read bracket itself. User-interface thread only.
#pragma once

#include <cstdint>

#include "database/model/TDBMChangeLog.h"

class TZorlDBContext;

class TZorlDBMChangeLogMgr : public TDBMChangeLogMgr {
    TDBM_DECLARE_CLASS(TZorlDBMChangeLogMgr)
public:
    explicit TZorlDBMChangeLogMgr(TZorlDBContext *database);

    // Called by the main window's change-log timer: in shared use, at most every poll interval,
    // looks for other instances' changes through a read bracket.
    virtual void Poll();
    void ApplyExternalChanges();
    void PublishChanges();
    void LoadStamps();

    // This process's stamp in the shared change list: a random nonzero 32-bit value (the list
    // stores 32 bits), so processes started in the same second still tell their changes apart.
    uint64_t GetProcessStamp() const { return fProcessStamp; }
    // Shortest time between two polls that look at the files (milliseconds; 5000 unless
    // changed), for every manager of the process.
    static void SetPollIntervalMs(int64_t ms);

private:
    TZorlDBContext *fDatabase;
    int64_t fLastPollMs = 0;
    uint32_t fLastApplied = 0;
    int64_t fStamps[10] = {};
    uint64_t fProcessStamp = 0;
};
