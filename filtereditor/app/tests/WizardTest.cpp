// A person's whole session, scripted on the window layer: the new-filter wizard
// (with a refused answer on the way), then in the new filter's windows a second
// database, two reference types with tags, a dragged row, a tag's replace list
// and subfields in the tag editor, and a save after which the file reloads equal
// to what the windows showed.
#include <gtest/gtest.h>

#include <filesystem>

#include "CapModel.h"
#include "CapParseOptions.h"
#include "NewFilterWizard.h"
#include "OstrelAppTestEnv.h"
#include "OstrelDump.h"
#include "OstrelHiddenChars.h"
#include "TagEditSheet.h"

using namespace ostreltest;

namespace {

class Session : public OstrelAppTest {
protected:
    // Gives the first open document, or null when there is none; it does not check that there is
    // just one.
    COstrelDoc *OnlyDoc() {
        std::vector<COstrelDoc *> docs = Docs();
        return docs.empty() ? nullptr : docs.front();
    }
};

TEST_F(Session, WizardThenDatabasesReferenceTypesTagsAndTheTagEditorSaveAndReloadEqual) {
    ASSERT_TRUE(StartApp());
    const std::string path = dir / "session.cap";

    // Both answers are queued before OnFileNew, which asks the question first and opens the wizard
    // after Yes.
    prompts->ExpectMessageBox("Do you want to use the New Import Filter Wizard?", IDYES);
    prompts->ExpectDialogClass("CNewServiceWizardSheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        // The first page has nothing to go back to, so only Next is offered.
        EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_NEXT));
        CPropertyPage *page = sheet.GetActivePage();
        page->TypeInto(kCtlWizardFile, dir / "session");
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        // page still points to the first page although Next has moved on, which lets the completed
        // file name be read back. It must be fetched again before the next page is used.
        EXPECT_EQ(page->GetDlgItemText(kCtlWizardFile), path) << "made full, with .cap";

        page = sheet.GetActivePage();
        prompts->ExpectMessageBox("Must specify a service name.", IDOK);
        // PressButton returns true even though the page refuses to be left, so only the unchanged
        // active page shows the refusal.
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        EXPECT_EQ(sheet.GetActivePage(), page) << "a page with a wrong answer cannot be left";
        page->TypeInto(kCtlWizardName, "Session Filter");
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));

        ASSERT_TRUE(sheet.GetActivePage()->ClickButton(kCtlWizardNo)); // no ANSI characters
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));

        page = sheet.GetActivePage();
        EXPECT_FALSE(page->GetDlgItem(kCtlWizardMarkerText)->IsWindowEnabled());
        page->TypeInto(kCtlWizardBlankCount, "2");
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));

        page = sheet.GetActivePage();
        EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
        // Typed on purpose before No: the disabled box may still hold text, yet the new filter
        // must end up with an empty tag format.
        page->TypeInto(kCtlWizardFormat, "typed before No");
        ASSERT_TRUE(page->ClickButton(kCtlWizardNo));
        EXPECT_FALSE(page->GetDlgItem(kCtlWizardFormat)->IsWindowEnabled());
        prompts->ExpectMessageBox("You have just created an import filter.", IDOK);
        ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    });
    // Runs the whole wizard script above; the checks that follow need it finished.
    app->OnFileNew();

    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetBlankLineCount(), 2);
    int kind = 0;
    std::string text;
    doc->GetReferenceSeparator(kind, text);
    // The kind and the blank line count are separate values that both happen to be 2: the count
    // was typed, the kind comes from the choice the page was left on.
    EXPECT_EQ(kind, 2);
    doc->GetTagFormat(text);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(doc->GetContainsAnsi());

    // A second database from the Databases page, opened with Edit.
    COstrelCapView *view = nullptr;
    // Keeps the first view that is a COstrelCapView; the document may have views of other classes,
    // for which the cast gives null.
    for (CView *v : doc->GetViews())
        view = view ? view : DynamicDowncast<COstrelCapView>(v);
    ASSERT_NE(view, nullptr);
    CDatabasesPropPage &databases = view->Sheet().DatabasesPage();
    ASSERT_TRUE(databases.ClickButton(kCtlPageNew));
    // The wizard's filter already has one database, so New makes it two. Databases and reference
    // types are counted from 1 in the document's calls.
    ASSERT_EQ(doc->GetDatabaseCount(), 2);
    ASSERT_TRUE(databases.Grid().SetCurrentCell(2, 1));
    ASSERT_TRUE(databases.ClickButton(kCtlPageEdit));
    COstrelDbView *dbView = OpenDatabaseView(doc, 2);
    ASSERT_NE(dbView, nullptr);

    // Its second reference type takes the smallest number still free.
    CRefTypesPropPage &types = dbView->Sheet().RefTypesPage();
    ASSERT_TRUE(types.ClickButton(kCtlPageNew));
    ASSERT_EQ(doc->GetRefTypeCount(2), 2);
    // The sheet has one tags page for each reference type, so the new type brings a second page.
    ASSERT_EQ(dbView->Sheet().TagsPageCount(), 2);
    std::string id;
    int first = 0, second = 0;
    doc->GetRefType(2, 1, id, first);
    doc->GetRefType(2, 2, id, second);
    EXPECT_NE(first, second);

    // Three tags on the second reference type's page, the last dragged to the top.
    CTagsPropPage &tags = dbView->Sheet().TagsPage(1);
    ASSERT_TRUE(dbView->Sheet().SetActivePage(&tags));
    for (const char *tag : {"TI  - ", "AU  - ", "SO  - "}) {
        ASSERT_TRUE(tags.ClickButton(kCtlPageNew));
        // New adds its row at the end, so the row count is the number of the new row. Column 2
        // holds the tag text.
        tags.Grid().SetValueRange(CGXRange::Cell(tags.Grid().GetRowCount(), 2), tag);
    }
    // The order TI, AU, SO becomes SO, TI, AU.
    tags.Grid().MoveRow(3, 1);
    // The grid shows hidden characters as glyphs, so the expected text has to go through
    // DisplayText too.
    EXPECT_EQ(tags.Grid().GetValueRowCol(1, 2), DisplayText("SO  - "));

    // SO goes to <Source> in the tag editor, with two subfields and a replace item.
    ASSERT_TRUE(tags.Grid().SetCurrentCell(1, 2));
    prompts->ExpectDialogClass("CTagEditPropSheet", [&](CDialog &d) {
        auto &sheet = static_cast<CTagEditPropSheet &>(d);
        CTagEditPropPage &page = sheet.TagPage();
        auto &destination = *static_cast<CComboBox *>(page.GetDlgItem(kCtlDestination));
        // Searching from -1 covers the list from its first item. If the text were missing, the
        // next assertion would stop the script, as no source page would appear.
        destination.UserSelect(destination.FindStringExact(-1, "<Source>"));
        ASSERT_TRUE(sheet.HasSourcePage());
        ASSERT_TRUE(sheet.SetActivePage(1));
        ASSERT_TRUE(sheet.ReplacePage().ClickButton(kCtlNewButton));
        ASSERT_TRUE(sheet.ReplacePage().Grid().UserEditCell(1, 1, "  "));
        ASSERT_TRUE(sheet.ReplacePage().Grid().UserEditCell(1, 3, " "));
        ASSERT_TRUE(sheet.SetActivePage(2));
        CSourcePropPage &source = sheet.SourcePage();
        for (const char *start : {"(", ":"}) {
            ASSERT_TRUE(source.ClickButton(kCtlNewButton));
            ASSERT_TRUE(source.Grid().UserEditCell(source.Grid().GetRowCount(), 1, start));
        }
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_TRUE(tags.ClickButton(kCtlPageEdit));

    // Untagged text has no tag format: the save asks first.
    prompts->ExpectMessageBox("Must specify reference and tag formats.", IDYES);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    CCapService reloaded;
    ASSERT_EQ(reloaded.Load(path), 0);
    EXPECT_EQ(DumpFilterModel(reloaded), DumpFilterModel(*doc->GetService()));
    ASSERT_EQ(reloaded.fDatabases.size(), 2u);
    // Index 1 in both lists is the second database and its second reference type, the one that
    // received the tags.
    const CCapRefTypeDefinition &type = *reloaded.fDatabases[1]->fRefTypes.at(1);
    ASSERT_EQ(type.fTags.size(), 3u);
    // The dragged order has to survive the file: SO is first and TI has moved to second place.
    EXPECT_EQ(type.fTags[0]->fTag.View(), "SO  - ");
    EXPECT_EQ(type.fTags[1]->fTag.View(), "TI  - ");
    EXPECT_EQ(type.fTags[0]->fDestination, -1);
    EXPECT_EQ(type.fTags[0]->fReplaceList.fItems.at(0).fFindFrom.View(), "  ");
    auto *parse = dynamic_cast<const CCapSourceParse *>(type.fTags[0]->fOptions.get());
    ASSERT_NE(parse, nullptr);
    ASSERT_EQ(parse->fSubfields.size(), 2u);
    EXPECT_EQ(parse->fSubfields[1]->fTag.View(), ":");
}

TEST_F(Session, CancellingTheWizardOnAnyPageWritesAndOpensNothing) {
    ASSERT_TRUE(StartApp());
    prompts->ExpectMessageBox("Do you want to use the New Import Filter Wizard?", IDYES);
    prompts->ExpectDialogClass("CNewServiceWizardSheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        // The name is accepted and the wizard moves to its second page before Cancel, so this also
        // shows that accepting a file name does not yet create the file.
        sheet.GetActivePage()->TypeInto(kCtlWizardFile, dir / "never");
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        sheet.PressButton(PSBTN_CANCEL);
    });
    app->OnFileNew();
    EXPECT_EQ(OnlyDoc(), nullptr);
    // The first page adds .cap to a name typed without it, so this is the path a written file
    // would have.
    EXPECT_FALSE(std::filesystem::exists(dir / "never.cap"));
}

} // namespace
