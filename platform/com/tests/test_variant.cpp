// Automation values: kinds, coercions, dates, identifiers and the UTF-16/UTF-8 edge.
#include <gtest/gtest.h>

#include "Variant.h"

using namespace vlcom;

namespace {

TEST(VariantTest, KindsReportTheirTypes) {
    struct Case {
        Variant v;
        uint16_t type;
    } cases[] = {
        {Variant(), VT_EMPTY},
        {Variant::Null(), VT_NULL},
        {Variant::I2(-5), VT_I2},
        {Variant::I4(70000), VT_I4},
        {Variant::Bool(true), VT_BOOL},
        {Variant::R8(2.5), VT_R8},
        {Variant::Date(36526.5), VT_DATE},
        {Variant::Str("text"), VT_BSTR},
        {Variant::Bytes({1, 2, 3}), VT_ARRAY | VT_UI1},
        {Variant::Array({Variant::I4(1), Variant::Str("a")}), VT_ARRAY | VT_VARIANT},
        {Variant::Dispatch(nullptr), VT_DISPATCH},
        {Variant::Missing(), VT_ERROR},
    };
    // Arrays report VT_ARRAY combined with the element type, a null object pointer is still
    // VT_DISPATCH, and a missing argument is VT_ERROR rather than VT_EMPTY.
    for (const auto &c : cases)
        EXPECT_EQ(c.v.Type(), c.type) << c.v.Describe();
}

TEST(VariantTest, CoercionsToIntegers) {
    struct Case {
        Variant v;
        HRESULT hr;
        int32_t value;
    } cases[] = {
        {Variant::I2(-7), S_OK, -7},
        {Variant::R8(2.5), S_OK, 2}, // half to even
        {Variant::R8(3.5), S_OK, 4},
        {Variant::Bool(true), S_OK, -1},
        {Variant::Str("123"), S_OK, 123},
        {Variant::Str("12x"), DISP_E_TYPEMISMATCH, 0},
        {Variant::R8(3e10), DISP_E_OVERFLOW, 0},
        {Variant::Bytes({1}), DISP_E_TYPEMISMATCH, 0},
    };
    // True becomes -1, the automation form of true. Text must be numeric to its end, so "12x" is a
    // mismatch, while 3e10 is a number but exceeds 2147483647 and counts as overflow.
    for (const auto &c : cases) {
        int32_t out = 0;
        EXPECT_EQ(c.v.ToI4(out), c.hr) << c.v.Describe();
        // The value column has meaning only for rows that succeed.
        if (c.hr == S_OK) {
            EXPECT_EQ(out, c.value) << c.v.Describe();
        }
    }
    int16_t small;
    // 40000 is above the 16-bit maximum of 32767. The output variable is uninitialised and must
    // not be read after the failure.
    EXPECT_EQ(Variant::I4(40000).ToI2(small), DISP_E_OVERFLOW);
}

TEST(VariantTest, CoercionsToTextAndBool) {
    std::string s;
    EXPECT_EQ(Variant::I4(42).ToUtf8(s), S_OK);
    EXPECT_EQ(s, "42");
    // s still holds "42" here, so the empty result shows that converting an empty value overwrites
    // the output.
    EXPECT_EQ(Variant().ToUtf8(s), S_OK);
    EXPECT_EQ(s, "");
    bool b = false;
    EXPECT_EQ(Variant::Str("True").ToBool(b), S_OK);
    EXPECT_TRUE(b);
    // b is true from the step before, so false proves that the call wrote it.
    EXPECT_EQ(Variant::I4(0).ToBool(b), S_OK);
    EXPECT_FALSE(b);
}

TEST(VariantTest, ByReferenceFollowsAndWritesThrough) {
    Variant target = Variant::I4(1);
    // The reference keeps the address of target, which must therefore outlive it.
    Variant ref = Variant::ByRef(&target);
    EXPECT_TRUE(ref.IsByRef());
    int32_t v = 0;
    EXPECT_EQ(ref.ToI4(v), S_OK);
    EXPECT_EQ(v, 1);
    // Deref yields the target itself, so the assignment replaces its kind as well as its value: an
    // integer becomes text.
    ref.Deref() = Variant::Str("changed");
    EXPECT_EQ(target, Variant::Str("changed"));
}

TEST(VariantTest, DatesRoundTripThroughCalendarParts) {
    // Day 0 is 30 December 1899 and the fraction is the time of day. For negative dates the
    // fraction still counts forward from midnight: -1.25 is day -1, 29 December, plus 0.25 of a
    // day, 06:00, and not 18:00 on the 28th.
    struct Case {
        int y, m, d, h, mi, s;
        double ole;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {2000, 1, 1, 12, 0, 0, 36526.5},
        {1899, 12, 29, 6, 0, 0, -1.25},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(OleDateFromParts(c.y, c.m, c.d, c.h, c.mi, c.s), c.ole);
        int y, m, d, h, mi, s;
        ASSERT_TRUE(OleDateToParts(c.ole, y, m, d, h, mi, s));
        EXPECT_EQ(std::tie(y, m, d, h, mi, s), std::tie(c.y, c.m, c.d, c.h, c.mi, c.s));
    }
}

TEST(VariantTest, GuidTextFormRoundTrips) {
    Guid g;
    ASSERT_TRUE(Guid::Parse("{575b6fe5-477b-4595-a478-9b141a98d86b}", g));
    // Parsing takes either letter case, with or without braces; output is upper case, with braces
    // and dashes from ToString and neither from ToHex.
    EXPECT_EQ(g.ToString(), "{575B6FE5-477B-4595-A478-9B141A98D86B}");
    EXPECT_EQ(g.ToHex(), "575B6FE5477B4595A4789B141A98D86B");
    Guid same;
    ASSERT_TRUE(Guid::Parse("575B6FE5-477B-4595-A478-9B141A98D86B", same));
    EXPECT_EQ(g, same);
    // In turn: empty text, a missing closing brace, no dashes, and a final G that is not a
    // hexadecimal digit.
    for (const char *bad : {"", "{575B6FE5-477B-4595-A478-9B141A98D86B", "575B6FE5477B4595A4789B141A98D86B",
                            "{575B6FE5-477B-4595-A478-9B141A98D86G}"})
        EXPECT_FALSE(Guid::Parse(bad, g)) << bad;
    EXPECT_NE(Guid::New(), Guid::New());
}

TEST(VariantTest, Utf16AndUtf8Conversions) {
    // Covers two-byte UTF-8 letters and a character beyond U+FFFF, which is a surrogate pair in
    // UTF-16 and four bytes in UTF-8.
    std::u16string text = u"Gr\u00fc\u00dfe \U0001F600";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    // An unpaired surrogate and a broken UTF-8 sequence become the replacement character.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    // A lead byte cut off by the end of the text yields one replacement character; the overlong
    // pair below yields one for each byte.
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD"); // overlong NUL
}

} // namespace
