// The Copy Field and Move Field dialogs over native databases: the questions with Yes to
// All, the summary, and the refusals at opening.
#include "CFieldDialogs.h"
#include "CRefEditDoc.h"
#include "RefCommandDlgs.h"
#include "RefEditCodes.h"
#include "RefWindowsTestEnv.h"
#include "ui_listctrls.h"

using namespace refedit;

namespace {

// Runs the two field dialogs modally against a native test database, with every prompt scripted
// beforehand. Each test adds references, queues the dialogs and message boxes it expects, then
// calls DoModal, which plays the queued answers while it runs. The queue therefore has to be
// filled before DoModal, and the stored texts are read back only afterwards.
class FieldDialogsTest : public RefWindowsTest {
protected:
    static void ChooseAll(CDialog &d) {
        // Checking a button also clears the rest of its id range, so scope and overwrite mode need
        // one call each.
        d.CheckRadioButton(CFieldRunDlg::kHighlightedId, CFieldRunDlg::kAllId, CFieldRunDlg::kAllId);
        d.CheckRadioButton(CFieldRunDlg::kOverwriteId, CFieldRunDlg::kAppendId, CFieldRunDlg::kOverwriteId);
    }
};

TEST_F(FieldDialogsTest, CopyFieldAsksUntilYesToAll) {
    const uint16_t id = OpenDatabase("Copy");
    const uint32_t a = Add(id, "A", "t1"), b = Add(id, "B", "t2"), c = Add(id, "C", "t3");
    auto value = std::make_unique<TDBMStrFieldType>(TDBMString("a note"));
    CFieldAssignDlg dlg(9, std::move(value), *list, nullptr, nullptr, nullptr);
    prompts->ExpectDialog(CFieldAssignDlg::kTemplateId, [](CDialog &d) {
        ChooseAll(d);
        d.OnOK();
    });
    prompts->ExpectDialog(CConfirmDelRefDlg::kTemplateId, [](CDialog &d) { d.EndDialog(reflist::kNo); });
    // Yes to All answers for the second reference and the third, so no further question is queued:
    // three references less one No gives the 2 in the summary.
    prompts->ExpectDialog(CConfirmDelRefDlg::kTemplateId, [](CDialog &d) { d.EndDialog(kYesToAll); });
    prompts->ExpectMessageBox("2 out of 3 reference(s) modified", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    std::vector<std::string> notes{StoredText(id, a, 9), StoredText(id, b, 9), StoredText(id, c, 9)};
    // Counting the changed notes keeps the test independent of which reference the list offers
    // first.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "a note"), 2);
}

TEST_F(FieldDialogsTest, CopyRefusesTheRefIdAndEmptyData) {
    const uint16_t id = OpenDatabase("Refuse");
    Add(id, "A", "t1");
    CFieldAssignDlg ids(2, std::make_unique<TDBMRefLabelType>(), *list, nullptr, nullptr, nullptr);
    prompts->ExpectMessageBox("Cannot copy the Ref ID", IDOK);
    EXPECT_EQ(ids.DoModal(), IDCANCEL);
    // A value of blanks alone counts as empty. No dialog is queued here because the refusal comes
    // before any input.
    CFieldAssignDlg empty(9, std::make_unique<TDBMStrFieldType>(TDBMString("  ")), *list, nullptr, nullptr, nullptr);
    prompts->ExpectMessageBox("Must first select", IDOK);
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
}

TEST_F(FieldDialogsTest, MoveFieldOntoItselfIsRefusedThenMoves) {
    const uint16_t id = OpenDatabase("Move");
    const uint32_t a = Add(id, "A", "the title");
    CFieldMoveDlg dlg(3, *list, nullptr, nullptr);
    prompts->ExpectDialog(CFieldMoveDlg::kTemplateId, [](CDialog &d) {
        ChooseAll(d);
        auto *to = dynamic_cast<CComboBox *>(d.GetDlgItem(CFieldMoveDlg::kToId));
        auto *from = dynamic_cast<CComboBox *>(d.GetDlgItem(CFieldMoveDlg::kFromId));
        // A failed assertion leaves only this lambda; it keeps the null pointers from being used
        // below.
        ASSERT_TRUE(to && from);
        const std::string fromText = from->GetLBText(from->GetCurSel());
        to->SetCurSel(to->FindStringExact(-1, fromText));
        d.OnOK(); // onto itself: refused, the dialog stays
        // The loop has no break, so the last entry that differs from the source field stays
        // selected.
        for (int i = 0; i < to->GetCount(); ++i)
            if (to->GetItemData(i) != from->GetItemData(from->GetCurSel()))
                to->SetCurSel(i);
        d.OnOK();
    });
    prompts->ExpectMessageBox("onto itself", IDOK);
    prompts->ExpectDialog(CConfirmDelRefDlg::kTemplateId, [](CDialog &d) { d.EndDialog(reflist::kYes); });
    prompts->ExpectMessageBox("1 out of 1 reference(s) modified", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The move empties its source field; the destination text is not checked here.
    EXPECT_EQ(StoredText(id, a, 3), "");
}

} // namespace
