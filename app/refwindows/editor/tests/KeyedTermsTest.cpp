// Terms of keyed cells: splitting, the 256-term and 255-character limits, the state of
// each term in the key and the term formats kept in the settings.
#include "KeyedTerms.h"
#include "EditorTestEnv.h"

namespace {

TEST(KeyedTerms, SplitAndJoin) {
    EXPECT_EQ(SplitTerms("Smith,J.; ;Doe,A.; ", false), (std::vector<std::string>{"Smith,J.", "Doe,A."}));
    EXPECT_EQ(SplitTerms("J. Biol. Chem.; x", true), (std::vector<std::string>{"J. Biol. Chem.; x"}));
    EXPECT_EQ(JoinTerms({"a", "b"}, false), "a; b; "); // a keyword list ends with "; "
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "t" + std::to_string(i) + ";";
    EXPECT_EQ(SplitTerms(many, false).size(), 256u);
    EXPECT_EQ(SplitTerms(std::string(300, 'x'), true).front().size(), 255u);
}

struct CellTextCase {
    std::string text;
    bool single;
    std::vector<std::string> terms;
};

TEST(KeyedTerms, MarkedSeparatorsAloneDivideStyledCellTexts) {
    const CellTextCase cases[] = {
        // Marked separators keep a ";" (or, in the periodical, a blank) inside its term.
        {MarkedTermsText({"C; the language", "Pascal"}, false), false, {"C; the language", "Pascal"}},
        {MarkedTermsText({"J. Biol; Chem"}, true), true, {"J. Biol; Chem"}},
        {MarkedTermsText({"{braces} \\ and back"}, false), false, {"{braces} \\ and back"}},
        {MarkedTermsText({}, false), false, {}},
        // Plain text, and styled text without marks, divide at ";" as typed text does.
        {"a;b; c; ", false, {"a", "b", "c"}},
        {"{\\rtf1 x; {\\b y}; }", false, {"x", "y"}},
        {"{\\rtf1 \\protect Smith,J.; Doe,A.}", false, {"Smith,J.", "Doe,A."}}, // all protected: no marks
    };
    for (const CellTextCase &c : cases)
        EXPECT_EQ(TermsOfCellText(c.text, c.single), c.terms) << c.text;
    // A keyword list still ends with its separator.
    TDBMString marked(MarkedTermsText({"a", "b"}, false)), plain;
    EXPECT_EQ(marked.GetPlainText(plain, 1, 0).GetString(), "a; b; ");
}

struct EditedCase {
    std::string text;
    std::vector<std::string> before, terms;
};

// Another editor's whole text: the cell's former terms stay whole, typed ";" divide.
TEST(KeyedTerms, EditedTextsKeepFormerTermsWhole) {
    const EditedCase cases[] = {
        {MarkedTermsText({"A;B", "x"}, false), {"A;B", "x"}, {"A;B", "x"}},
        // The editor lent the separator's protection to the terms typed behind it.
        {"{\\rtf1 A;B\\protect ; C; D\\protect0}", {"A;B"}, {"A;B", "C", "D"}},
        // Terms typed between two stored ones.
        {"{\\rtf1 A;B\\protect ; \\protect0 New,X.; Jones,K.\\protect ; \\protect0}",
         {"A;B", "Jones,K."},
         {"A;B", "New,X.", "Jones,K."}},
        // Everything protected: the marks divide nothing.
        {"{\\rtf1 \\protect Smith,J.; Doe,A.}", {"Smith,J."}, {"Smith,J.", "Doe,A."}},
        {"A;B; C", {"A;B"}, {"A;B", "C"}},
        {"A;B; C", {}, {"A", "B", "C"}},
        {"A;B2; ", {"A;B"}, {"A", "B2"}}, // a former term changed: its ";" was typed
        {"x;y;z", {"y;z", "x;y;z;w"}, {"x", "y;z"}},
    };
    for (const EditedCase &c : cases)
        EXPECT_EQ(TermsOfEditedText(c.text, false, c.before), c.terms) << c.text;
    EXPECT_EQ(TermsOfEditedText("J. Biol; Chem ", true, {}), std::vector<std::string>{"J. Biol; Chem"});
}

TEST_F(EditorTest, TermsAreExistingNewOrInvalid) {
    Store(RefBuilder().Id("A").Title("T").Authors({"Smith,J."}).Keywords({"Cells"}));
    const auto authors = ClassifyTerms(*db, refedit::kFieldAuthors, "Smith,J.; Doe,A.; Nocomma; ");
    ASSERT_EQ(authors.size(), 3u);
    EXPECT_EQ(authors[0].state, TermState::Existing);
    EXPECT_EQ(authors[1].state, TermState::New);
    EXPECT_EQ(authors[2].state, TermState::Invalid); // a name without a comma is shown invalid
    const auto keywords = ClassifyTerms(*db, refedit::kFieldKeywords, "cells; Nocomma; ");
    ASSERT_EQ(keywords.size(), 2u);
    EXPECT_EQ(keywords[0].state, TermState::Existing);
    EXPECT_EQ(keywords[1].state, TermState::New); // no name check outside author fields
}

TEST(KeyedTerms, TermRunsEndOnlyAtProtectedSeparators) {
    struct Case {
        const char *text, *marks; // '1': a protected character
        std::vector<std::pair<long, long>> terms;
    };
    const Case cases[] = {
        {"", "", {}},
        {"; ", "11", {{0, 0}}},                               // one empty term
        {"a;b; c; ", "00011011", {{0, 3}, {5, 1}}},           // a typed ";" stays inside
        {"x y  tail", "010100000", {{0, 1}, {2, 1}, {4, 5}}}, // the unterminated tail counts
        {"J. Biol. Chem ", "00000000000001", {{0, 13}}},      // single-term separator
    };
    for (const Case &c : cases) {
        const std::string marks = c.marks;
        const std::vector<TermRun> runs = FindTermRuns(c.text, [&](size_t i) { return marks[i] == '1'; });
        std::vector<std::pair<long, long>> got;
        for (const TermRun &r : runs)
            got.emplace_back(r.start, r.length);
        EXPECT_EQ(got, c.terms) << c.text;
    }
    // Separators side by side enclose an empty term when their length is known.
    const auto twoSeparators = [](size_t i) { return i >= 1; };
    EXPECT_EQ(FindTermRuns("a; ; ", twoSeparators).size(), 1u);
    const std::vector<TermRun> split = FindTermRuns("a; ; ", twoSeparators, 2);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].start, 3);
    EXPECT_EQ(split[1].length, 0);
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "t;";
    EXPECT_EQ(FindTermRuns(many, [](size_t i) { return i % 2 == 1; }).size(), 256u);
    const std::vector<TermRun> runs =
        FindTermRuns("ab; cd; ", [](size_t i) { return i == 2 || i == 3 || i >= 6; });
    EXPECT_EQ(TermAt(runs, 0), 0);
    EXPECT_EQ(TermAt(runs, 3), 0); // inside a separator: the term before
    EXPECT_EQ(TermAt(runs, 4), 1);
    EXPECT_EQ(TermAt(runs, 8), 1); // behind the end: the last term
    EXPECT_EQ(TermAt({}, 0), -1);
}

TEST(KeyedTerms, FormatsFromSettings) {
    const TermFormat red = ParseTermFormat("1073741831,1,255", TermState::New);
    EXPECT_EQ(red.effects, 1u);
    EXPECT_EQ(red.colour, 255u);
    EXPECT_EQ(ParseTermFormat("", TermState::New).colour, 16711680u);
    EXPECT_EQ(ParseTermFormat("1,2", TermState::Invalid).colour, 255u);
    EXPECT_EQ(ParseTermFormat("1,2,3x", TermState::New).colour, 16711680u);
    EXPECT_EQ(FormatTermFormat(red), "1073741831,1,255");
}

} // namespace
