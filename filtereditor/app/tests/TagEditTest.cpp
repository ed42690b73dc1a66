// The tag editor, scripted: a person edits a tag's text, its replace list and,
// after moving it to <Source>, its subfields (one of them in the nested subfield
// editor), presses OK, and the saved filter reloads with exactly those changes;
// OK without a change and Cancel change nothing; the option rows follow the
// parse method; deletions are confirmed row by row.
#include <gtest/gtest.h>

#include "../../tests/OstrelTestEnv.h"
#include "CapModel.h"
#include "CapParseOptions.h"
#include "OstrelDialogs.h"
#include "OstrelDump.h"
#include "OstrelStrings.h"
#include "TagEditSheet.h"

using namespace ostreltest;

namespace {

// The result of GetDlgItem is dereferenced unchecked, so id must name a combo box that the page
// has.
CComboBox &Combo(CDialog &page, UINT id) {
    return *static_cast<CComboBox *>(page.GetDlgItem(id));
}

// Selects by exact text through UserSelect, so the page reacts as to a person's choice. A missing
// text is a nonfatal failure: the test goes on with the old selection.
void Choose(CDialog &page, UINT id, const std::string &text) {
    CComboBox &combo = Combo(page, id);
    for (int i = 0; i < combo.GetCount(); ++i)
        if (combo.GetLBText(i) == text) {
            combo.UserSelect(i);
            return;
        }
    ADD_FAILURE() << "no item " << text;
}

// A control that does not exist counts as not shown, so EXPECT_FALSE(Shown(...)) also passes for
// an id the page lacks. Enabled treats a missing control the same way.
bool Shown(CDialog &page, UINT id) {
    CWnd *w = page.GetDlgItem(id);
    return w && w->IsWindowVisible();
}

bool Enabled(CDialog &page, UINT id) {
    CWnd *w = page.GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

class TagEdit : public OstrelTest {
protected:
    void SetUp() override {
        OstrelTest::SetUp();
        path = CopyShipped("VUZ.cap");
        doc = Open(path);
    }
    // Runs the editor on common tag `tag` with `driver` as the person.
    void Edit(int tag, const std::function<void(CTagEditPropSheet &)> &driver,
              std::intptr_t expected = IDOK) {
        // Only fTag is set; the other fields keep their defaults, which here address the common
        // tags. The index counts from 0, as in Common.
        CTagPosition pos;
        pos.fTag = tag;
        CTagEditPropSheet sheet(pos, doc.get(), 33);
        // Must be queued before DoModal, which does not return until the driver has closed the
        // sheet with a button. Capturing driver by reference is fine because DoModal ends within
        // this call.
        prompts->ExpectDialogClass("CTagEditPropSheet",
                                   [&](CDialog &d) { driver(static_cast<CTagEditPropSheet &>(d)); });
        EXPECT_EQ(sheet.DoModal(), expected);
    }
    // Returns a reference into the open document, so a test sees what the sheet stored without
    // fetching the tag again.
    CCapTagDefinition &Common(int tag) { return *doc->GetService()->fCommonTags[static_cast<size_t>(tag)]; }

    std::string path;
    std::unique_ptr<COstrelCapDoc> doc;
};

TEST_F(TagEdit, APersonEditsTextReplaceListAndSubfieldsAndTheFilterReloadsWithThem) {
    Edit(0, [&](CTagEditPropSheet &sheet) {
        CTagEditPropPage &tagPage = sheet.TagPage();
        // The edit boxes show a space as \xB7 and a carriage return as \xB6. What is typed here as
        // "UI\xB7\xB7-\xB7" is therefore stored as "UI  - ".
        EXPECT_EQ(tagPage.GetDlgItemText(kCtlTag), "ID\xB7\xB7-");
        tagPage.TypeInto(kCtlTag, "UI\xB7\xB7-\xB7");

        ASSERT_TRUE(sheet.SetActivePage(1));
        CReplacePropPage &replace = sheet.ReplacePage();
        EXPECT_FALSE(Enabled(replace, kCtlDeleteButton)) << "no items yet";
        ASSERT_TRUE(replace.ClickButton(kCtlNewButton));
        ASSERT_EQ(replace.Grid().GetRowCount(), 1u);
        // The caption depends on the row's Find To cell: this text while it is empty, "Do not
        // replace" once it holds "b".
        EXPECT_EQ(replace.GetDlgItemText(kCtlNotFoundFirst), "Replace \"Find From\" only");
        ASSERT_TRUE(replace.Grid().UserEditCell(1, 1, "a\xB6"));
        ASSERT_TRUE(replace.Grid().UserEditCell(1, 2, "b"));
        // Finishes the cell edit, so that the caption checked next is read after "b" has been
        // taken over.
        ASSERT_TRUE(replace.Grid().TransferCurrentCell());
        EXPECT_EQ(replace.GetDlgItemText(kCtlNotFoundFirst), "Do not replace") << "follows Find To";
        // Backward changes the caption of the second not-found choice and is stored as fForward 2,
        // which is checked after the reload.
        ASSERT_TRUE(replace.ClickButton(kCtlBackward));
        EXPECT_EQ(replace.GetDlgItemText(kCtlNotFoundSecond), "&Replace to beginning of field");
        ASSERT_TRUE(replace.ClickButton(kCtlNumber));
        replace.TypeInto(kCtlCount, "3");

        // To <Source>: confirmed; Source becomes the only method and its page appears.
        ASSERT_TRUE(sheet.SetActivePage(0));
        // The question comes up while the selection is being made, so its answer has to be queued
        // before Choose.
        prompts->ExpectMessageBox("to <Source>?", IDYES);
        Choose(tagPage, kCtlDestination, "<Source>");
        EXPECT_EQ(Combo(tagPage, kCtlParseMethod).GetCount(), 1);
        EXPECT_TRUE(sheet.HasSourcePage());
        EXPECT_TRUE(Shown(tagPage, kCtlSourceNote));
        EXPECT_FALSE(Shown(tagPage, kCtlCase));

        // Page 2 exists only since the destination became <Source>; before that the sheet had no
        // source page to activate.
        ASSERT_TRUE(sheet.SetActivePage(2));
        CSourcePropPage &source = sheet.SourcePage();
        ASSERT_TRUE(source.ClickButton(kCtlNewButton));
        ASSERT_TRUE(source.ClickButton(kCtlNewButton));
        // Column 1 is stored as the subfield's fTag and column 3 as its fEndsAfter, so row 1
        // becomes "(" up to ")".
        ASSERT_TRUE(source.Grid().UserEditCell(1, 1, "("));
        ASSERT_TRUE(source.Grid().UserEditCell(1, 3, ")"));
        ASSERT_TRUE(source.Grid().UserEditCell(2, 1, ":"));
        // The second subfield in its own editor: "<Source>" is not offered there.
        ASSERT_TRUE(source.Grid().SetCurrentCell(2, 1));
        // Queued while the outer sheet is still running its own driver. The subfield editor is the
        // same dialog class, and this expectation is used up by the Edit button click below, which
        // works on the current row 2.
        prompts->ExpectDialogClass("CTagEditPropSheet", [&](CDialog &d) {
            auto &sub = static_cast<CTagEditPropSheet &>(d);
            EXPECT_EQ(sub.GetWindowText(), "Edit Subfield");
            EXPECT_EQ(sub.TagPage().GetDlgItemText(kCtlTagLabel), "S&tart delimiter:");
            EXPECT_EQ(Combo(sub.TagPage(), kCtlDestination).FindStringExact(-1, "<Source>"), -1);
            sub.TagPage().TypeInto(kCtlEndsAfter, ";");
            sub.PressButton(PSBTN_OK);
        });
        ASSERT_TRUE(source.ClickButton(kCtlEditButton));
        // OK in the nested sheet writes back to the outer grid at once, but the filter gets it
        // only when the outer sheet is stored.
        EXPECT_EQ(source.Grid().GetValueRowCol(2, 3), ";");
        // After this one click the subfields are saved with fInOrder 0.
        ASSERT_TRUE(source.ClickButton(kCtlInOrder));
        sheet.PressButton(PSBTN_OK);
    });

    CCapTagDefinition &tag = Common(0);
    EXPECT_EQ(tag.fTag.View(), "UI  - ");
    // <Source> is no ordinary field number: it is stored as destination -1.
    EXPECT_EQ(tag.fDestination, -1);
    EXPECT_EQ(tag.fParseMethod, kParseSource);
    ASSERT_EQ(tag.fReplaceList.fItems.size(), 1u);
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(doc->DoFileSave());
    CCapService reloaded;
    ASSERT_EQ(reloaded.Load(path), 0);
    // Equal dumps show that saving and loading agree with the model in memory. The field checks
    // below are still needed, since a wrong value on both sides would give equal dumps.
    EXPECT_EQ(DumpFilterModel(reloaded), DumpFilterModel(*doc->GetService()));
    const CCapTagDefinition &saved = *reloaded.fCommonTags[0];
    const CCapReplace &item = saved.fReplaceList.fItems.at(0);
    EXPECT_EQ(item.fFindFrom.View(), "a\r");
    EXPECT_EQ(item.fFindTo.View(), "b");
    EXPECT_EQ(item.fForward, 2);
    EXPECT_EQ(item.fNumberToReplace, 3);
    // The cast gives null when the options belong to another parse method, so the assertion has to
    // come before the subfields are read.
    auto *parse = dynamic_cast<const CCapSourceParse *>(saved.fOptions.get());
    ASSERT_NE(parse, nullptr);
    ASSERT_EQ(parse->fSubfields.size(), 2u);
    EXPECT_EQ(parse->fSubfields[0]->fTag.View(), "(");
    EXPECT_EQ(parse->fSubfields[0]->fEndsAfter.View(), ")");
    EXPECT_EQ(parse->fSubfields[1]->fTag.View(), ":");
    EXPECT_EQ(parse->fSubfields[1]->fEndsAfter.View(), ";");
    EXPECT_EQ(parse->fInOrder, 0);
}

TEST_F(TagEdit, OkWithoutAChangeAndCancelLeaveTheFilterAlone) {
    // Taken before any sheet opens, so the later comparison covers both the OK and the Cancel
    // round.
    const std::string before = DumpFilterModel(*doc->GetService());
    Edit(0, [](CTagEditPropSheet &sheet) {
        EXPECT_FALSE(sheet.IsApplyEnabled()) << "loading is not a change";
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_FALSE(doc->IsModified());
    Edit(
        0,
        [](CTagEditPropSheet &sheet) {
            sheet.TagPage().TypeInto(kCtlTag, "XX");
            EXPECT_TRUE(sheet.IsApplyEnabled());
            sheet.PressButton(PSBTN_CANCEL);
        },
        IDCANCEL);
    EXPECT_EQ(DumpFilterModel(*doc->GetService()), before);
    EXPECT_FALSE(doc->IsModified());
    // Apply then Cancel keeps what Apply stored.
    Edit(
        0,
        [](CTagEditPropSheet &sheet) {
            // The sheet still returns IDCANCEL after Apply. Cancel drops only what was changed
            // since the last Apply, so "XX" stays in the tag.
            sheet.TagPage().TypeInto(kCtlTag, "XX");
            sheet.PressButton(PSBTN_APPLYNOW);
            sheet.PressButton(PSBTN_CANCEL);
        },
        IDCANCEL);
    EXPECT_EQ(Common(0).fTag.View(), "XX");
}

TEST_F(TagEdit, OptionRowsFollowTheParseMethodAndTheReprintChoice) {
    // RP (common tag 12) reads both reprint data; with "Request date only" the ID rows go grey.
    Edit(11, [&](CTagEditPropSheet &sheet) {
        CTagEditPropPage &page = sheet.TagPage();
        EXPECT_TRUE(Shown(page, kCtlReprint));
        EXPECT_EQ(Combo(page, kCtlReprint).GetCurSel(), 2);
        // The option controls have 15 consecutive ids starting at kCtlOptionLabel1; the offsets
        // used below count from there.
        for (UINT id = kCtlOptionLabel1; id < kCtlOptionLabel1 + 15; ++id)
            EXPECT_TRUE(Shown(page, id)) << id;
        Combo(page, kCtlReprint).UserSelect(1);
        EXPECT_FALSE(Enabled(page, 1103));
        EXPECT_TRUE(Enabled(page, 1112));
        // Source is not offered for an ordinary field.
        EXPECT_EQ(Combo(page, kCtlParseMethod).FindStringExact(-1, "Source"), -1);
        // The option rows are shared between parse methods: the first label gets a new text,
        // offset 3 stays in use, and offset 6 and the reprint choice are hidden.
        Choose(page, kCtlParseMethod, "Multi key");
        EXPECT_EQ(page.GetDlgItemText(kCtlOptionLabel1), "&Keys separated by:");
        EXPECT_TRUE(Shown(page, kCtlOptionLabel1 + 3));
        EXPECT_FALSE(Shown(page, kCtlOptionLabel1 + 6));
        EXPECT_FALSE(Shown(page, kCtlReprint));
        Choose(page, kCtlParseMethod, "Date");
        EXPECT_FALSE(Shown(page, kCtlCase));
        EXPECT_FALSE(Shown(page, kCtlOptionLabel1));
        sheet.PressButton(PSBTN_OK);
    });
    // Date has no options of its own, so OK leaves fOptions null and the earlier reprint options
    // are gone.
    EXPECT_EQ(Common(11).fParseMethod, kParseDate);
    EXPECT_EQ(Common(11).fOptions, nullptr);
}

TEST_F(TagEdit, ReplaceDeletionsAreConfirmedFromTheLastRowAndAnInvalidCountKeepsTheRow) {
    // Refers to the document's own list, so the checks after the dialog read what OK stored.
    CCapReplaceList &list = Common(0).fReplaceList;
    // The items get the Find From texts "1", "2" and "3", so each text tells which original row
    // survived.
    for (int i = 0; i < 3; ++i) {
        list.fItems.emplace_back();
        list.fItems.back().fFindFrom.Assign(std::string_view(std::to_string(i + 1)));
    }
    Edit(0, [&](CTagEditPropSheet &sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        CReplacePropPage &page = sheet.ReplacePage();
        ASSERT_EQ(page.Grid().GetRowCount(), 3u);
        // A count of 100 cannot be stored: the current row stays.
        ASSERT_TRUE(page.ClickButton(kCtlNumber));
        page.TypeInto(kCtlCount, "100");
        prompts->ExpectMessageBox("", IDOK);
        // Leaving a row first stores the count typed for it. With 100 that fails, the move is
        // refused and row 1 stays current; with 2 the same move succeeds and item 1 keeps the
        // count 2.
        EXPECT_FALSE(page.Grid().SetCurrentCell(2, 1));
        page.TypeInto(kCtlCount, "2");
        ASSERT_TRUE(page.Grid().SetCurrentCell(2, 1));

        // Rows 2 and 3 selected: row 3 is asked first with Yes to All offered, then No
        // keeps row 2 ... and the last question offers only Yes and No.
        page.Grid().SelectRange(CGXRange::RowRange(2, 3));
        // The two questions are answered in the order queued. Deleting from the bottom keeps the
        // remaining numbers valid: with row 3 gone, row 2 is still row 2.
        prompts->ExpectDialogClass("CConfirmDlg", [](CDialog &d) {
            EXPECT_EQ(d.GetDlgItemText(kCtlConfirmText), "Delete replace item 3.  Are you sure?");
            EXPECT_TRUE(d.GetDlgItem(kCtlYesToAll)->IsWindowEnabled());
            d.ClickButton(IDYES);
        });
        // This is the question for row 2. No further row follows it, so Yes to All and Cancel are
        // disabled.
        prompts->ExpectDialogClass("CConfirmDlg", [](CDialog &d) {
            EXPECT_FALSE(d.GetDlgItem(kCtlYesToAll)->IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowEnabled());
            d.ClickButton(IDNO);
        });
        ASSERT_TRUE(page.ClickButton(kCtlDeleteButton));
        EXPECT_EQ(page.Grid().GetRowCount(), 2u);
        sheet.PressButton(PSBTN_OK);
    });
    // Of three items only the third was confirmed, so "1" and "2" remain, the first with the count
    // 2 entered before the deletion.
    ASSERT_EQ(list.fItems.size(), 2u);
    EXPECT_EQ(list.fItems[0].fNumberToReplace, 2);
    EXPECT_EQ(list.fItems[1].fFindFrom.View(), "2");
}

} // namespace
