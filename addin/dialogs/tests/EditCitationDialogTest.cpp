/*
 * Tests the dialog that edits a document's citations as a list of rows in groups, and the small
 * dialog for a note's text. Each test builds the dialog on a copy of the items, queues a script
 * that acts on the open dialog, runs it, and then compares the dialog's items with what was
 * expected. Edits live in the boxes until the selection moves or OK is clicked, so many scripts
 * change the row before closing. Groups limit what a row can do: where it can move, whether
 * references can be inserted and whether it shows the context.
 */
#include "EditCitationDialog.h"
#include "EditNoteDialog.h"

#include "AddinPrefs.h"
#include "FakeSearchServer.h"
#include "ScriptedPromptsTest.h"
#include "UnformattedCitations.h"

#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// A reference with an author and a fixed year. The default context is shared by the rows of a
// group, as the dialog expects of citations standing in one place.
EditCitationItem Cite(const char16_t *author, int group, const char16_t *context = u"before (...) after") {
    EditCitationItem item;
    item.citation.Author = author;
    item.citation.Year = u"2001";
    item.context = context;
    item.group = group;
    return item;
}
// A note carries only its text, with no author or year.
EditCitationItem Note(const char16_t *text, int group) {
    EditCitationItem item;
    item.citation.Note = text;
    item.context = u"a note (...)";
    item.group = group;
    return item;
}

// Covers the group shapes that matter: one with several rows, a note on its own, and a single
// reference after another group.
class EditCitationDialogTest : public ScriptedPromptsTest {
protected:
    void SetUp() override {
        ScriptedPromptsTest::SetUp();
        SetCurrentServerFactory(&fakes::NewSearchServer);
        // Group 0: three citations; group 1: a note; group 2: one citation.
        items = {Cite(u"Avis", 0), Cite(u"Brant", 0), Cite(u"Coot", 0), Note(u"see above", 1),
                 Cite(u"Dunlin", 2, u"later (...)")};
    }
    // Removes the fake server before the base fixture is taken down, so no later test gets it by
    // accident.
    void TearDown() override {
        SetCurrentServerFactory(nullptr);
        ScriptedPromptsTest::TearDown();
    }
    // The cast is unchecked, so d must be the edit citation dialog.
    static CListBox &List(CDialog &d) {
        return *static_cast<CListBox *>(d.GetDlgItem(CEditCitationDlg::kListId));
    }
    // Gives one readable text for each row, so a test can compare the order of a mixed list at a
    // glance.
    static std::vector<std::u16string> Authors(const std::vector<EditCitationItem> &items) {
        std::vector<std::u16string> out;
        for (const EditCitationItem &item : items)
            out.push_back(item.IsNote() ? item.citation.Note : item.citation.Author);
        return out;
    }
    // Which of Move Up, Move Down, Insert, Remove are enabled, as "UDIR" with '-' for off.
    static std::string Buttons(CDialog &d) {
        std::string out;
        const std::pair<UINT, char> buttons[] = {{CEditCitationDlg::kMoveUpId, 'U'},
                                                 {CEditCitationDlg::kMoveDownId, 'D'},
                                                 {CEditCitationDlg::kInsertId, 'I'},
                                                 {CEditCitationDlg::kRemoveId, 'R'}};
        for (auto [id, letter] : buttons)
            out += d.GetDlgItem(id)->IsWindowEnabled() ? letter : '-';
        return out;
    }

    std::vector<EditCitationItem> items;
};

TEST_F(EditCitationDialogTest, ButtonsFollowTheSelectedRowAndItsGroup) {
    const std::pair<int, std::string> cases[] = {
        {0, "-DIR"},              // first row of its group: no Move Up
        {1, "UDIR"}, {2, "U-IR"}, // last of its group, although a row follows
        {3, "---R"},              // a note takes no more references
        {4, "--IR"},              // alone in its group, after another group
    };
    CEditCitationDlg dlg(items, 0);
    prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
        // All rows are tried in one open dialog, so the buttons must also be switched back on when
        // the selection leaves a row that disabled them.
        for (const auto &[row, expected] : cases) {
            List(d).UserSelect(row);
            EXPECT_EQ(Buttons(d), expected) << "row " << row;
        }
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(EditCitationDialogTest, RowsMoveWithinTheirGroupOnly) {
    CEditCitationDlg dlg(items, 0);
    prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
        // A double click is two clicks and a double click: the row moves twice.
        d.SendMessage(WM_COMMAND, WPARAM(CEditCitationDlg::kMoveDownId | (BN_CLICKED << 16)), 0);
        // Sent as a raw message because the notification code itself is under test: the button
        // must treat a double click like another click, or fast clicking would lose moves.
        d.SendMessage(WM_COMMAND, WPARAM(CEditCitationDlg::kMoveDownId | (BN_DOUBLECLICKED << 16)), 0);
        // The selection moves along with the row, from 0 to 2, so the next click acts on the same
        // citation.
        EXPECT_EQ(List(d).GetCurSel(), 2);
        EXPECT_EQ(static_cast<CEditCitationDlg &>(d).ShownItem(), 2);
        // The button is disabled on the last row of the group, so the click is not carried out.
        EXPECT_FALSE(d.ClickButton(CEditCitationDlg::kMoveDownId)); // the note's group is another
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Avis went from the first to the third place of its group, and the rows of the other groups
    // did not move.
    EXPECT_EQ(Authors(dlg.Items()),
              (std::vector<std::u16string>{u"Brant", u"Coot", u"Avis", u"see above", u"Dunlin"}));
    // The row that now opens the group shows the context.
    EXPECT_TRUE(IsGroupHead(dlg.Items(), 0));
    // Avis opened the group before the move and must not go on showing the context.
    EXPECT_FALSE(IsGroupHead(dlg.Items(), 2));
}

TEST_F(EditCitationDialogTest, EditsOfTheShownItemAreKeptWhenTheSelectionMoves) {
    // The two products store a semicolon in a prefix differently: one as it is, the other with a
    // backtick before it. The person sees and types the plain form in both cases.
    for (int product : {kSiblingDesktop, kThisProduct}) {
        SCOPED_TRACE(product);
        ScopedActiveApplication active(product);
        items[1].citation.Prefix = product == kThisProduct ? u"see; also" : u"see`; also";
        CEditCitationDlg dlg(items, 1);
        std::string shown, status;
        prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
            shown = d.GetDlgItemText(CEditCite_Citation::kPrefixId);
            status = static_cast<CEditCitationDlg &>(d).StatusBar().GetPaneText(0);
            // A semicolon is typed so that the way back is tested too, from the plain text in the
            // box to the product's stored form.
            d.TypeInto(CEditCite_Citation::kPrefixId, "cf.; e.g.");
            d.TypeInto(CEditCite_Citation::kPagesId, "12-14");
            d.ClickButton(CEditCite_Citation::kExcludeYearId);
            // Leaving the row is what stores the boxes in item 1; OK then closes with another row
            // shown.
            List(d).UserSelect(4);
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown, "see; also"); // without the escape
        EXPECT_EQ(status,
                  product == kThisProduct ? "Database: Traveling Library" : "Library: Traveling Library");
        // The edits must land in the item that was shown, not in the one selected last.
        const penroost::WT::Citation &c = dlg.Items()[1].citation;
        EXPECT_EQ(c.Prefix, product == kThisProduct ? u"cf.; e.g." : u"cf.`; e.g.");
        EXPECT_EQ(c.Pages, u"12-14");
        EXPECT_EQ(c.ExcludeYear, 1);
        // Left at 0, which shows that the box for the year does not set the one for the author.
        EXPECT_EQ(c.ExcludeAuth, 0);
    }
}

// Texts with characters the window layer cannot show (Polish, Greek, Japanese): a box the
// person leaves as it was gives its text back whole, when another box of the item, another
// item or nothing at all was edited; a box typed into takes what was typed.
TEST_F(EditCitationDialogTest, TextsBeyondTheLayersCodePageComeBackWholeUnlessEdited) {
    items[1].citation.Prefix = u"see \u0141\u00f3d\u017a";
    items[1].citation.Suffix = u"\u53c2\u7167";
    items[3].citation.Note = u"\u03c3\u03b7\u03bc\u03b5\u03af\u03c9\u03c3\u03b7";
    // Each case gives the edit made and the prefix and pages expected afterwards. The last one
    // types the single byte F3, which comes back as U+00F3, so typed text goes through the code
    // page while untouched text does not.
    const struct {
        const char *what;
        std::function<void(CDialog &)> edit;
        std::u16string prefix, pages;
    } cases[] = {
        {"nothing changed", [](CDialog &) {}, u"see \u0141\u00f3d\u017a", u""},
        {"the pages typed", [](CDialog &d) { d.TypeInto(CEditCite_Citation::kPagesId, "12"); },
         u"see \u0141\u00f3d\u017a", u"12"},
        {"the prefix typed", [](CDialog &d) { d.TypeInto(CEditCite_Citation::kPrefixId, "cf. \xf3"); },
         u"cf. \u00f3", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CEditCitationDlg dlg(items, 1);
        prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
            c.edit(d);
            // Moving away makes the dialog read the boxes of item 1 back. Without a check for
            // unchanged text, the characters the boxes cannot hold would be lost here.
            List(d).UserSelect(3); // the note shown, and left as it was
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.Items()[1].citation.Prefix, c.prefix);
        // The suffix is not edited in any case, so it must survive edits of its neighbours.
        EXPECT_EQ(dlg.Items()[1].citation.Suffix, u"\u53c2\u7167");
        EXPECT_EQ(dlg.Items()[1].citation.Pages, c.pages);
        EXPECT_EQ(dlg.Items()[3].citation.Note, u"\u03c3\u03b7\u03bc\u03b5\u03af\u03c9\u03c3\u03b7");
    }

    // The note dialog likewise.
    CEditNoteDlg note;
    // The same member carries the text in and out, so an untouched OK must not replace it with
    // what the box could show.
    note.m_note = u"\u0141\u00f3d\u017a";
    prompts->ExpectDialog(CEditNoteDlg::kTemplateId, [&](CDialog &d) { d.ClickButton(IDOK); });
    ASSERT_EQ(note.DoModal(), IDOK);
    EXPECT_EQ(note.m_note, u"\u0141\u00f3d\u017a");
}

TEST_F(EditCitationDialogTest, AnEmptyNoteIsRefusedAndKeepsTheSelection) {
    CEditCitationDlg dlg(items, 3);
    int selection = -1;
    bool open = false;
    prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
        // A note swaps the citation boxes for a single text box, and the status bar names no
        // library for it.
        EXPECT_TRUE(d.GetDlgItem(CEditCite_Note::kNoteId)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CEditCite_Citation::kPrefixId)->IsWindowVisible());
        EXPECT_EQ(static_cast<CEditCitationDlg &>(d).StatusBar().GetPaneText(0), "");
        d.TypeInto(CEditCite_Note::kNoteId, "");
        // Queued just before the selection changes, because the message opens while that change is
        // being handled.
        prompts->ExpectMessageBox("Please enter at least one character.", IDOK);
        List(d).UserSelect(0);
        // The refused move must put the selection back on row 3, or the list would point at one
        // item while the boxes show another.
        selection = List(d).GetCurSel();
        // An expectation answers one box, so the second refusal, on OK, needs its own.
        prompts->ExpectMessageBox("Please enter at least one character.", IDOK);
        d.ClickButton(IDOK);
        open = d.IsModalLoopRunning();
        // With text in the box the same OK goes through, so the refusal leaves nothing behind that
        // blocks the dialog.
        d.TypeInto(CEditCite_Note::kNoteId, "see below");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(selection, 3);
    EXPECT_TRUE(open);
    EXPECT_EQ(dlg.Items()[3].citation.Note, u"see below");
    EXPECT_EQ(prompts->Pending(), 0u);
}

TEST_F(EditCitationDialogTest, RemovingEveryRowEmptiesTheDialog) {
    // Starts on the note in the last row, so the first removal tests a selection that would fall
    // past the end.
    CEditCitationDlg dlg({Cite(u"Avis", 0), Note(u"n", 1)}, 1);
    std::vector<std::string> counts;
    prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
        auto &edit = static_cast<CEditCitationDlg &>(d);
        counts.push_back(edit.StatusBar().GetPaneText(1)); // notes count too
        d.ClickButton(CEditCitationDlg::kRemoveId);
        EXPECT_EQ(List(d).GetCurSel(), 0); // past the end: the last row
        d.ClickButton(CEditCitationDlg::kRemoveId);
        counts.push_back(edit.StatusBar().GetPaneText(1));
        // With no rows left no item is shown, and every button is off, Insert included, because
        // there is no group to insert into.
        EXPECT_EQ(edit.ShownItem(), -1);
        EXPECT_EQ(Buttons(d), "----");
        EXPECT_FALSE(d.GetDlgItem(CEditCite_Note::kNoteId)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CEditCite_Citation::kPrefixId)->IsWindowVisible());
        EXPECT_EQ(edit.StatusBar().GetPaneText(0), "");
        // OK is accepted with an empty list, which is how a caller learns that all citations were
        // removed.
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.Items().empty());
    EXPECT_EQ(counts, (std::vector<std::string>{"2 citations", "0 citations"}));
}

TEST_F(EditCitationDialogTest, InsertAddsToTheGroupUpToItsLimit) {
    struct Case {
        int groupSize;
        bool picked;
    };
    // The size of the group is compared with the limit before the picker opens: 49 lets it open,
    // 50 brings the message.
    for (const Case c : {Case{49, true}, Case{50, false}}) {
        SCOPED_TRACE(c.groupSize);
        std::vector<EditCitationItem> group;
        for (int i = 0; i < c.groupSize; ++i)
            group.push_back(Cite(u"Gull", 0, u"ctx (...)"));
        // A row of another group. With it the first case has 50 rows in all and must still insert,
        // so the limit counts the group and not the list.
        group.push_back(Cite(u"Other", 1));
        CEditCitationDlg dlg(group, 0);
        // Stays at -1 if the picker is not called, which is what a full group requires.
        int askedWith = -1;
        dlg.SetCitationPicker([&](int count, std::vector<penroost::WT::Citation> &chosen) {
            askedWith = count;
            // Only the citation part is handed over; the group number 9 is dropped, and the dialog
            // has to fill in group and context itself.
            chosen = {Cite(u"New1", 9).citation, Cite(u"New2", 9).citation};
            return true;
        });
        prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
            // New rows go in after the selected one. From row 1 they land at 2 and 3, and the
            // selection ends on the last of them.
            List(d).UserSelect(1);
            if (!c.picked)
                prompts->ExpectMessageBox("limited to 50 citations. No more citations", IDOK);
            d.ClickButton(CEditCitationDlg::kInsertId);
            if (c.picked)
                EXPECT_EQ(List(d).GetCurSel(), 3);
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(askedWith, c.picked ? c.groupSize : -1);
        ASSERT_EQ(dlg.Items().size(), group.size() + (c.picked ? 2 : 0));
        if (c.picked) {
            EXPECT_EQ(dlg.Items()[2].citation.Author, u"New1");
            EXPECT_EQ(dlg.Items()[3].citation.Author, u"New2");
            // Group and context come from the row they were inserted after.
            EXPECT_EQ(dlg.Items()[3].group, 0);
            EXPECT_EQ(dlg.Items()[3].context, u"ctx (...)");
        }
    }
}

TEST_F(EditCitationDialogTest, GroupHeadsShowTheContextAboveTheCitation) {
    CEditCitationDlg dlg(items, 0);
    std::vector<std::string> rows;
    prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
        for (int i = 0; i < List(d).GetCount(); ++i)
            rows.push_back(List(d).GetText(i));
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(rows.size(), 5u);
    // A search that may match only at position 0, so the row must begin with the context and a
    // line break.
    EXPECT_EQ(rows[0].rfind("before (...) after\n", 0), 0u);
    // The second row of a group has no context line, only the citation.
    EXPECT_EQ(rows[1].find('\n'), std::string::npos);
    EXPECT_EQ(rows[4].rfind("later (...)\n", 0), 0u);
    EXPECT_NE(rows[1].find("Brant"), std::string::npos);
    EXPECT_EQ(dlg.Items(), items); // Cancel: the caller's items are as they were
}

TEST_F(EditCitationDialogTest, ThePreviewShowsTheEmbeddedRecord) {
    // Only this item carries an embedded record, so row 1 shows the empty case.
    items[0].citation.MDL = u"<record>Avis</record>";
    CEditCitationDlg dlg(items, 0);
    prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
        CWnd *preview = d.GetDlgItem(CEditCitationDlg::kPreviewId);
        EXPECT_NE(preview->GetWindowText().find("<record>Avis</record>"), std::string::npos);
        EXPECT_TRUE(preview->IsWindowEnabled());
        List(d).UserSelect(1);
        // The old text must go when the selection moves, or the preview would show the record of
        // another citation.
        EXPECT_EQ(preview->GetWindowText(), "");
        EXPECT_FALSE(preview->IsWindowEnabled());
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    // Closing stores the window's placement even on Cancel, and with nothing saved before, the
    // width is the default of 538.
    EXPECT_EQ(DialogStateKey("EditCitations.Window").LoadPlacement().normal.Width(), 538);
}

TEST_F(EditCitationDialogTest, TheNoteDialogWantsAtLeastOneCharacter) {
    CEditNoteDlg dlg;
    std::string caption;
    // Collects the state of OK at opening, after one character and after clearing, so the button
    // must follow each change in both directions.
    std::vector<bool> okEnabled;
    prompts->ExpectDialog(CEditNoteDlg::kTemplateId, [&](CDialog &d) {
        caption = d.GetWindowText();
        okEnabled.push_back(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.TypeInto(CEditNoteDlg::kNoteId, "x");
        okEnabled.push_back(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.TypeInto(CEditNoteDlg::kNoteId, "");
        okEnabled.push_back(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.TypeInto(CEditNoteDlg::kNoteId, "Seen in the field.");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, false}));
    // The title is built from a pattern, and the placeholder must have been filled in.
    EXPECT_EQ(caption.find("%ls"), std::string::npos);
    EXPECT_NE(caption.find(" Insert Note"), std::string::npos);
    EXPECT_EQ(caption.find("Edit Citation"), std::string::npos);
    EXPECT_EQ(dlg.m_note, u"Seen in the field.");
}

} // namespace
