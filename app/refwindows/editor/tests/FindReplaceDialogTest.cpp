// The Find/Replace dialog over a native database: validation, the confirmation and the
// run over the chosen references in list order.
#include "CVLFindReplaceDialog.h"
#include "RefWindowsTestEnv.h"
#include "ui_controls.h"
#include "ui_listctrls.h"

namespace {

// Drives a find and replace run from the dialog's input to the stored titles. The queued handler
// fills in the dialog during DoModal, the message boxes are answered from the same queue, and the
// result is then read back through the list and the database handle.
class FindReplaceDialogTest : public RefWindowsTest {};

TEST_F(FindReplaceDialogTest, ReplacesInAllReferencesAfterConfirmation) {
    const uint16_t id = OpenDatabase("Fruit");
    Add(id, "F1", "banana bread");
    Add(id, "F2", "apple pie");
    Add(id, "F3", "banana split");
    CVLFindReplaceDialog dlg(*list, nullptr);
    dlg.SetFindText("banana");
    prompts->ExpectDialog(CVLFindReplaceDialog::kTemplateId, [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(CVLFindReplaceDialog::kFindId), "banana");
        d.SetDlgItemText(CVLFindReplaceDialog::kReplaceId, "banana");
        d.CheckRadioButton(CVLFindReplaceDialog::kHighlightedId, CVLFindReplaceDialog::kAllId,
                           CVLFindReplaceDialog::kAllId);
        // This refusal uses up the first queued message box; the second OK gets the confirmation.
        d.OnOK(); // the same text: refused, the dialog stays
        d.SetDlgItemText(CVLFindReplaceDialog::kReplaceId, "baanaanaa");
        d.OnOK();
    });
    prompts->ExpectMessageBox("must be different", IDOK);
    prompts->ExpectMessageBox("In the Field(s)", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Only F1 and F3 contain the word, so F2 is not counted.
    EXPECT_EQ(dlg.Counts().modified, 2);
    std::vector<std::string> titles;
    for (int pos = 0; pos < list->GetRecordCount(id); ++pos) {
        TDBMRecNum rec;
        WORD_ID member = 0;
        // The list position yields both the record and the database it belongs to, and the read
        // needs the two together.
        ASSERT_EQ(ListRecordAt(*list, id, pos, rec, member), 0);
        TDBMReference ref;
        ASSERT_EQ(Handle(member)->ReadWholeReference(rec, ref), 0);
        titles.push_back(TextOf(ref, 3));
    }
    // Sorting makes the comparison independent of the list's order.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"apple pie", "baanaanaa bread", "baanaanaa split"}));
}

TEST_F(FindReplaceDialogTest, NothingToSearchEndsTheDialog) {
    OpenDatabase("Empty");
    CVLFindReplaceDialog dlg(*list, nullptr);
    // With no references the message appears and DoModal returns without a dialog to answer.
    prompts->ExpectMessageBox("empty or read-only", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
