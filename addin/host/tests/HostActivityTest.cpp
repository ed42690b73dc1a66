// The idle rules on a virtual clock, and the scheduling of hosts before version 10.
#include "HostActivity.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

struct Clocked {
    uint32_t now = 50000;
    HostActivity activity{[this] { return now; }};
};

} // namespace

TEST(HostActivity, KeyAndPointerQuietTimes) {
    struct Case {
        const char *name;
        bool key; // else the pointer moved
        uint32_t ago;
        bool blocks;
    };
    const Case cases[] = {
        {"key 999 ms ago", true, 999, true},
        {"key 1,000 ms ago", true, 1000, false},
        {"pointer moved 749 ms ago", false, 749, true},
        {"pointer still for 750 ms", false, 750, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clocked t;
        t.activity.PointerAt(5, 5);
        t.now += 5000;
        if (c.key)
            t.activity.KeyPressed();
        else
            t.activity.PointerAt(6, 5);
        t.now += c.ago;
        t.activity.PointerAt(c.key ? 5 : 6, 5); // same place: no new movement
        EXPECT_EQ(!t.activity.MayStep(), c.blocks);
    }
}

TEST(HostActivity, NoKeyYetDoesNotCountAsTyping) {
    Clocked t;
    t.now = 10; // a clock close to zero must not look like a recent key
    EXPECT_FALSE(t.activity.IsUserTyping());
    EXPECT_TRUE(t.activity.MayStep());
}

TEST(HostActivity, OnlyVisibleDialogsOfTheHostAreModal) {
    struct Case {
        const char *name;
        std::vector<HostWindow> windows;
        bool modal;
    };
    const Case cases[] = {
        {"no windows", {}, false},
        {"document window", {{true, false, false, "OpusApp"}}, false},
        {"visible dialog", {{true, false, false, "OpusApp"}, {true, true, true, "bosa_sdm"}}, true},
        {"hidden dialog", {{false, true, true, "bosa_sdm"}}, false},
        {"popup without dialog frame", {{true, true, false, "menu"}}, false},
        {"visible _WwM window", {{true, false, false, "_WwM"}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clocked t;
        t.activity.SetWindows(c.windows);
        EXPECT_EQ(t.activity.IsModalUiShown(), c.modal);
        EXPECT_EQ(t.activity.MayStep(), !c.modal);
    }
}

TEST(ScanSchedule, ShortIdleOnceAfterABurstIntervalAfterTheLaterOfBusyAndClick) {
    ScanSchedule s;
    const uint32_t interval = 30000;
    uint32_t t = 100000;
    EXPECT_FALSE(s.Poll(t, true, interval, 0).shortIdle);
    EXPECT_FALSE(s.Poll(t + 1000, false, interval, 0).shortIdle); // not yet more than a second
    EXPECT_TRUE(s.Poll(t + 1001, false, interval, 0).shortIdle);
    EXPECT_FALSE(s.Poll(t + 1500, false, interval, 0).shortIdle); // once per burst

    // A click 10 s after the burst postpones the interval signal to the click + 30 s.
    const uint32_t click = t + 10000;
    EXPECT_FALSE(s.Poll(t + 30001, false, interval, click).interval);
    EXPECT_TRUE(s.Poll(click + 30001, false, interval, click).interval);
    EXPECT_FALSE(s.Poll(click + 90000, false, interval, click).interval); // not again

    // Ticks that wrap around keep their order.
    ScanSchedule w;
    const uint32_t late = 0xFFFFFF00u;
    w.Poll(late, true, interval, 0);
    EXPECT_TRUE(w.Poll(late + 1001, false, interval, 0).shortIdle);
}
