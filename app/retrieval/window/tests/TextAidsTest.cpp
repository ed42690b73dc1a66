// The parameter text aids and the search history, apart from the window: connectors
// inserted at the caret, the range a chosen value replaces, terms joined through the
// connector dialog, and the history's display text and walk.
#include "CRETRetrievalString.h"
#include "RetWinTestEnv.h"
#include "RetrieveDialogs.h"
#include "RetrieveTextAids.h"
#include "TRTEParameters.h"
#include "database/access/CDBHResultSet.h"

namespace {

TEST(TextAids, ConnectorInsertedAtTheCaret) {
    struct Case {
        std::string text;
        size_t caret;
        const char *connector;
        bool braces;
        std::string want;
        size_t wantCaret;
    };
    const std::vector<Case> cases = {
        {"smith", 5, "AND", true, "{smith} AND {}", 13},         // no braces yet
        {"{smith}", 3, "OR", true, "{smith} OR {}", 12},         // caret inside a term
        {"{smith", 6, "NOT", true, "{smith} NOT {}", 14},        // no closing brace: caret at the end
        {"{a} OR {b}", 9, "AND", true, "{a} OR {b} AND {}", 16}, // after the last term
        {"{a} OR {b}", 2, "AND", true, "{a} AND {} OR {b}", 9},  // after the first term
        {"smith jones", 5, "AND", false, "smith AND jones", 10}, // without braces: the blank is replaced
        {"smith", 5, "OR", false, "smith OR ", 9},
    };
    for (const Case &c : cases) {
        std::string t = c.text;
        size_t caret = c.caret;
        InsertConnectorText(t, caret, c.connector, c.braces);
        EXPECT_EQ(t, c.want) << c.text;
        EXPECT_EQ(caret, c.wantCaret) << c.text;
    }
}

TEST(TextAids, RangeAChosenValueReplaces) {
    struct Case {
        std::string text;
        size_t caret;
        bool multiple;
        size_t start, end;
    };
    const std::vector<Case> cases = {
        {"{Book}", 3, false, 1, 5},          // one value replaces the term inside the braces
        {"{Book}", 3, true, 0, 6},           // several replace the braced group
        {"{a} OR {Book}", 10, false, 8, 12}, // the group around the caret, not the first
        {"Book", 2, false, 0, 4},            // no braces: the whole text
        {"", 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        size_t start = c.caret, end = 0;
        FindBraceRange(c.text, start, c.multiple, end);
        EXPECT_EQ(start, c.start) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

// A term dropped or pasted goes in braced at the caret: never into a braced term or a word
// already there (a caret inside one moves behind it), a blank between it and its neighbours.
TEST(TextAids, DroppedOrPastedTermsGoInAtTheCaret) {
    struct Case {
        std::string text;
        size_t caret;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"", 0, "{growth}"},
        {"{old} OR {x}", 12, "{old} OR {x} {growth}"}, // at the end: the last term stays whole
        {"{old} OR {x}", 10, "{old} OR {x} {growth}"}, // inside the last term: behind its brace
        {"{old} OR {x}", 2, "{old} {growth} OR {x}"},  // inside the first term
        {"{old} OR {x}", 0, "{growth} {old} OR {x}"},  // before the first term
        {"{old} OR {x}", 5, "{old} {growth} OR {x}"},  // right behind a closing brace
        {"{old} OR {x}", 7, "{old} OR {growth} {x}"},  // inside the connector word
        {"{old} OR ", 9, "{old} OR {growth}"},
        {"{old} OR {x}", 40, "{old} OR {x} {growth}"}, // a caret past the end: the end
        {"{a\\}b} OR", 4, "{a\\}b} {growth} OR"},      // an escaped brace does not end the term
        {"{old", 2, "{old {growth}"},                  // an unclosed term: at the end
        {"smith", 2, "smith {growth}"},                // inside a word of a plain text
    };
    for (const Case &c : cases) {
        std::string t = c.text;
        const size_t caret = InsertTermText(t, c.caret, "{growth}");
        EXPECT_EQ(t, c.want) << c.text << " at " << c.caret;
        ASSERT_GE(caret, 8u) << c.text;
        EXPECT_EQ(t.substr(caret - 8, 8), "{growth}")
            << "the caret behind it: " << c.text << " at " << c.caret;
    }
}

TEST(TextAids, TermAroundTheCaret) {
    size_t a = 0, b = 0;
    TermRange("{smith} OR {jones}", 14, false, a, b);
    EXPECT_EQ(std::string("{smith} OR {jones}").substr(a, b - a), "jones");
    TermRange("1990-1995", 2, true, a, b);
    EXPECT_EQ(std::string("1990-1995").substr(a, b - a), "1990");
    TermRange("", 0, false, a, b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
}

TEST(History, DisplayTextAndRecordsKeepEveryCharacter) {
    CRETRetrievalString one;
    one.AppendLine("OR", "Authors", "smith");
    EXPECT_EQ(one.GetDisplayText(), "Authors = smith");
    CRETRetrievalString two = one;
    two.AppendLine("AND", "Keywords", "liver");
    EXPECT_EQ(two.GetDisplayText(), "(Authors = smith) AND (Keywords = liver) ");
    // A separator-like text in a parameter stays one parameter.
    CRETRetrievalString odd;
    odd.AppendLine("OR", "Titles", "a//s//b");
    ASSERT_EQ(odd.Lines().size(), 1u);
    EXPECT_EQ(odd.Lines()[0].parameter, "a//s//b");
}

TEST(History, WalkBackStopsAtTheOldestAndTheEleventhDropsTheOldest) {
    CRETLastRetList list;
    for (const char *t : {"a", "b", "c"}) {
        CRETRetrievalString s;
        s.AppendLine("OR", "Titles", t);
        list.Add(s);
    }
    std::vector<int> walk;
    for (int i = 0; i < 5; ++i)
        walk.push_back(list.NextIndex());
    EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 2, 2}));
    for (int i = 0; i < 8; ++i) {
        CRETRetrievalString s;
        s.AppendLine("OR", "Titles", "n" + std::to_string(i));
        list.Add(s);
    }
    EXPECT_EQ(list.GetCount(), 10);
    CRETRetrievalString oldest;
    ASSERT_TRUE(list.GetEntry(99, oldest));
    EXPECT_EQ(oldest.Lines()[0].parameter, "b"); // "a" was dropped
    EXPECT_EQ(list.NextIndex(), 0) << "a new search restarts the walk";
}

class JoinTermsTest : public RetWinTest {
protected:
    void Choose(UINT button, UINT end = IDOK) {
        prompts->ExpectDialog(CRETSubParamConnDlg::kTemplateId, [button, end](CDialog &d) {
            d.CheckRadioButton(CRETSubParamConnDlg::kAnd, CRETSubParamConnDlg::kNot, button);
            d.ClickButton(end);
        });
    }
};

TEST_F(JoinTermsTest, TermsAreJoinedInTheirTypedForm) {
    CRETSubParamConnDlg dlg;
    std::string text;
    Choose(CRETSubParamConnDlg::kAnd);
    EXPECT_EQ(dlg.JoinTerms({"liver", "kid{ney}*"}, text), 1);
    EXPECT_EQ(text, "{liver} AND {kid\\{ney\\}\\*}");
    CRETSubParamConnDlg one;
    std::string single;
    Choose(CRETSubParamConnDlg::kOr);
    one.JoinTerms({"liver"}, single);
    EXPECT_EQ(single, "{liver}");
    // The escaped form parses back to the same literal terms.
    CRTEParseParameter parser;
    ASSERT_TRUE(parser.Parse(text, true));
    ASSERT_EQ(parser.Elements().size(), 2u);
    EXPECT_EQ(parser.Elements()[1].term.text, "kid{ney}*");
    EXPECT_FALSE(parser.Elements()[1].term.HasWildcard());
}

TEST_F(JoinTermsTest, AtMostFortyNineTermsAndCancelLeavesTheText) {
    std::vector<std::string> terms;
    for (int i = 0; i < 50; ++i)
        terms.push_back("t" + std::to_string(i));
    CRETSubParamConnDlg dlg;
    std::string text;
    Choose(CRETSubParamConnDlg::kOr);
    prompts->ExpectMessageBox("Only the first 49 items", IDOK);
    EXPECT_EQ(dlg.JoinTerms(terms, text), 1);
    EXPECT_EQ(text.rfind("{t48}"), text.size() - 5);
    EXPECT_EQ(text.find("t49"), std::string::npos);
    CRETSubParamConnDlg cancelled;
    std::string keep = "x";
    Choose(CRETSubParamConnDlg::kAnd, IDCANCEL);
    EXPECT_EQ(cancelled.JoinTerms({"a", "b"}, keep), 2);
    EXPECT_EQ(keep, "x");
}

TEST_F(JoinTermsTest, CancelDialogAsksAndSetsTheFlag) {
    CDBHRetrieval results("Retrieved");
    {
        CRETCancelDlg dlg(&results);
        ASSERT_TRUE(dlg.CreateOver(nullptr));
        prompts->ExpectMessageBox("cancel this process", IDNO);
        dlg.ClickButton(IDCANCEL);
        EXPECT_EQ(results.IsCancelled(), 0);
        prompts->ExpectMessageBox("cancel this process", IDYES);
        dlg.ClickButton(IDCANCEL);
        EXPECT_EQ(results.IsCancelled(), 1);
        EXPECT_TRUE(dlg.IsWindow()) << "the dialog stays until the search stops";
    }
    EXPECT_EQ(results.IsCancelled(), 0) << "destroying the dialog clears the flag";
}

} // namespace
