// The per-database change log: two buffers, one receiving the changes while the
// main window's timer works through the other. Each buffer holds up to 127
// record entries (added, deleted, updated), one flag per key kind whose term
// index changed and a whole-database flag.
//
// Contract: when more record changes arrive between two takes than a buffer
// holds, the buffer is marked overflowed and the whole-database flag is set, so
// that readers refresh everything instead of missing changes. TakeBuffer answers
// null while a buffer is taken. No locks: writer and reader both run on the
// user-interface thread, separated in time by the two buffers.
#pragma once

#include <array>
#include <cstdint>

#include "database/model/TDBMObject.h"

class TDBMChangeLogType : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMChangeLogType)
public:
    static constexpr int kCapacity = 127;
    static constexpr int kCategories = 9;

    enum Kind : uint8_t { kAdded = 1, kDeleted = 2, kUpdated = 3 };

    struct Entry {
        uint8_t kind = 0;
        uint32_t recNum = 0;
        uint32_t value = 0; // 0 this program instance, 1 another instance
        uint8_t spare = 0;
    };

    int GetCount() const { return fCount; }
    const Entry &GetEntry(int i) const { return fEntries.at(static_cast<size_t>(i)); }
    int IsCategoryChanged(int category) const {
        return category >= 0 && category < kCategories ? fCategoryChanged[static_cast<size_t>(category)] : 0;
    }
    int IsDatabaseChanged() const { return fDatabaseChanged; }
    // True when record changes were lost for want of room (the whole-database
    // flag is then set too).
    bool HasOverflowed() const { return fOverflowed; }
    void Clear();
    // Marks a record entry as published to other program instances (its flag byte).
    void SetEntryLogged(int i) {
        if (i >= 0 && i < fCount)
            fEntries[static_cast<size_t>(i)].spare = 1;
    }

private:
    friend class TDBMChangeLogMgr;
    int32_t fCount = 0;
    std::array<Entry, kCapacity + 1> fEntries{};
    std::array<int32_t, kCategories> fCategoryChanged{};
    int32_t fDatabaseChanged = 0;
    bool fOverflowed = false;
};

class TDBMChangeLogMgr : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMChangeLogMgr)
public:
    TDBMChangeLogMgr() = default;

    // Called by TakeBuffer before the swap; a database kind may look for
    // changes of other program instances here.
    virtual void BeforeTake() {}

    void AddRecordChange(uint32_t recNum, int kind, uint32_t value);
    void MarkIndexChanged(int category);
    void MarkDatabaseChanged();
    TDBMChangeLogType *TakeBuffer();
    void ReleaseBuffer();

    int IsLoggingOn() const { return fLoggingOn; }
    void SetLoggingOn(int on) { fLoggingOn = on; }
    int IsBufferTaken() const { return fBufferTaken; }
    const TDBMChangeLogType &CurrentBuffer() const { return fBuffers[fCurrentIndex]; }

protected:
    TDBMChangeLogType &MutableCurrentBuffer() { return fBuffers[fCurrentIndex]; }

private:
    int32_t fLoggingOn = 1;
    int32_t fBufferTaken = 0;
    std::array<TDBMChangeLogType, 2> fBuffers;
    uint8_t fCurrentIndex = 0;
    uint8_t fTakenIndex = 0;
};
