// Placeholder test so the foundation test program exists from the start.
#include "TVuzDate.h"
#include <gtest/gtest.h>
TEST(TVuzDate, NewDateHasNoYear) {
    EXPECT_FALSE(TVuzDate().IsValid());
}
