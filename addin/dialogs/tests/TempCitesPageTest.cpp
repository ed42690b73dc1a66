/*
 * Checks the settings page for temporary citations: its example texts, its refusal of unusable
 * delimiters, and the transfer of its fields to and from the parser. The text helpers are called
 * directly, while the page runs in a property sheet whose callback types, presses buttons and
 * reads controls. Whatever the callback sees is copied to locals and compared after the sheet has
 * closed.
 */
#include "TempCitesPage.h"

#include "PageInSheetFixture.h"
#include "TempCitationParser.h"
#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

TEST(TempCitesExamples, TheVariantOfTheFormatIsFilledIn) {
    // A tab separates the variants and the format is an index into them: format 1 picks "%s10%s",
    // whose marks take the values from left to right, giving "[10]". An index outside the variants
    // gives empty text.
    const std::string single = "%sSmith, 2000 10 /id%s\t%s10%s";
    const std::string note = "%s%s Special recognition given to...%s";
    struct Case {
        const std::string *templ;
        int format;
        std::vector<std::string> values;
        std::string shown;
    };
    const Case cases[] = {
        {&single, 0, {"[", "]"}, "[Smith, 2000 10 /id]"},
        {&single, 1, {"[", "]"}, "[10]"},
        {&single, -1, {"[", "]"}, ""},
        {&single, 2, {"[", "]"}, ""}, // no such variant
        {&note, 0, {"{", "#", "}"}, "{# Special recognition given to...}"},
        {&single, 1, {"%s", "]"}, "%s10]"}, // typed text is never read as a pattern
    };
    for (const Case &c : cases)
        EXPECT_EQ(TempCitationExample(*c.templ, c.format, c.values), c.shown) << c.shown;
}

TEST(TempCitesExamples, EmptyOrEqualDelimitersAreRefused) {
    // Empty text means the pair is accepted; any other text reports a problem.
    EXPECT_EQ(DelimiterProblem(u"{", u"}"), "");
    EXPECT_NE(DelimiterProblem(u"", u"}"), "");
    EXPECT_NE(DelimiterProblem(u"{", u""), "");
    EXPECT_NE(DelimiterProblem(u"#", u"#"), "");
}

class TempCitesPageTest : public PageInSheetTest<CTempCitesPage> {
protected:
    TempCitesPageTest() : PageInSheetTest("Preferences") {}
    void SetUp() override {
        PageInSheetTest::SetUp();
        // A valid starting state, so a refusal in a test comes from what that test types.
        page.m_citationFormat = 1;
        page.m_left = u"[";
        page.m_right = u"]";
        page.m_notePrefix = u"#";
    }
};

TEST_F(TempCitesPageTest, ExamplesFollowTheFields) {
    std::string single, multiple, note, afterFormat;
    bool applyBefore = true, applyAfter = false;
    Run([&](CPropertySheet &s, CTempCitesPage &p) {
        // Read before the first edit, because editing a field enables Apply.
        applyBefore = s.IsApplyEnabled();
        single = p.GetDlgItemText(CTempCitesPage::kSingleExampleId);
        multiple = p.GetDlgItemText(CTempCitesPage::kMultipleExampleId);
        note = p.GetDlgItemText(CTempCitesPage::kNoteExampleId);
        static_cast<CComboBox *>(p.GetDlgItem(CTempCitesPage::kFormatId))->UserSelect(0);
        // Only the left delimiter is typed, so the example must mix the new "{" with the old "]",
        // in the long variant that entry 0 selects.
        p.TypeInto(CTempCitesPage::kLeftId, "{");
        afterFormat = p.GetDlgItemText(CTempCitesPage::kSingleExampleId);
        applyAfter = s.IsApplyEnabled();
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(single, "[10]");
    EXPECT_EQ(multiple, "[10, 20]");
    EXPECT_EQ(note, "[# Special recognition given to...]");
    EXPECT_EQ(afterFormat, "{Smith, 2000 10 /id]");
    EXPECT_FALSE(applyBefore);
    EXPECT_TRUE(applyAfter);
    EXPECT_EQ(page.m_left, u"["); // cancelled: nothing taken
}

TEST_F(TempCitesPageTest, OkTakesTheFieldsAndTheParserKeepsTheRest) {
    ASSERT_EQ(Run([](CPropertySheet &s, CTempCitesPage &p) {
                  p.TypeInto(CTempCitesPage::kLeftId, "<<");
                  p.TypeInto(CTempCitesPage::kRightId, ">>");
                  s.PressButton(PSBTN_OK);
              }),
              IDOK);
    TempCitationParser parser;
    // These two marks are set before the save and must come out of it unchanged.
    parser.RecNumMark = u"#";
    parser.PrefixMark = u"\\";
    page.SaveToParser(parser);
    EXPECT_EQ(parser.LeftDelimiter, u"<<");
    EXPECT_EQ(parser.RightDelimiter, u">>");
    EXPECT_EQ(parser.CitationFormat, 1);
    EXPECT_EQ(parser.RecNumMark, u"#");
    EXPECT_EQ(parser.PrefixMark, u"\\");

    // A fresh page, so the values checked below can only have come through the parser.
    CTempCitesPage loaded;
    loaded.LoadFromParser(parser);
    EXPECT_EQ(loaded.m_right, u">>");
    EXPECT_EQ(loaded.m_notePrefix, u"#");
}

TEST_F(TempCitesPageTest, ABadDelimiterKeepsTheSheetOpen) {
    struct Case {
        const char *left, *right, *message;
    };
    const Case cases[] = {
        {"", "]", "both a left and a right"},
        {"[", "", "both a left and a right"},
        {"|", "|", "must differ"},
    };
    for (const Case &c : cases) {
        bool stayedOpen = false;
        const auto result = Run([&](CPropertySheet &s, CTempCitesPage &p) {
            p.TypeInto(CTempCitesPage::kLeftId, c.left);
            p.TypeInto(CTempCitesPage::kRightId, c.right);
            // Queued before OK is pressed, since the message appears during that press.
            prompts->ExpectMessageBox(c.message, IDOK);
            s.PressButton(PSBTN_OK);
            // Has to be read before Cancel, which ends the modal loop.
            stayedOpen = s.IsModalLoopRunning();
            s.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(result, IDCANCEL) << c.message;
        EXPECT_TRUE(stayedOpen) << c.message;
        // The refused text must not reach the page's members; the same page also serves the next
        // case, which relies on this.
        EXPECT_EQ(page.m_left, u"[") << c.message;
        EXPECT_TRUE(prompts->VerifyDone()) << c.message;
    }
}

} // namespace
