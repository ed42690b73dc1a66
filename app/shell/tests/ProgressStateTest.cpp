// The progress dialog's state apart from its window: the bar, the one-time show decision
// and Stop.
#include <gtest/gtest.h>

#include "TProgressState.h"

namespace {

TEST(ProgressState, BarFillAndPercent) {
    struct {
        int32_t lower, upper, position, edge, percent;
    } cases[] = {
        {0, 10, 0, 1, 0},      {0, 10, 5, 51, 50},
        {0, 10, 10, 101, 100}, {0, 10, 15, 101, 100}, // beyond the end stays full
        {5, 15, 10, 51, 50},                          // a range that does not start at 0
        {0, 0, 0, 101, 100},                          // empty range: complete, no division by zero
        {7, 3, 5, 101, 100},                          // reversed range
    };
    for (const auto &c : cases) {
        TProgressState p(c.lower, c.upper, 0, 1, 100);
        EXPECT_TRUE(p.SetProgress(c.position, 10));
        EXPECT_EQ(p.GetFilledEdge(), c.edge) << c.lower << ".." << c.upper << " at " << c.position;
        EXPECT_EQ(p.GetPercent(), c.percent);
    }
}

TEST(ProgressState, ShowDecisionIsTakenOnce) {
    TProgressState slow(0, 100, 1000, 0, 200);
    slow.SetProgress(5, 1200);
    EXPECT_FALSE(slow.IsDecided());
    slow.SetProgress(10, 1500);
    EXPECT_TRUE(slow.IsShown());
    EXPECT_TRUE(slow.IsOwnerDisabled());

    // Nearly done when the time came: stays hidden, and the main window is enabled again.
    TProgressState quick(0, 10, 1000, 0, 200);
    quick.SetProgress(9, 1100);
    quick.SetProgress(9, 1600);
    EXPECT_TRUE(quick.IsDecided());
    EXPECT_FALSE(quick.IsShown());
    EXPECT_FALSE(quick.IsOwnerDisabled());
    quick.SetProgress(1, 9000);
    EXPECT_FALSE(quick.IsShown());
}

TEST(ProgressState, StopEndsTheWorkWithoutRepaint) {
    TProgressState p(0, 10, 0, 0, 100);
    EXPECT_TRUE(p.SetProgress(1, 1));
    EXPECT_TRUE(p.NeedsRepaint());
    p.Cancel();
    EXPECT_FALSE(p.SetProgress(2, 2));
    EXPECT_FALSE(p.NeedsRepaint());
}

} // namespace
