// What the retrieval tests read back from a run: the hits of one step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TRTEResultType.h"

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
