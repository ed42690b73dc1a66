// The rich edits' paste hooks: the length check against the edit's limit and selection,
// and the converter's filtering through a valid-character table.
#include "RTFValidChars.h"
#include "ShellPasteHooks.h"
#include "ShellTestEnv.h"
#include "database/model/TDBMString.h"
#include "ui_richedit.h"

namespace {

class PasteHooksTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect{0, 0, 100, 20}, nullptr, 1));
    }
    void TearDown() override {
        // The control's window goes before the base class takes down the environment it was
        // created in.
        edit.DestroyWindow();
        ShellTest::TearDown();
    }
    CRichEditCtrl edit;
};

TEST_F(PasteHooksTest, DefaultLimitMeansNoCheck) {
    // No LimitText call comes before this, so even 100,000 characters are let through.
    EXPECT_TRUE(PasteLengthCheckHook(std::string(100000, 'x'), edit));
}

TEST_F(PasteHooksTest, RoomCountsTheSelectionThatIsReplaced) {
    edit.LimitText(10);
    edit.SetWindowText("12345678");
    // The caret stands at the end with nothing selected: 10 - 8 leaves room for two characters, so
    // the third is one too many.
    edit.SetSel(8, 8);
    EXPECT_TRUE(PasteLengthCheckHook("ab", edit));
    EXPECT_FALSE(PasteLengthCheckHook("abc", edit));
    // With two of the eight characters selected, 10 - (8 - 2) leaves room for four.
    edit.SetSel(0, 2); // two characters go away
    EXPECT_TRUE(PasteLengthCheckHook("abcd", edit));
    EXPECT_FALSE(PasteLengthCheckHook("abcde", edit));
    // Styled text counts its visible characters only.
    EXPECT_TRUE(PasteLengthCheckHook("{\\rtf1\\ansi {\\b abcd}}", edit));
}

TEST_F(PasteHooksTest, ConverterDropsWhatTheTableCannotShow) {
    CRTFValidChars table;
    CSetOfChar letters;
    // The only set in the table holds small letters, the space and the newline, so digits have no
    // entry that can show them.
    letters.Empty();
    letters.AddRange('a', 'z');
    letters.AddChar(' ');
    letters.AddChar('\n');
    table.AddEntry(letters, 0, nullptr);
    std::string text = "abc 123 def";
    PasteTextConverterHook(text, &table);
    TDBMString plain;
    // The result is compared as plain text, so any styling in it does not count. Only the digits
    // go: the spaces on both sides of "123" stay, which gives two in a row.
    TDBMString(text.c_str()).GetPlainText(plain, 1, 0);
    EXPECT_EQ(plain.GetString(), "abc  def");
    std::string kept = "x1";
    // Without a table there is nothing to filter by, and the text stays as it is.
    PasteTextConverterHook(kept, nullptr);
    EXPECT_EQ(kept, "x1");
}

TEST_F(PasteHooksTest, StartUpInstallsTheHooks) {
    InstallPasteHooks();
    EXPECT_TRUE(GetPasteConverterHook() != nullptr);
    EXPECT_TRUE(GetPasteLengthCheckHook() != nullptr);
}

} // namespace
