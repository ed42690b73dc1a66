// TZorlPostings: the postings of one term key in a native database's reference set (RefSet):
// which references name a term. A posting's key is the term number, then the record number,
// both big-endian, so that one term's postings sort together in record order.
//
// Contract: the operations answer 0 or a code (11000 + engine code; 12015 no first and 12016
// no next record of the term) and run inside the caller's bracket. Next goes on from the last
// First or Next. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

class TZorlPostings {
public:
    // The engine number of the reference set (-1 unbinds).
    void Bind(int refSet) { fRefSet = refSet; }

    int Add(uint32_t term, uint32_t record);
    int Remove(uint32_t term, uint32_t record);
    int First(uint32_t term, uint32_t &record);
    int Next(uint32_t term, uint32_t &record);
    // The term's postings in one walk over their leaves.
    int All(uint32_t term, std::vector<uint32_t> &records);

private:
    int fRefSet = -1;
    uint8_t fLastKey[8] = {};
};
