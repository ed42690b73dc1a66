// The search-line parser: terms, connectors, wildcards, escapes and syntax errors; and
// the parameter tree's line handling.
#include <gtest/gtest.h>

#include "TRTEParameters.h"

namespace {

// One row of the table. The two lists hold the elements accepted before an error, so a failing row
// need not be empty: "{a}{b}" fails but leaves "a".
struct ParseCase {
    const char *text;
    bool wildcards;
    int error;                         // 0 when the text parses
    std::vector<int> connectors;       // of the elements found
    std::vector<std::string> displays; // display forms of the elements
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ElementsConnectorsAndErrors) {
    const ParseCase &c = GetParam();
    CRTEParseParameter p;
    EXPECT_EQ(p.Parse(c.text, c.wildcards), c.error == 0);
    EXPECT_EQ(p.GetError(), c.error);
    std::vector<int> connectors;
    std::vector<std::string> displays;
    for (const CRTESubParamInfo &e : p.Elements()) {
        connectors.push_back(e.connector);
        displays.push_back(e.term.Display());
    }
    EXPECT_EQ(connectors, c.connectors);
    EXPECT_EQ(displays, c.displays);
}

// The first element carries connector 2, as if joined by OR. Connectors are read in any case and
// by their first letters, so "ANDREWS" between braces acts as AND; outside braces "AND" is plain
// text. With wildcards on, "*" after leading blanks is text unless it ends the term: "  *x" shows
// it escaped, " *" does not. With wildcards off it is text throughout.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTable,
    ::testing::Values(
        ParseCase{"smith", true, 0, {2}, {"smith"}},
        ParseCase{"smith AND jones", true, 0, {2}, {"smith AND jones"}},
        ParseCase{"{smith} or {jones} not {brown}", true, 0, {2, 2, 3}, {"smith", "jones", "brown"}},
        ParseCase{"{smith} ANDREWS {jones}", true, 0, {2, 1}, {"smith", "jones"}},
        ParseCase{"{a} And {b}", false, 0, {2, 1}, {"a", "b"}}, ParseCase{"{}", true, 0, {2}, {""}},
        ParseCase{"{smith", true, 10017, {}, {}}, ParseCase{"smith}", true, 10017, {}, {}},
        ParseCase{"}x", true, 10017, {}, {}}, ParseCase{"{a}{b}", true, 10017, {2}, {"a"}},
        ParseCase{"{a} AND", true, 10017, {2}, {"a"}}, ParseCase{"\\{x\\}", true, 0, {2}, {"\\{x\\}"}},
        ParseCase{"*smith*", true, 0, {2}, {"*smith*"}}, ParseCase{"*smith*", false, 0, {2}, {"\\*smith\\*"}},
        ParseCase{"  *x", true, 0, {2}, {"  \\*x"}}, ParseCase{" *", true, 0, {2}, {" *"}},
        ParseCase{"a\\*b*", true, 0, {2}, {"a\\*b*"}}, ParseCase{"{jo\\}n*}", true, 0, {2}, {"jo\\}n*"}}));

TEST(Parser, TypedThornIsNeverAWildcard) {
    CRTEParseParameter p;
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFE escape.
    ASSERT_TRUE(p.Parse("\xFE"
                        "bing",
                        true));
    const TRTETerm &t = p.Elements()[0].term;
    EXPECT_FALSE(t.HasWildcard());
    EXPECT_EQ(t.text, "\xFE"
                      "bing");
    EXPECT_EQ(AnalyseWildcards(t).mode, TRTEWildcards::kExact);
}

TEST(Parser, ErrorSpanMarksTheFaultyPart) {
    CRTEParseParameter p;
    EXPECT_FALSE(p.Parse("{ab} OR {cd", true));
    // The span covers "cd", the content of the open brace: it starts at 9, just after the brace,
    // and ends at 11, one past the last character.
    EXPECT_EQ(p.GetErrorStart(), 9);
    EXPECT_EQ(p.GetErrorEnd(), 11);
}

TEST(Parser, FortyNineTermsParseFiftyDoNot) {
    // Builds a line of n terms: 2 gives "{t0} OR {t1}".
    auto line = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? " OR {t" : "{t") + std::to_string(i) + "}";
        return s;
    };
    CRTEParseParameter p;
    EXPECT_TRUE(p.Parse(line(49), true));
    EXPECT_EQ(p.Elements().size(), 49u);
    // One term too many fails the whole parse with an error code instead of cutting the line
    // short.
    EXPECT_FALSE(p.Parse(line(50), true));
    EXPECT_EQ(p.GetError(), 10047);
}

TEST(Parser, LineTextRebuildsConnectorsAndWildcards) {
    CRTEParseParameter p;
    ASSERT_TRUE(p.Parse("{smith}  and {jones*}", true));
    std::string text;
    p.GetLineText(text);
    // Connectors come back in capitals with single blanks around them, whatever was typed.
    EXPECT_EQ(text, "{smith} AND {jones*}");
    ASSERT_TRUE(p.Parse("x\\*y", true));
    p.GetLineText(text);
    // A line typed without braces is returned without them, and the escaped asterisk keeps its
    // backslash so that it would parse as text again.
    EXPECT_EQ(text, "x\\*y");
}

TEST(Parser, ElementIterationAndReplacement) {
    CRTEParseParameter p;
    ASSERT_TRUE(p.Parse("{a} NOT {b}", true));
    TRTETerm t;
    int c = 0;
    ASSERT_EQ(p.GetFirstElement(t), 0);
    EXPECT_EQ(t.text, "a");
    ASSERT_EQ(p.GetNextElement(c, t), 0);
    EXPECT_EQ(c, 3);
    // Replaces the element that GetNextElement returned last, here the second, and leaves the
    // iteration at its end.
    p.ReplaceCurrentElement(3, TRTETerm("bee"));
    EXPECT_EQ(p.GetNextElement(c, t), 10036);
    EXPECT_EQ(p.Elements()[1].term.text, "bee");
    CRTEParseParameter empty;
    // An empty list has a code of its own, different from that for running past the last element.
    EXPECT_EQ(empty.GetFirstElement(t), 10035);
}

struct WildCase {
    const char *text;
    TRTEWildcards::Mode mode;
    const char *search;
    int length;
};

TEST(Wildcards, FormsOfATerm) {
    // Each row gives the typed text, the form, the characters left to search and the compare
    // length. Only the prefix form shortens the comparison to its text, 5 for "smith*"; 255 is the
    // default, and 0 goes with the lone wildcard.
    const WildCase cases[] = {
        {"smith", TRTEWildcards::kExact, "smith", 255}, {"smith*", TRTEWildcards::kPrefix, "smith", 5},
        {"*son", TRTEWildcards::kEndsWith, "son", 255}, {"*mit*", TRTEWildcards::kContains, "mit", 255},
        {"*", TRTEWildcards::kAllTerms, "", 0},         {"sm*th", TRTEWildcards::kNothing, "smth", 255},
        {"*s*n", TRTEWildcards::kNothing, "sn", 255},
    };
    for (const WildCase &c : cases) {
        CRTEParseParameter p;
        ASSERT_TRUE(p.Parse(c.text, true)) << c.text;
        TRTEWildcards w = AnalyseWildcards(p.Elements()[0].term);
        EXPECT_EQ(w.mode, c.mode) << c.text;
        EXPECT_EQ(w.text, c.search) << c.text;
        EXPECT_EQ(w.compareLength, c.length) << c.text;
    }
}

TEST(ParameterTree, AddReplaceAndClearLines) {
    TRTERetrievalParamType tree;
    EXPECT_EQ(tree.AddParameter(0, 2, 1, 13, "x", 1), 10001);
    EXPECT_EQ(tree.AddParameter(0, 2, 2, 13, "x", 1), 0) << "code 13 is refused for groups only";
    ASSERT_EQ(tree.AddParameter(1, 1, 1, 1, "{smith} AND {jones}", 2), 0);
    ASSERT_EQ(tree.AddParameter(2, 2, 1, 5, "cancer", 4), 0);
    TRTEParameterNode *node = nullptr;
    ASSERT_EQ(tree.Lookup(2, node), 0);
    // A line with several terms becomes a list node, one with a single term a single node.
    EXPECT_EQ(node->type, TRTEParameterNode::kList);
    ASSERT_EQ(tree.Lookup(1, node), 0);
    EXPECT_EQ(node->type, TRTEParameterNode::kSingle);
    EXPECT_EQ(tree.Lookup(3, node), 10016);

    // Adding line 3 replaces nothing else: line 4 stays.
    ASSERT_EQ(tree.AddParameter(2, 1, 1, 2, "virus", 3), 0);
    EXPECT_EQ(tree.Count(), 4);
    ASSERT_EQ(tree.Lookup(4, node), 0);
    EXPECT_EQ(static_cast<TRTEPParamType *>(node)->term.text, "cancer");

    // Line numbers run from 1 to 15; both neighbours of that range are refused.
    EXPECT_EQ(tree.AddParameter(0, 2, 1, 2, "x", 16), 10016);
    EXPECT_EQ(tree.AddParameter(0, 2, 1, 2, "x", 0), 10016);
    tree.ClearAll();
    for (int l = 1; l <= 15; ++l)
        EXPECT_EQ(tree.Lookup(l, node), 10016);
}

TEST(ParameterTree, EvaluationFlags) {
    TRTERetrievalParamType tree;
    for (int l = 1; l <= 3; ++l)
        ASSERT_EQ(tree.AddParameter(l - 1, 2, 1, 2, "x", l), 0);
    tree.MarkEvaluated(1);
    tree.MarkEvaluated(2);
    EXPECT_EQ(tree.Find(1)->operationCreated, 1) << "line 1 needs no combining operation";
    EXPECT_EQ(tree.Find(2)->operationCreated, 0);
    EXPECT_EQ(tree.Find(2)->evaluated, 1);
    tree.ResetFlagsFrom(2);
    EXPECT_EQ(tree.Find(1)->evaluated, 1);
    EXPECT_EQ(tree.Find(2)->evaluated, 0);
}

} // namespace
