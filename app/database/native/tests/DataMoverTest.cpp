// Tests of the bounded buffer mover: values at the edge of the buffer and texts.
#include <gtest/gtest.h>

#include "database/native/TDataMover.h"

namespace {

// Writes and reads share a caller-owned cursor that each mover advances within its buffer, so the
// tests check the cursor, the values and the overflow flag together.
TEST(TDataMover, ValuesFitUpToTheLastByte) {
    uint8_t buf[7] = {};
    TDataMover m(buf, sizeof buf);
    uint8_t *c = buf;
    // The sizes 4 + 2 + 1 fill all seven bytes exactly.
    m.PutLong(c, 0x04030201);
    m.PutShort(c, 0x0605);
    m.PutByte(c, 7);
    EXPECT_FALSE(m.Overflowed());
    EXPECT_EQ(c, buf + 7);
    m.PutByte(c, 8);
    EXPECT_TRUE(m.Overflowed());
    EXPECT_EQ(c, buf + 7) << "nothing moves on overflow";

    TDataMover r(buf, sizeof buf);
    c = buf;
    uint32_t l = 0;
    uint16_t s = 0;
    r.GetLong(c, l);
    r.GetShort(c, s);
    EXPECT_EQ(l, 0x04030201u);
    EXPECT_EQ(s, 0x0605);
    s = 0xAAAA;
    // Six bytes are consumed, so one remains and a two-byte read cannot fit.
    r.GetShort(c, s);
    EXPECT_TRUE(r.Overflowed());
    EXPECT_EQ(s, 0xAAAA) << "value unchanged";
    EXPECT_EQ(c, buf + 6);
}

TEST(TDataMover, Texts) {
    uint8_t buf[8] = {};
    TDataMover m(buf, sizeof buf);
    uint8_t *c = buf;
    m.PutText(c, "abc");
    // "abc" and its zero took four bytes; "defg" needs five of the remaining four.
    m.PutText(c, "defg");
    EXPECT_TRUE(m.Overflowed()) << "the zero must fit too";
    EXPECT_EQ(c, buf + 4);
    m.ClearOverflow();
    m.PutText(c, "def");
    EXPECT_FALSE(m.Overflowed());

    c = buf;
    std::string t;
    m.GetText(c, t);
    EXPECT_EQ(t, "abc");
    m.GetText(c, t);
    EXPECT_EQ(t, "def");
    uint8_t open[3] = {'x', 'y', 'z'};
    TDataMover o(open, sizeof open);
    c = open;
    // Without a closing zero the read empties t, which held "def", yet still moves the cursor one
    // byte.
    o.GetText(c, t);
    EXPECT_TRUE(o.Overflowed());
    EXPECT_EQ(t, "");
    EXPECT_EQ(c, open + 1);
}

} // namespace
