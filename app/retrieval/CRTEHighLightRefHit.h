// Hit highlighting: marks where a shown record matched a search. Matching passages of
// texts and matching key values are wrapped in the highlight code pairs 2/4 and 16/17 of
// the styled text; fields that matched as a whole (reference type, reprint status, a
// reference ID or year within a range, a journal, the page fields) are flagged.
//
// Contract: flags hold one byte per field, the byte of field f at position f + 4 (the
// vector grows to fit). The record is changed in place; nothing is written back.
#pragma once

#include <cstdint>
#include <vector>

#include "TRTETerm.h"

class TDBMDataBase;
class TDBMReference;

class CRTEHighLightRefHit {
public:
    static constexpr uint8_t kOn = 2, kOff = 4, kOn2 = 16, kOff2 = 17;
    CRTEHighLightRefHit(TDBMDataBase *db, TDBMReference &ref) : fDatabase(db), fRef(ref) {}
    // Highlights one term of a line of the given kind and code.
    void Highlight(int kind, int code, const TRTETerm &term, std::vector<uint8_t> &flags);

private:
    TDBMDataBase *fDatabase;
    TDBMReference &fRef;
};
