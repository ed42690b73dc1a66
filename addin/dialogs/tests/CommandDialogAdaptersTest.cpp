// The commands' dialog interfaces as this library answers them: each command's own title,
// and each warning's button turned into the command's choice.
#include "CommandDialogAdapters.h"

#include "LibraryDialogs.h"
#include "ScriptedPromptsTest.h"

#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// The adapters are made anew for each test, after the base has set up the scripted prompts that
// answer their dialogs.
class CommandDialogAdaptersTest : public ScriptedPromptsTest {
protected:
    void SetUp() override {
        ScriptedPromptsTest::SetUp();
        dialogs = MakeCommandDialogs();
    }
    CommandDialogs dialogs;
};

// One dialog class serves four commands, and the command mode picks the title. Each round cancels,
// which must give false and leave the caller's variables alone.
TEST_F(CommandDialogAdaptersTest, TheLibraryChoiceIsTitledByTheCommandGiven) {
    struct Case {
        int commandMode;
        const char *caption;
    };
    for (const Case &c : {Case{0, "Import Traveling Library"}, Case{1, "Export Traveling Library"},
                          Case{2, "Export Word 2007 Citations"}, Case{3, "Export Word 2007 Master List"}}) {
        SCOPED_TRACE(c.commandMode);
        std::string caption;
        // The caption is copied while the dialog is open, because the check runs after it has
        // closed.
        prompts->ExpectDialog(CExportMdlDlg::kTemplateId, [&](CDialog &d) {
            caption = d.GetWindowText();
            d.ClickButton(IDCANCEL);
        });
        // Values that a choice would replace, so that any write on Cancel shows.
        int target = -1;
        std::u16string path = u"unchanged";
        EXPECT_FALSE(dialogs.exportLibrary->Run(c.commandMode, target, path));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(target, -1);
        EXPECT_EQ(path, u"unchanged");
    }
}

TEST_F(CommandDialogAdaptersTest, TheUnsavedWarningAnswersWithTheCommandsChoice) {
    struct Case {
        UINT button;
        UnsavedChoice choice;
    };
    // Each pair links a button's id to the answer the command receives; Cancel counts as an answer
    // of its own, distinct from Continue.
    for (const Case &c : {Case{CFieldCodesUnsavedDlg::kYes, UnsavedChoice::Save},
                          Case{CFieldCodesUnsavedDlg::kContinue, UnsavedChoice::Continue},
                          Case{IDCANCEL, UnsavedChoice::Cancel}}) {
        SCOPED_TRACE(c.button);
        prompts->ExpectDialog(CFieldCodesUnsavedDlg::kTemplateId, [&](CDialog &d) { d.ClickButton(c.button); });
        EXPECT_EQ(dialogs.removeFieldCodes->AskUnsaved(), c.choice);
    }
}

} // namespace
