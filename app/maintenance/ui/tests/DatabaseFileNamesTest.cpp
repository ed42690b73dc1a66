// The kind and base path of chosen database files come from the last path component only.
#include <gtest/gtest.h>

#include "maintenance/ui/DatabaseFileNames.h"

TEST(DatabaseFileNamesTest, OnlyTheLastComponentCounts) {
    struct Case {
        const char *path;
        int kind;
        const char *base;
    };
    // Kind 2 is the answer when the last component has no extension. "/data/v1.vld/Refs" gets it
    // although its folder ends in ".vld", and so does ".hidden", whose only dot is its first
    // character. An upper-case ".VLX" gets kind 3 just as ".vld" does.
    const Case cases[] = {
        {"/home/ann/Refs.vld", 3, "/home/ann/Refs"},
        {"/home/ann/Refs.VLX", 3, "/home/ann/Refs"},
        {"/data/v1.vld/Refs", 2, "/data/v1.vld/Refs"},
        {"/data/my.vl/Old.vl", 1, "/data/my.vl/Old"},
        {"/data/lib.d/Sibling.tdt", 6, "/data/lib.d/Sibling"},
        {"/data/Q.qvl", 5, "/data/Q"},
        {"/data/.hidden", 2, "/data/.hidden"},
        {"Plain", 2, "Plain"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DatabaseKindOfFile(c.path), c.kind) << c.path;
        const bool strips = c.kind == 3 || c.kind == 1;
        EXPECT_EQ(strips ? WithoutFileExtension(c.path) : std::string(c.path), strips ? c.base : c.path)
            << c.path;
    }
}
