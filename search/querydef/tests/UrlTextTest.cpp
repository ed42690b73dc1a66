// Template filling and percent-encoding of URL values: definitions never control a
// format string, and outside values cannot change the shape of a URL.

#include "UrlText.h"
#include "Query.h"

#include <gtest/gtest.h>

using kelvane::UrlPlace;

struct FillCase {
    const char *tmpl;
    std::vector<std::string> values;
    const char *expected;
};

void PrintTo(const FillCase &c, std::ostream *os) {
    *os << "template " << c.tmpl;
}

class FillTemplate : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTemplate, ReplacesPlaceholdersAsPlainText) {
    const FillCase &c = GetParam();
    EXPECT_EQ(kelvane::fill_template(c.tmpl, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillTemplate,
    ::testing::Values(
        FillCase{"&first=%s&last=%s", {"21", "40"}, "&first=21&last=40"},
        // Conversions other than %s stay literal: no value is read for them.
        FillCase{"q=%s&x=%d%n%p%20", {"a"}, "q=a&x=%d%n%p%20"},
        FillCase{"pct=100%%&q=%s", {"a"}, "pct=100%&q=a"}, FillCase{"%%s is %s", {"v"}, "%s is v"},
        // A value holding "%s" is inserted as it stands, never filled again.
        FillCase{"q=%s&r=%s", {"%s%s", "b"}, "q=%s%s&r=b"}, FillCase{"a=%s&b=%s&c=%s", {"1"}, "a=1&b=&c="},
        FillCase{"a=%s", {"1", "2", "3"}, "a=1"}, FillCase{"keep %s as is", {}, "keep %s as is"},
        FillCase{"six=%s%s%s%s%s%s", {"1", "2", "3", "4", "5", "6"}, "six=123456"},
        FillCase{"trailing %", {"x"}, "trailing %"}));

struct EncodeCase {
    std::string value;
    UrlPlace place;
    const char *expected;
};

void PrintTo(const EncodeCase &c, std::ostream *os) {
    *os << "value expected as " << c.expected;
}

class EncodeValue : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeValue, EncodesForItsPlace) {
    const EncodeCase &c = GetParam();
    EXPECT_EQ(kelvane::encode_url_value(c.value, c.place), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeValue,
    ::testing::Values(EncodeCase{"cancer", UrlPlace::Query, "cancer"},
                      EncodeCase{"heart attack", UrlPlace::Query, "heart%20attack"},
                      EncodeCase{"a&b=c#d?e+f;g", UrlPlace::Query, "a%26b%3Dc%23d%3Fe%2Bf%3Bg"},
                      EncodeCase{"\"x\" 100%", UrlPlace::Query, "%22x%22%20100%25"},
                      EncodeCase{"10.1000/182", UrlPlace::Query, "10.1000/182"},
                      EncodeCase{"10.1000/182", UrlPlace::Path, "10.1000%2F182"},
                      EncodeCase{"..", UrlPlace::Path, "%2E%2E"}, EncodeCase{"..", UrlPlace::Query, ".."},
                      EncodeCase{"123,456", UrlPlace::Query, "123,456"},
                      // Windows-1252 text goes out as UTF-8: e-acute and the euro sign.
                      EncodeCase{"caf\xE9 \x80", UrlPlace::Query, "caf%C3%A9%20%E2%82%AC"},
                      EncodeCase{std::string("a\r\nb\0c", 6), UrlPlace::Query, "a%0D%0Ab%00c"}));

TEST(EncodeLoose, KeepsDelimitersAndEscapesButNotSpacesOrFragments) {
    EXPECT_EQ(kelvane::encode_url_loose("cancer%20x[TI] AND \"a b\"&x=1#frag"),
              "cancer%20x[TI]%20AND%20%22a%20b%22&x=1%23frag");
    EXPECT_EQ(kelvane::encode_url_loose("M\xFCller"), "M%C3%BCller");
}

TEST(FillUrlTemplate, EncodesEachValueForWhereItsPlaceholderStands) {
    EXPECT_EQ(kelvane::fill_url_template("https://h/", "rec/%s?id=%s", {"a/b", "c/d&e"}),
              "rec/a%2Fb?id=c/d%26e");
    EXPECT_EQ(kelvane::fill_url_template("https://h/x?", "id=%s", {"1 2"}), "id=1%202");
    EXPECT_EQ(kelvane::fill_url_template("https://h/", "%s", {".."}), "%2E%2E");
}

TEST(UrlPlace, QueryStartsAtTheFirstQuestionMarkOrHash) {
    EXPECT_EQ(kelvane::url_place_after("https://h/a/b"), UrlPlace::Path);
    EXPECT_EQ(kelvane::url_place_after("https://h/a?b"), UrlPlace::Query);
    EXPECT_EQ(kelvane::url_place_after("https://h/a#b"), UrlPlace::Query);
}

// The definition's own escaper (kept for callers of the class; the URL builders
// use the place-aware encoders above).
class QueryTestAccess {
public:
    static std::string escape(const std::string &text) {
        CQuery q;
        std::string out = text;
        EXPECT_TRUE(q._escape_it(out));
        return out;
    }
};

TEST(EscapeIt, EveryNonAlphanumericByteBecomesLowerCaseHexWithoutLeadingZeros) {
    EXPECT_EQ(QueryTestAccess::escape("ab12"), "ab12");
    EXPECT_EQ(QueryTestAccess::escape("a b/c"), "a%20b%2fc");
    EXPECT_EQ(QueryTestAccess::escape(std::string("\x0A\x01", 2)), "%a%1");
    EXPECT_EQ(QueryTestAccess::escape("caf\xE9"), "caf%e9");
}
