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

// The small library most retrieval tests search: four references by three authors.
inline std::vector<RefBuilder> SmallLibrary() {
    std::vector<RefBuilder> refs(4);
    refs[0].Id("1").Authors({"Smith, J."}).Title("Cancer in mice").Year(1990).Keywords({"cancer"});
    refs[1].Id("2").Authors({"Smithson, A.", "Jones, B."}).Title("Virus and cancer").Year(1994);
    refs[2].Id("3").Authors({"Jones, B."}).Title("Plant growth").Year(1999).Keywords({"growth"});
    refs[3].Id("4").Authors({"Brown, C.", "Smith, J."}).Title("Mice and men").Year(2001);
    return refs;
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
