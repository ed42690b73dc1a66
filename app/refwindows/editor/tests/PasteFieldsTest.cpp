// Pasting chosen fields of the clipboard reference into an edited reference: the list
// of fields, the Ref ID never offered, empty clipboard fields emptying the target, and
// the choice remembered for the next paste.
#include "CRefPasteDlg.h"
#include "EditorSettings.h"
#include "RefWindowsTestEnv.h"
#include "ShellClipboard.h"
#include "ui_listctrls.h"
#include "ui_richedit.h"

namespace {

class PasteFieldsTest : public RefWindowsTest {
protected:
    // Puts a stored reference on the clipboard.
    void CopyToClipboard(uint16_t id, uint32_t record) {
        TDBMReference ref;
        TDBMRecNum r(record);
        ASSERT_EQ(Handle(id)->ReadWholeReference(r, ref), 0);
        CVLOleDataSource source(std::make_shared<COleDataSource>());
        // The reference block and its formatted text, as a copy puts them there.
        source.Source().CacheData(RefClipFormat(), refclip::EncodeReference(*Handle(id), ref));
        source.CacheText(RtfClipFormat(), "{\\rtf1 " + TextOf(ref, 3) + "}");
        ASSERT_TRUE(source.SetClipboard());
    }
    static CListBox &Fields(CDialog &d) {
        return *dynamic_cast<CListBox *>(d.GetDlgItem(CRefPasteDlg::kFieldListId));
    }
    // The entries chosen, by field number.
    static std::vector<int> Chosen(CDialog &d) { return static_cast<CRefPasteDlg &>(d).ChosenFields(); }
    static void Choose(CDialog &d, int field) {
        CListBox &list = Fields(d);
        for (int i = 0; i < list.GetCount(); ++i)
            if (static_cast<int>(list.GetItemData(i)) == field)
                list.UserSelect(i, true);
    }
};

TEST_F(PasteFieldsTest, ChosenFieldsReplaceTheTargetsAndAreRemembered) {
    const uint16_t id = OpenDatabase("Paste");
    const uint32_t from = Add(id, "FROM", "Pasted title", {"Smith,J."});
    const uint32_t to = Add(id, "TO", "Old title", {"Doe,A."});
    CopyToClipboard(id, from);
    TDBMReference target;
    TDBMRecNum r(to);
    ASSERT_EQ(Handle(id)->ReadWholeReference(r, target), 0);

    CRefPasteDlg dlg(&target, Handle(id), nullptr);
    prompts->ExpectDialog(CRefPasteDlg::kTemplateId, [](CDialog &d) {
        CListBox &list = Fields(d);
        bool refId = false, marked = false;
        for (int i = 0; i < list.GetCount(); ++i) {
            refId |= list.GetItemData(i) == 2;
            if (list.GetItemData(i) == 3)
                marked = list.GetText(i).back() == '*';
        }
        EXPECT_FALSE(refId) << "the Ref ID is never offered";
        EXPECT_TRUE(marked) << "a field holding data is marked";
        EXPECT_TRUE(Chosen(d).empty()); // no stored choice: nothing chosen
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        Choose(d, 3);
        Choose(d, 9); // empty on the clipboard: empties the target's notes
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        auto *preview = dynamic_cast<CRichEditCtrl *>(d.GetDlgItem(CRefPasteDlg::kPreviewId));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetWindowText(), "Pasted title"); // the clipboard reference, formatted
        d.OnOK();
    });
    target.SetField(9, std::make_unique<TDBMStrFieldType>(TDBMString("old notes")));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(TextOf(target, 3), "Pasted title");
    EXPECT_TRUE(target.IsFieldEmpty(9));
    EXPECT_EQ(TextOf(target, 2), "TO");
    EXPECT_EQ(TermsOf(target, 4), std::vector<std::string>{"Doe,A."}); // not chosen: kept
    const std::string choice = LoadPasteFieldChoice();
    ASSERT_EQ(choice.size(), 38u);
    EXPECT_EQ(choice, CRefPasteDlg::ChoiceText({3, 9}));
    EXPECT_EQ(std::count(choice.begin(), choice.end(), '1'), 2);

    // The next paste starts with the same fields chosen; Cancel changes nothing.
    CRefPasteDlg again(&target, Handle(id), nullptr);
    prompts->ExpectDialog(CRefPasteDlg::kTemplateId, [](CDialog &d) {
        std::vector<int> chosen = Chosen(d);
        std::sort(chosen.begin(), chosen.end());
        EXPECT_EQ(chosen, (std::vector<int>{3, 9}));
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(PasteFieldsTest, NothingOnTheClipboardClosesAtOnce) {
    const uint16_t id = OpenDatabase("Empty");
    TDBMReference target;
    CRefPasteDlg dlg(&target, Handle(id), nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(target.GetRefType(), TDBMReference().GetRefType());
}

} // namespace
