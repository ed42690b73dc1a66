// The shared port list: adding, removing and finding exact items.
#include "WPPortList.h"

#include <gtest/gtest.h>

using namespace vl::webpublish;

namespace {

struct PortCase {
    const char *list;
    const char *port;
    bool add;
    bool changed;
    const char *after;
};

TEST(PortList, AddAndRemoveChangeOnlyWhenTheyShould) {
    const PortCase cases[] = {
        {"", "80", true, true, "|80"},     // the empty first item stays
        {"|80", "80", false, true, ""},    // back to the empty list
        {"|80", "80", true, false, "|80"}, // already an item
        {"", "80", false, false, ""},      // absent: nothing to write
        {"8080|81", "81", false, true, "8080"},
        {"8080|81", "8080", false, true, "81"},
        {"8080|81|82", "81", false, true, "8080|82"},
        {"8080|81", "808", false, false, "8080|81"}, // items compare whole
        {"8080|81", "8081", true, true, "8080|81|8081"},
    };
    for (const PortCase &c : cases) {
        std::string list = c.list;
        bool changed = c.add ? PortListAdd(c.port, list) : PortListRemove(c.port, list);
        EXPECT_EQ(changed, c.changed) << c.list << (c.add ? " + " : " - ") << c.port;
        EXPECT_EQ(list, c.after) << c.list << (c.add ? " + " : " - ") << c.port;
    }
}

TEST(PortList, ContainsComparesExactItems) {
    EXPECT_TRUE(PortListContains("80", "|80"));
    EXPECT_TRUE(PortListContains("81", "8080|81"));
    EXPECT_FALSE(PortListContains("80", "8080|180"));
    EXPECT_FALSE(PortListContains("80", ""));
}

} // namespace
