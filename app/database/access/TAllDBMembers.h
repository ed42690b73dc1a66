// TAllDBMembers: how the all-databases view numbers its records, and what its merged keys
// and word index use of it. A record or term number of the view carries the member slot in
// its top four bits and the member's own number in the 28 bits below.
//
// Contract: members are owned by their callers, never by the view; GetMember answers null
// for an empty or out-of-range slot. User-interface thread only.
#pragma once

#include <cassert>
#include <cstdint>

#include "database/model/DBMCodes.h"

class TDBMDataBase;

class TAllDBMembers {
public:
    static constexpr int kSlots = 16;
    // A routed operation on a number whose member slot is empty.
    static constexpr int kEmptySlot = kDBMEmptyMemberSlot;

    static uint32_t MemberOf(uint32_t viewRec) { return viewRec >> 28; }
    static uint32_t LocalOf(uint32_t viewRec) { return viewRec & 0x0FFFFFFFu; }
    static uint32_t Compose(uint32_t member, uint32_t local) {
        // The slot must fit the top four bits, or the number would name another member.
        assert(member < uint32_t(kSlots));
        return member << 28 | (local & 0x0FFFFFFFu);
    }

    virtual TDBMDataBase *GetMember(int id) const = 0;
    // The view itself as a database (the base the merged word index is built on).
    virtual TDBMDataBase *GetViewDatabase() = 0;

protected:
    ~TAllDBMembers() = default;
};
