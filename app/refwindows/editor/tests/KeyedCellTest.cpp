// The keyed-field cell: terms divided by protected separators, the term keys, deleting
// whole terms, term lists from the browser and the clipboard, and the term states.
#include "CSimpKeyEditCtrl.h"
#include "EditorTestEnv.h"
#include "ShellClipboard.h"
#include "ui_input.h"

using namespace refedit;

namespace {

class KeyedCellTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Store(RefBuilder().Id("A").Title("T").Authors({"Smith,J."}).Keywords({"Cells"}));
        grid.SetRowCount(1);
        grid.SetColCount(1);
        auto owned = std::make_unique<CSimpKeyEditCtrl>(&grid, 30001);
        cell = owned.get();
        grid.RegisterControl(30001, std::move(owned));
        ASSERT_TRUE(cell->Edit().Create(WS_CHILD | WS_VISIBLE, CRect{0, 0, 300, 20}, nullptr, 30001));
    }
    void TearDown() override {
        cell->Edit().DestroyWindow();
        EditorTest::TearDown();
    }
    // Binds the cell and loads a value into it.
    void Load(int field, const std::string &value, int maxTerms = CSimpKeyEditCtrl::kMaxListTerms) {
        cell->BindKey(db.get(), field, field == kFieldAuthors, maxTerms);
        grid.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetControl(30001).SetValue(value));
        ASSERT_TRUE(grid.SetCurrentCell(1, 1));
        ASSERT_TRUE(grid.StartEditing());
    }
    void Type(const std::string &text) { UiInput::TypeText(text, &cell->Edit()); }
    void Key(UINT vk, UINT mods = 0) {
        UiContext::Get().SetModifiers(mods);
        UiInput::PressKey(vk, mods, &cell->Edit());
        UiContext::Get().SetModifiers(0);
    }
    // The cell's value as text (its separators are marked in the styled value).
    std::string Value() {
        std::string v;
        cell->GetValue(v);
        return Plain(TDBMString(v));
    }
    using Terms = std::vector<std::string>;

    CGXGridCore grid;
    CSimpKeyEditCtrl *cell = nullptr;
};

TEST_F(KeyedCellTest, TypedTermsAreDividedByTheirSeparatorsAndClassified) {
    Load(kFieldAuthors, "");
    EXPECT_EQ(cell->TermTexts(), Terms{""}); // an empty cell holds one empty term
    Type("Smith,J.;Doe,A.;Nocomma");
    EXPECT_EQ(cell->TermTexts(), (Terms{"Smith,J.", "Doe,A.", "Nocomma"}));
    EXPECT_EQ(Value(), "Smith,J.; Doe,A.; Nocomma; ");
    cell->Edit().SetSel(0, 0); // the states of the terms outside the selection show
    cell->ClassifyTerms();
    EXPECT_EQ(cell->StateOf(0), TermState::Existing);
    EXPECT_EQ(cell->StateOf(1), TermState::New);
    EXPECT_EQ(cell->StateOf(2), TermState::Invalid);
    const std::vector<TermRun> runs = cell->Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(cell->Edit().Model().CharAt(runs[1].start).crTextColor, 16711680u); // new: blue
    EXPECT_EQ(cell->Edit().Model().CharAt(runs[2].start).crTextColor, 255u);      // invalid: red
    EXPECT_TRUE(cell->Edit().Model().CharAt(runs[0].start + runs[0].length).dwEffects & CFE_PROTECTED);
}

TEST_F(KeyedCellTest, SeparatorsNotTextDivideTerms) {
    Load(kFieldKeywords, "cells; blood; ");
    // A pasted ";" stays inside its term: only the protected separators divide.
    cell->Edit().SetSel(cell->Edit().GetTextLength(), cell->Edit().GetTextLength());
    ASSERT_TRUE(cell->PasteText("a;b"));
    EXPECT_EQ(cell->TermTexts(), (Terms{"cells", "blood", "a;b", ""}));
    // Backspace at the start of a term and Delete at its end never take its separator.
    const std::vector<TermRun> runs = cell->Runs();
    cell->Edit().SetSel(runs[1].start, runs[1].start);
    Key(VK_BACK);
    cell->Edit().SetSel(runs[1].start + runs[1].length, runs[1].start + runs[1].length);
    Key(VK_DELETE);
    EXPECT_EQ(cell->TermTexts(), (Terms{"cells", "blood", "a;b", ""}));
}

TEST_F(KeyedCellTest, TheSingleTermFieldTakesNoSecondTerm) {
    Load(kFieldPeriodical, "", 1);
    EXPECT_EQ(cell->Separator(), " ");
    Type("J. Biol; Chem");
    EXPECT_EQ(cell->TermTexts(), Terms{"J. Biol; Chem"});
    EXPECT_FALSE(cell->InsertTerm());
    EXPECT_EQ(Value(), "J. Biol; Chem ");
}

TEST_F(KeyedCellTest, DeletingSeveralTermsRemovesThemWhole) {
    Load(kFieldKeywords, "a; b; c; ");
    const std::vector<TermRun> runs = cell->Runs();
    cell->Edit().SetSel(runs[0].start, runs[1].start + runs[1].length);
    Key(VK_DELETE);
    EXPECT_EQ(cell->TermTexts(), Terms{"c"});
    LONG start = 0, end = 0;
    cell->Edit().GetSel(start, end);
    EXPECT_EQ(start, 0);
    cell->Edit().SetSel(0, -1);
    Key(VK_BACK);
    EXPECT_EQ(cell->TermTexts(), Terms{""}); // everything: one empty term remains
}

TEST_F(KeyedCellTest, TermListsFillTheCurrentTermAndOpenNewOnes) {
    Load(kFieldAuthors, "Smith,J.; ");
    // Behind the last separator a new empty term opens for the caret.
    cell->Edit().SetSel(cell->Edit().GetTextLength(), cell->Edit().GetTextLength());
    EXPECT_EQ(cell->TermTexts(), (Terms{"Smith,J.", ""}));
    // As the popup browser hands its chosen terms (styled texts).
    cell->Ext().SetRecordText({"{\\rtf1 Doe,A.}", "Roe,B."});
    EXPECT_EQ(cell->TermTexts(), (Terms{"Smith,J.", "Doe,A.", "Roe,B.", ""}));
    EXPECT_FALSE(cell->CanPasteText(std::string(300, 'x')));
    EXPECT_FALSE(cell->CanPasteText(""));
    EXPECT_FALSE(cell->PasteText(std::string(300, 'x')));
}

TEST_F(KeyedCellTest, KeysMoveBetweenTerms) {
    Load(kFieldKeywords, "a; b; ");
    cell->Edit().SetSel(0, 0);
    Key(VK_RETURN);
    EXPECT_EQ(cell->CurrentTerm(), 1);
    Key(VK_RETURN, UI_MOD_SHIFT);
    EXPECT_EQ(cell->CurrentTerm(), 0);
    Key(VK_RIGHT, UI_MOD_CONTROL);
    Key(VK_RIGHT, UI_MOD_CONTROL); // on from the last term: a new one opens
    EXPECT_EQ(cell->TermTexts(), (Terms{"a", "b", ""}));
    EXPECT_EQ(cell->CurrentTerm(), 2);
    cell->Edit().SetSel(0, 0);
    Key(VK_LEFT, UI_MOD_CONTROL); // before the first: nothing
    EXPECT_EQ(cell->CurrentTerm(), 0);
    cell->InsertFirstTerm();
    EXPECT_EQ(cell->TermTexts(), (Terms{"", "a", "b", ""}));
}

TEST_F(KeyedCellTest, WholeTermsTravelAsTermRecords) {
    Load(kFieldKeywords, "a; b; c; ");
    const std::vector<TermRun> runs = cell->Runs();
    cell->Edit().SetSel(runs[0].start, runs[1].start + runs[1].length);
    Key('C', UI_MOD_CONTROL);
    ASSERT_TRUE(UiContext::Get().Clipboard().IsFormatAvailable(IndexClipFormat()));
    cell->SetValue("x; "); // as another keyword cell would hold it
    cell->Edit().SetSel(cell->Edit().GetTextLength(), cell->Edit().GetTextLength());
    Key('V', UI_MOD_CONTROL);
    EXPECT_EQ(cell->TermTexts(), (Terms{"x", "a", "b", ""})); // each followed by a new empty term
    // Plain text of more than 255 characters is refused; a short text is one term.
    for (const std::string &text : {std::string(300, 'y'), std::string("one; term")}) {
        CVLOleDataSource source(std::make_shared<COleDataSource>());
        source.CacheText(CF_TEXT, text);
        ASSERT_TRUE(source.SetClipboard());
        Key('V', UI_MOD_CONTROL);
    }
    EXPECT_EQ(cell->TermTexts(), (Terms{"x", "a", "b", "one; term", ""}));
    // Cutting a whole term takes its text; the emptied term stays for the caret.
    const std::vector<TermRun> after = cell->Runs();
    cell->Edit().SetSel(after[0].start, after[0].start + after[0].length);
    Key('X', UI_MOD_CONTROL);
    EXPECT_EQ(cell->TermTexts(), (Terms{"", "a", "b", "one; term", ""}));
    EXPECT_EQ(Value(), "a; b; one; term; ");
}

} // namespace
