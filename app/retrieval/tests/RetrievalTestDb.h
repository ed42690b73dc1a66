// The scratch database of the retrieval tests and what they read back from a run: the
// hits of one step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TRTEResultType.h"
#include "database/testsupport/ZorlTestReferences.h"

// The hits of step `line`, each as its 1-based place in `recs` (the records in the order
// the test added them).
inline std::vector<int> StepHits(TRTEResultType &driver, int line, const std::vector<uint32_t> &recs) {
    std::vector<int> out;
    uint32_t count = 0;
    driver.GetStepHitCount(line, count);
    driver.SetCurrentStep(line);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t rec = 0;
        EXPECT_EQ(driver.GetStepHit(i, rec), 0);
        out.push_back(int(std::find(recs.begin(), recs.end(), rec) - recs.begin()) + 1);
    }
    return out;
}

// A scratch native database filled one reference at a time; the record numbers are kept
// in the order added, so that hits read as places in that order.
class RetrievalDbTest : public ZorlOpenDatabase {
protected:
    void Add(RefBuilder b) {
        TDBMRecNum rec;
        ASSERT_EQ(fDb->BeginWrite(), 0);
        ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
        ASSERT_EQ(fDb->EndWrite(), 0);
        fRecs.push_back(rec.Get());
    }
    std::vector<int> Hits(TRTEResultType &driver, int line) { return StepHits(driver, line, fRecs); }

    std::vector<uint32_t> fRecs;
};
