// A term key's postings in the reference set.
#include "database/native/TZorlPostings.h"

#include <cstring>

#include "database/model/DBMCodes.h"
#include "database/native/ZorlCodes.h"
#include "kf_engine.h"
#include "kf_header.h"

namespace {

void PostingKey(uint8_t key[8], uint32_t term, uint32_t record) {
    KfPutBE32(key, term);
    KfPutBE32(key + 4, record);
}

struct PostingWalk {
    uint32_t term;
    std::vector<uint32_t> *records;
};

// Visitor for All: keys arrive in order, so the first one with another term marks the end of this
// term's run, and false stops the walk there.
bool TakePosting(void *context, const uint8_t *key, uint32_t) {
    auto &walk = *static_cast<PostingWalk *>(context);
    if (KfGetBE32(key) != walk.term)
        return false;
    walk.records->push_back(KfGetBE32(key + 4));
    return true;
}

} // namespace

int TZorlPostings::Add(uint32_t term, uint32_t record) {
    uint8_t key[8];
    PostingKey(key, term, record);
    return PostingAddResult(KfAddKey(fRefSet, key, record, 0));
}

// Only KF_DELETE_DUPLICATES is passed on as a failure; any other outcome of the delete answers 0.
int TZorlPostings::Remove(uint32_t term, uint32_t record) {
    uint8_t key[8];
    PostingKey(key, term, record);
    if (KfDeleteKey(fRefSet, key) == 0 && KfLastError() == KF_DELETE_DUPLICATES)
        return kDBMEngineBase + KF_DELETE_DUPLICATES;
    return 0;
}

int TZorlPostings::First(uint32_t term, uint32_t &record) {
    uint8_t key[8];
    // Record 0 sorts before the term's other postings, so the search lands on its lowest one. With
    // postings (7,3) and (9,1), First(8) lands on (9,1) and the term check turns it down.
    PostingKey(key, term, 0);
    const uint32_t pos = KfGetKeyGreaterOrEqual(fRefSet, key, fLastKey);
    if (!pos || KfGetBE32(fLastKey) != term)
        return kZorlNoFirstRecord;
    record = KfGetBE32(fLastKey + 4);
    return 0;
}

int TZorlPostings::Next(uint32_t term, uint32_t &record) {
    uint8_t key[8];
    // The engine's own position in the set decides which key follows; term only tells where to
    // stop.
    const uint32_t pos = KfGetNextKey(fRefSet, key);
    if (!pos || KfGetBE32(key) != term)
        return kZorlNoNextRecord;
    record = KfGetBE32(key + 4);
    std::memcpy(fLastKey, key, 8);
    return 0;
}

// Appends to records without clearing it; a term without postings adds nothing.
int TZorlPostings::All(uint32_t term, std::vector<uint32_t> &records) {
    uint8_t key[8];
    PostingKey(key, term, 0);
    PostingWalk walk{term, &records};
    const int code = KfVisitKeysFrom(fRefSet, key, TakePosting, &walk);
    return code != 0 ? DBMEngineResult(code) : 0;
}
