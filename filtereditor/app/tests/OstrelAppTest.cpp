// The filter editor's windows, scripted on the headless window layer: start-up
// with filters on the command line, the grids editing and reordering a filter,
// the views following the document's hints, the read-only rules, the wizard and
// the save path, each time checked by reloading the saved file.
#include <gtest/gtest.h>

#include <filesystem>

#include "CapModel.h"
#include "CapModelEdit.h"
#include "OstrelAppTestEnv.h"
#include "OstrelDump.h"
#include "OstrelHiddenChars.h"
#include "OstrelLookups.h"
#include "OstrelPreview.h"
#include "OstrelStrings.h"
#include "TagEditSheet.h"

using namespace ostreltest;

namespace {

// Runs the whole editor against copies of a shipped filter: a test starts the application, reaches
// the document and its views, changes the filter through grids, pages or the wizard, and compares
// the grid, the document and often the saved file. Grids and pages reload only when told to or
// when activated while stale, so changes made directly on the document are followed by a reload or
// an activation. Message boxes, file choices and dialogs are queued on prompts before the action
// that raises them. Grid rows, databases and reference types count from 1 in the document's calls,
// whereas page indexes, tag indexes and the service's own vectors count from 0.
class OstrelApp : public OstrelAppTest {
protected:
    void Start(const std::vector<std::string> &files = {}) { ASSERT_TRUE(StartApp(files)); }
    // A wrong count is reported without ending the test; null comes back only when no document is
    // open, so callers assert on the result.
    COstrelDoc *OnlyDoc() {
        std::vector<COstrelDoc *> docs = Docs();
        EXPECT_EQ(docs.size(), 1u);
        return docs.empty() ? nullptr : docs.front();
    }
    // The filter loaded from `path` in its listing form.
    std::string Reloaded(const std::string &path) {
        // A fresh service is filled from disk alone, so nothing held in the open document can hide
        // a value that was not written. Load gives 0 on success.
        CCapService s;
        EXPECT_EQ(s.Load(path), 0) << path;
        return DumpFilterModel(s);
    }
};

TEST_F(OstrelApp, StartsEmptyAndOpensTheFiltersNamedGoingOnPastAMissingOne) {
    Start();
    EXPECT_NE(app->m_pMainWnd, nullptr);
    EXPECT_EQ(static_cast<CMainFrame *>(app->m_pMainWnd)->PaneText(kPaneAccess), "");
    // The first run's window is closed before the application is started a second time in the same
    // test.
    app->m_pMainWnd->DestroyWindow();

    std::string good = CopyShipped("VUZ.cap");
    std::string missing = dir / "no such filter.cap";
    prompts->ExpectMessageBox("no such filter.cap", IDOK);
    // The missing file comes first on purpose of the check: the good one opens only if the failure
    // does not end the loop over the names.
    Start({missing, good});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), good);
    ASSERT_NE(ViewOf<COstrelCapView>(doc), nullptr);
}

TEST_F(OstrelApp, AccessPaneFollowsTheMakerAndReadOnlyRules) {
    std::string path = CopyShipped("VUZ.cap");
    Start({path});
    auto *main = static_cast<CMainFrame *>(app->m_pMainWnd);
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(main->PaneText(kPaneAccess), "");
    EXPECT_EQ(main->PaneText(kPaneModified), "");
    doc->SetDatabaseDescription(1, "Changed");
    EXPECT_EQ(main->PaneText(kPaneModified), "MODIFIED");

    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The pane is read again with no call to the document in between, so its text has to follow
    // the file's permission as it is now.
    EXPECT_EQ(main->PaneText(kPaneAccess), "READ ONLY");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    // The write permission is back by now, so the pane's text can come only from this flag.
    doc->GetService()->fProperties.fReadOnly = 1;
    EXPECT_EQ(main->PaneText(kPaneAccess), "Tamsell");
    // A maker's filter cannot be changed through its grids.
    CDatabasesGrid &grid =
        static_cast<CDatabasesGrid &>(ViewOf<COstrelCapView>(doc)->Sheet().DatabasesPage().Grid());
    grid.SetValueRange(CGXRange::Cell(1, 2), "Not taken");
    std::string id, description;
    doc->GetDatabase(1, id, description);
    // "Changed" was set through the document before the flag, and the grid's later write must not
    // replace it.
    EXPECT_EQ(description, "Changed");
    doc->SetModifiedFlag(FALSE);
}

TEST_F(OstrelApp, GridsEditDragAndSaveAFilterThatReloadsEqual) {
    std::string path = CopyShipped("VUZ.cap");
    Start({path});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    COstrelCapView *view = ViewOf<COstrelCapView>(doc);
    ASSERT_NE(view, nullptr);

    // A second database, named through the databases grid, then dragged to the top.
    doc->AddDatabase();
    ASSERT_EQ(doc->GetDatabaseCount(), 2);
    COstrelGridPage &dbPage = view->Sheet().DatabasesPage();
    COstrelGrid &dbGrid = ReloadedGrid(dbPage);
    ASSERT_EQ(dbGrid.GetRowCount(), 2u);
    dbGrid.SetValueRange(CGXRange::Cell(2, 1), "SECOND");
    dbGrid.SetValueRange(CGXRange::Cell(2, 2), "Second database");
    // Row 2 moves above row 1, so the new database becomes number 1, and the calls below that ask
    // for database 1 reach it.
    dbGrid.MoveRow(2, 1);
    EXPECT_EQ(dbGrid.GetValueRowCol(1, 2), "Second database");

    // Its window: two reference types and their tags, the first dragged below the second.
    COstrelDbView *dbView = OpenDatabaseView(doc, 1);
    ASSERT_NE(dbView, nullptr);
    EXPECT_EQ(OpenDatabaseView(doc, 1), dbView) << "an open database window is brought forward";
    while (doc->GetRefTypeCount(1) < 2) {
        doc->AddRefType(1);
        // AddRefType was called on the document directly, so the view is told to add the matching
        // tags page; otherwise the sheet would have fewer pages than there are reference types.
        dbView->AddRefTypePage();
    }
    ASSERT_EQ(doc->GetRefTypeCount(1), 2);
    ASSERT_EQ(dbView->Sheet().TagsPageCount(), 2);
    COstrelGridPage &typesPage = dbView->Sheet().RefTypesPage();
    COstrelGrid &types = ReloadedGrid(typesPage);
    std::string bookName;
    // The name is looked up from number 2 and typed into the cell as text; the check for number 2
    // further down shows that the grid turned the name back into its number.
    GetRefTypeName(2, bookName);
    types.SetValueRange(CGXRange::Cell(1, 1), "BOOK");
    types.SetValueRange(CGXRange::Cell(1, 2), bookName); // chosen by name from the list
    types.SetValueRange(CGXRange::Cell(2, 1), "JOUR");
    types.SetValueRange(CGXRange::Cell(2, 2), "no such type"); // names no reference type: refused
    EXPECT_NE(types.GetValueRowCol(2, 2), "no such type");
    // After the move JOUR is number 1 and BOOK number 2, each with its own type number carried
    // along.
    types.MoveRow(1, 2);
    std::string id;
    int number = 0;
    doc->GetRefType(1, 1, id, number);
    EXPECT_EQ(id, "JOUR");
    doc->GetRefType(1, 2, id, number);
    EXPECT_EQ(id, "BOOK");
    EXPECT_EQ(number, 2);
    std::string label;
    // Page 1 and reference type 2 are the same item, as pages count from 0; its title must have
    // followed the drag.
    EXPECT_EQ(dbView->Sheet().TagsPage(1).Title(), doc->GetRefTypeLabel(1, 2, label) + " Tags");

    // Tags of the second reference type, typed and reordered in its tags page.
    CTagsPropPage &tagsPage = dbView->Sheet().TagsPage(1);
    CTagPosition pos = tagsPage.Position();
    doc->AddTag(pos);
    doc->AddTag(pos);
    COstrelGrid &tags = ReloadedGrid(tagsPage);
    ASSERT_GE(tags.GetRowCount(), 2u);
    tags.SetValueRange(CGXRange::Cell(1, 2), "TI  - ");
    tags.SetValueRange(CGXRange::Cell(2, 2), "AU  - ");
    // "AU  - " is written in row 2 and dragged above "TI  - ", so the first tag must then read "AU
    // - ".
    tags.MoveRow(2, 1);
    int include = 0, field = 0;
    std::string text;
    doc->GetTag(pos, include, text, field);
    EXPECT_EQ(text, "AU  - ");

    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    // The file holds what the document showed.
    EXPECT_EQ(Reloaded(path), DumpFilterModel(*doc->GetService()));
    // Loaded once more to look at the structure itself, since two equal listings alone would not
    // show that the dragged database comes first.
    CCapService s;
    ASSERT_EQ(s.Load(path), 0);
    ASSERT_EQ(s.fDatabases.size(), 2u);
    EXPECT_EQ(s.fDatabases[0]->fName, "Second database");
}

TEST_F(OstrelApp, CommonEntriesGridChangesOnlyWhetherTheReferenceTypeUsesACommonTag) {
    std::string path = CopyShipped("VUZ.cap");
    Start({path});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    // The shipped filter may hold fewer items than needed, so these loops top it up to two
    // reference types and two common tags.
    while (doc->GetRefTypeCount(1) < 2)
        doc->AddRefType(1);
    while (doc->GetTagCount(CTagPosition{}) < 2)
        doc->AddTag(CTagPosition{});
    const int count = doc->GetTagCount(CTagPosition{});
    // Database index -1 addresses the common definition itself, and the last number is the tag.
    // With database index 0, as in the loop below, the same tag is read as one reference type sees
    // it, with that type's own include setting.
    doc->SetTagText(CTagPosition{true, -1, 0, 0}, "ID  - ");
    doc->SetTagText(CTagPosition{true, -1, 0, 1}, "N1\r");

    COstrelDbView *dbView = OpenDatabaseView(doc, 1);
    ASSERT_NE(dbView, nullptr);
    ASSERT_GE(dbView->Sheet().TagsPageCount(), 2);
    CTagsPropPage &page = dbView->Sheet().TagsPage(0);
    // Activating the page fills its grids, including the one for the common entries.
    page.OnSetActive();
    CTagsGrid &entries = page.CommonEntriesGrid();
    ASSERT_EQ(entries.GetRowCount(), static_cast<ROWCOL>(count));
    EXPECT_EQ(entries.GetValueRowCol(0, 1), "Incl");
    EXPECT_EQ(entries.GetValueRowCol(0, 3), "Destination Field");
    // Each row shows the common definition: text in visible form, field by name.
    for (int t = 0; t < count; ++t) {
        int include = 0, field = 0;
        std::string text;
        doc->GetTag(CTagPosition{true, 0, 0, t}, include, text, field);
        const ROWCOL row = static_cast<ROWCOL>(t) + 1;
        EXPECT_EQ(entries.GetValueRowCol(row, 1), include ? "1" : "0") << row;
        EXPECT_EQ(entries.GetValueRowCol(row, 2), DisplayText(text)) << row;
        EXPECT_EQ(entries.GetValueRowCol(row, 3), FieldChoiceName(field, page.RefTypeNumber())) << row;
    }
    EXPECT_EQ(entries.GetValueRowCol(1, 2), DisplayText("ID  - "));

    // Unticking "Incl" stores this reference type's entry only.
    doc->SetModifiedFlag(FALSE);
    // The click below toggles the box, so the test first makes sure that it starts ticked.
    ASSERT_EQ(entries.GetValueRowCol(1, 1), "1");
    SetPreviewOn(true);
    CDatabasePropSheet &sheet = dbView->Sheet();
    sheet.ShowPreviewPane(true);
    ASSERT_TRUE(sheet.PreviewPane().IsWindow());
    // A marker text is put in the pane, so a match with the expected preview can come only from a
    // rewrite after the click.
    sheet.PreviewPane().SetWindowText("stale");
    entries.UserClick(1, 1);
    EXPECT_EQ(entries.GetValueRowCol(1, 1), "0");
    EXPECT_TRUE(doc->IsModified());
    CCapService &service = *doc->GetService();
    // The preview of the reference type follows at once.
    EXPECT_EQ(sheet.PreviewPane().GetWindowText(), GetTagListPreview(service, page.Position()));
    SetPreviewOn(false);
    // Each reference type keeps its own list of settings, indexed by common tag. The click changes
    // entry 0 of the first type, and the second type's entry 0 must still be 1.
    EXPECT_EQ(service.fDatabases[0]->fRefTypes[0]->fCommonInfos[0].fInclude, 0);
    EXPECT_EQ(service.fDatabases[0]->fRefTypes[1]->fCommonInfos[0].fInclude, 1);
    // Space on the check box does the same, twice back to where it was.
    ASSERT_TRUE(entries.SetCurrentCell(2, 1));
    entries.UserKey(VK_SPACE);
    EXPECT_EQ(service.fDatabases[0]->fRefTypes[0]->fCommonInfos[1].fInclude, 0);
    entries.UserKey(VK_SPACE);
    EXPECT_EQ(service.fDatabases[0]->fRefTypes[0]->fCommonInfos[1].fInclude, 1);

    // The common tag's text and field are not the reference type's to change,
    // nor is the order of the common tags.
    const std::string before = DumpFilterModel(service);
    // Three ways of changing the common tag are tried, by typing, by setting the value and by
    // dragging, and one comparison of the whole listing then covers them all.
    EXPECT_FALSE(entries.UserEditCell(1, 2, "XX"));
    entries.SetValueRange(CGXRange::Cell(1, 3), "7");
    entries.MoveRow(2, 1);
    EXPECT_EQ(DumpFilterModel(service), before);
    EXPECT_EQ(entries.GetValueRowCol(1, 2), DisplayText("ID  - "));

    // A change to the common tags reaches the grid the next time the page shows.
    doc->SetTagText(CTagPosition{true, -1, 0, 0}, "DO  - ");
    // The change only marks the page; the grid takes in the new text when OnSetActive runs.
    EXPECT_TRUE(page.IsCommonStale());
    page.OnSetActive();
    EXPECT_EQ(entries.GetValueRowCol(1, 2), DisplayText("DO  - "));
    // The new text leaves the setting alone: the first tag was unticked above and still is.
    EXPECT_EQ(entries.GetValueRowCol(1, 1), "0");

    // A maker's filter: the check box no longer changes anything.
    service.fProperties.fReadOnly = 1;
    // Setting the flag on the service sends no hint to the views, so the page is marked by hand
    // before it is activated.
    page.MarkCommonStale();
    page.OnSetActive();
    entries.UserClick(2, 1);
    EXPECT_EQ(service.fDatabases[0]->fRefTypes[0]->fCommonInfos[1].fInclude, 1);
    service.fProperties.fReadOnly = 0;

    // Dragging a common tag on the filter's Common Tags page carries every
    // reference type's setting for it along.
    COstrelGridPage &commonPage = ViewOf<COstrelCapView>(doc)->Sheet().CommonTagsPage();
    // The unticked "DO  - " goes from row 1 to row 2 and its 0 goes with it, while the ticked
    // second tag moves up to row 1.
    ReloadedGrid(commonPage).MoveRow(1, 2);
    EXPECT_TRUE(page.IsCommonStale());
    page.OnSetActive();
    EXPECT_EQ(entries.GetValueRowCol(2, 2), DisplayText("DO  - "));
    EXPECT_EQ(entries.GetValueRowCol(2, 1), "0");
    EXPECT_EQ(entries.GetValueRowCol(1, 1), "1");

    ASSERT_TRUE(doc->DoFileSave());
    CCapService saved;
    ASSERT_EQ(saved.Load(path), 0);
    // In the file the first type's settings are swapped, 1 then 0, to match the new tag order; the
    // second type, which never unticked the tag, still has 1.
    EXPECT_EQ(saved.fDatabases[0]->fRefTypes[0]->fCommonInfos[1].fInclude, 0);
    EXPECT_EQ(saved.fDatabases[0]->fRefTypes[0]->fCommonInfos[0].fInclude, 1);
    EXPECT_EQ(saved.fDatabases[0]->fRefTypes[1]->fCommonInfos[1].fInclude, 1);
    EXPECT_EQ(Reloaded(path), DumpFilterModel(service));
}

TEST_F(OstrelApp, DraggingBlocksOfTagRowsReordersTheFilter) {
    std::string path = CopyShipped("VUZ.cap");
    Start({path});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    COstrelDbView *dbView = OpenDatabaseView(doc, 1);
    ASSERT_NE(dbView, nullptr);
    ASSERT_GE(dbView->Sheet().TagsPageCount(), 1);
    CTagsPropPage &page = dbView->Sheet().TagsPage(0);
    CTagPosition pos = page.Position();
    // Removing at the same position works until the list is empty, because the following tags move
    // up.
    while (doc->GetTagCount(pos) > 0)
        doc->RemoveTag(pos);
    for (const char *text : {"A", "B", "C", "D", "E"}) {
        doc->AddTag(pos);
        pos.fTag = doc->GetTagCount(pos) - 1;
        doc->SetTagText(pos, text);
    }
    page.OnSetActive();
    COstrelGrid &grid = page.Grid();
    // Reads the order from the document with a fresh position, since pos was left pointing at the
    // last tag added. The same letters are later read from the grid, so a move that reached only
    // one of the two is noticed.
    auto order = [&] {
        std::string out;
        CTagPosition at = page.Position();
        for (at.fTag = 0; at.fTag < doc->GetTagCount(at); ++at.fTag) {
            int include = 0, field = 0;
            std::string text;
            doc->GetTag(at, include, text, field);
            out += text;
        }
        return out;
    };
    struct Case {
        ROWCOL from, to, dest;
        const char *expected;
    };
    // The cases run one after another on the same rows, so each starts from the order before it.
    // The destination is the row where the block starts after the move: C and D from rows 3 to 4
    // go to row 1, giving CDABE, then rows 1 to 2 go to row 4, giving ABECD. The last four leave
    // the order alone: the whole list moved onto itself, a block that would run past the end, the
    // title row 0, and a row 6 that does not exist.
    for (const Case &c :
         {Case{3, 4, 1, "CDABE"}, Case{1, 2, 4, "ABECD"}, Case{2, 3, 2, "ABECD"}, Case{4, 5, 3, "ABCDE"},
          Case{1, 5, 1, "ABCDE"}, Case{4, 5, 5, "ABCDE"}, Case{0, 1, 2, "ABCDE"}, Case{2, 6, 1, "ABCDE"}}) {
        grid.MoveRows(c.from, c.to, c.dest);
        EXPECT_EQ(order(), c.expected) << c.from << ".." << c.to << " to " << c.dest;
        std::string shown;
        for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r)
            shown += grid.GetValueRowCol(r, 2);
        EXPECT_EQ(shown, c.expected);
    }
    // The cases end in the original order, so one more move is made to have a changed order to
    // save and reload.
    grid.MoveRows(3, 4, 1);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(Reloaded(path), DumpFilterModel(*doc->GetService()));
    EXPECT_EQ(order(), "CDABE");
}

TEST_F(OstrelApp, HintsReachOnlyThePagesTheyConcern) {
    std::string path = CopyShipped("VUZ.cap");
    Start({path});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    // The hint below names database 3 and its second reference type, so both must exist before the
    // windows are opened.
    while (doc->GetDatabaseCount() < 3)
        doc->AddDatabase();
    while (doc->GetRefTypeCount(3) < 2)
        doc->AddRefType(3);
    COstrelDbView *third = OpenDatabaseView(doc, 3);
    COstrelDbView *first = OpenDatabaseView(doc, 1);
    ASSERT_TRUE(third && first);
    ASSERT_EQ(third->Sheet().TagsPageCount(), 2);
    // Activating every tags page clears its stale mark, so a mark found later comes from the hints
    // sent below.
    for (COstrelDbView *v : {first, third})
        for (int i = 0; i < v->Sheet().TagsPageCount(); ++i)
            v->Sheet().TagsPage(i).OnSetActive();

    // A tag change in the second reference type of database 3.
    COstrelHintValue value((1 << 16) | 3);
    doc->UpdateAllViews(nullptr, kHintUpdateTags, &value);
    EXPECT_FALSE(third->Sheet().TagsPage(0).IsStale());
    EXPECT_TRUE(third->Sheet().TagsPage(1).IsStale());
    // Database 1 is open too, but the hint names database 3, so none of its pages may be marked.
    for (int i = 0; i < first->Sheet().TagsPageCount(); ++i)
        EXPECT_FALSE(first->Sheet().TagsPage(i).IsStale());

    // A common tag change reaches every tags page and the filter's common tags page.
    COstrelCapView *filterView = ViewOf<COstrelCapView>(doc);
    filterView->Sheet().CommonTagsPage().OnSetActive();
    doc->AddTag(CTagPosition{});
    EXPECT_TRUE(filterView->Sheet().CommonTagsPage().IsStale());
    // A page keeps separate marks for its own tags and for the common ones; a common tag change is
    // looked for in the second mark.
    EXPECT_TRUE(first->Sheet().TagsPage(0).IsCommonStale());
    EXPECT_TRUE(third->Sheet().TagsPage(0).IsCommonStale());

    // Database titles follow the description, then the identifier, then nothing.
    const std::string title = doc->GetTitle();
    // The identifier is set first, so the title with the description shows that the description
    // wins when both are present. Clearing them one at a time then uncovers the quoted identifier
    // and the placeholder.
    doc->SetDatabaseIdentifier(3, "THIRD");
    doc->SetDatabaseDescription(3, "Third one");
    EXPECT_EQ(third->GetParentFrame()->GetWindowText(), title + ":Third one Database");
    doc->SetDatabaseDescription(3, "");
    EXPECT_EQ(third->GetParentFrame()->GetWindowText(), title + ":\"THIRD\" Database");
    doc->SetDatabaseIdentifier(3, "");
    EXPECT_EQ(third->GetParentFrame()->GetWindowText(), title + ":<None specified> Database");
    doc->SetModifiedFlag(FALSE);
}

TEST_F(OstrelApp, WizardPathChecks) {
    // Each row gives the name entered, a part of the message expected and the path kept
    // afterwards. A refused name leaves the path empty; "plain" gets .cap added, while UPPER.CAP
    // is kept as typed, since the extension is compared without regard to case.
    struct Case {
        std::string name;
        std::string message; // empty: accepted
        std::string path;    // the path the wizard keeps
    } cases[] = {
        {"", "Must specify a file name.", ""},
        {dir / "notes.txt", "The file extension must be \".CAP\".", ""},
        {dir / "missing/new.cap", "This path does not exist.", ""},
        {dir / "plain", "", dir / "plain.cap"},
        {dir / "UPPER.CAP", "", dir / "UPPER.CAP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new wizard for each case keeps a path accepted earlier from being mistaken for the
        // result of this one.
        CNewServiceWizard wizard;
        if (!c.message.empty())
            prompts->ExpectMessageBox(c.message, IDOK);
        EXPECT_EQ(wizard.SetFilePath(c.name, true), c.message.empty());
        EXPECT_EQ(wizard.Path(), c.path);
        // Checked inside the loop, so a message that failed to appear is reported under the name
        // being tried.
        prompts->VerifyDone();
    }
    // An existing file is replaced only when the person agrees.
    std::string existing = CopyShipped("VUZ.cap");
    CNewServiceWizard wizard;
    prompts->ExpectMessageBox("This file already exists.", IDNO);
    EXPECT_FALSE(wizard.SetFilePath(existing, true));
    prompts->ExpectMessageBox("Must specify a service name.", IDOK);
    EXPECT_FALSE(wizard.SetName("", "x"));
    prompts->ExpectMessageBox("between 1 and 9", IDOK);
    // 10 is the first count above the allowed range of 1 to 9.
    EXPECT_FALSE(wizard.SetSeparator(CNewServiceWizard::kBlankLines, 10, "", true));
}

TEST_F(OstrelApp, WizardRunSavesAndOpensTheNewFilterAndRetriesAFailedSave) {
    Start();
    // The chosen folder goes away before the save, which then fails.
    std::string blocked = dir / "gone";
    std::filesystem::create_directories(blocked);
    std::string good = dir / "wizard.cap";
    // The runner fills in the wizard only while it has no path. If it is run again after the
    // failed save, it leaves the first run's answers in place and just accepts.
    app->SetWizardRunner([&](CNewServiceWizard &w) {
        if (w.Path().empty()) {
            EXPECT_TRUE(w.SetFilePath(blocked + "/new.cap", true));
            EXPECT_TRUE(w.SetName("Wizard Filter", "Made by the wizard"));
            w.SetContainsAnsi(false);
            EXPECT_TRUE(w.SetSeparator(CNewServiceWizard::kBlankLines, 2, "", true));
            // The first argument turns the tag format off, so the text given with it must not
            // reach the filter; the check further down expects an empty format.
            w.SetTagFormat(false, "typed before No");
            // The folder has to exist while SetFilePath checks the path, so it is removed only
            // after the path was accepted.
            std::filesystem::remove_all(blocked);
        }
        return true;
    });
    // The four answers follow the run: yes to the wizard, the notice that the filter was created,
    // the error from the failed save, and then a file choice that names a path which can be
    // written.
    prompts->ExpectMessageBox("Do you want to use the New Import Filter Wizard?", IDYES);
    prompts->ExpectMessageBox("You have just created an import filter.", IDOK);
    prompts->ExpectMessageBox("Error ", IDOK);
    prompts->ExpectFile(UiFileAnswer{true, {good}});
    app->OnFileNew();

    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    // The document must carry the path from the file choice and not the wizard's own path, whose
    // folder is gone.
    EXPECT_EQ(doc->GetPathName(), good);
    EXPECT_EQ(doc->GetBlankLineCount(), 2);
    int kind = -1;
    std::string text;
    doc->GetReferenceSeparator(kind, text);
    EXPECT_EQ(kind, 2);
    std::string format;
    doc->GetTagFormat(format);
    EXPECT_EQ(format, "");
    std::string name, description;
    doc->GetServiceName(name, description);
    // rfind with start 0 finds the text only at the very beginning, so this accepts a name that
    // has something added after it.
    EXPECT_EQ(name.rfind("Wizard Filter", 0), 0u) << name;
    EXPECT_EQ(description, "Made by the wizard");
    EXPECT_FALSE(doc->GetContainsAnsi());
    EXPECT_EQ(doc->GetDatabaseCount(), 1);
    EXPECT_EQ(doc->GetRefTypeCount(1), 1);
}

TEST_F(OstrelApp, NewWithoutTheWizardGivesAnUntitledFilterAndCancellingGivesNothing) {
    Start();
    // A runner that returns false stands for a cancelled wizard.
    app->SetWizardRunner([](CNewServiceWizard &) { return false; });
    prompts->ExpectMessageBox("Do you want to use the New Import Filter Wizard?", IDYES);
    app->OnFileNew();
    // No document of any type may be left behind by the cancelled run.
    for (CDocTemplate *tpl : app->GetDocTemplates())
        EXPECT_TRUE(tpl->GetDocuments().empty());
    prompts->ExpectMessageBox("Do you want to use the New Import Filter Wizard?", IDNO);
    app->OnFileNew();
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    // Even without the wizard, a new filter starts with one database that holds one reference
    // type.
    EXPECT_EQ(doc->GetDatabaseCount(), 1);
    EXPECT_EQ(doc->GetRefTypeCount(1), 1);
}

// The first reference type's own tags page of database 1, emptied and given
// `texts` (stored form) with `fields`.
CTagsPropPage &OwnTagsPage(COstrelDoc *doc, const std::vector<std::string> &texts,
                           const std::vector<int> &fields) {
    COstrelDbView *dbView = OpenDatabaseView(doc, 1);
    CTagsPropPage &page = dbView->Sheet().TagsPage(0);
    CTagPosition pos = page.Position();
    while (doc->GetTagCount(pos) > 0)
        doc->RemoveTag(pos);
    // fields needs an entry for each text, because both are read with the same index.
    for (size_t i = 0; i < texts.size(); ++i) {
        doc->AddTag(pos);
        pos.fTag = static_cast<int>(i);
        // The text is handed over in its visible form, as a cell would give it. The byte test
        // below checks that the stored form comes back unchanged.
        doc->SetTagText(pos, DisplayText(texts[i]));
        doc->SetTagField(pos, fields[i]);
    }
    // The tags were changed through the document, so the page is marked stale first and reloads
    // its grid when it becomes the active page.
    page.MarkStale();
    dbView->Sheet().SetActivePage(&page);
    return page;
}

// The position is taken by value, so setting the tag index leaves the caller's copy alone. The
// field is written only when the caller passes a place for it.
std::string StoredTag(COstrelDoc *doc, CTagPosition pos, int tag, int *field = nullptr) {
    int include = 0, f = 0;
    std::string text;
    pos.fTag = tag;
    doc->GetTag(pos, include, text, f);
    if (field)
        *field = f;
    return text;
}

TEST_F(OstrelApp, OwnTagsShowVisibleTextsAndFieldNamesAndAnEditKeepsEveryByte) {
    std::string path = CopyShipped("VUZ.cap");
    Start({path});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    // Texts whose line ends, tab code, spaces and glyph bytes a cell showing the
    // stored form would lose or turn into something else.
    const std::vector<std::string> texts = {"TI  - ", "N1\r", "A\nB", "X\x14Y", "\xA4\xB6", "%\xB6 "};
    const std::vector<int> fields = {0, 2, 3, 4, 5, 6};
    CTagsPropPage &page = OwnTagsPage(doc, texts, fields);
    CTagsGrid &grid = static_cast<CTagsGrid &>(page.Grid());
    ASSERT_EQ(grid.GetRowCount(), texts.size());
    EXPECT_EQ(grid.GetValueRowCol(0, 1), "Incl");
    EXPECT_EQ(grid.GetValueRowCol(0, 2), "Tag");
    EXPECT_EQ(grid.GetValueRowCol(0, 3), "Destination Field");
    for (size_t i = 0; i < texts.size(); ++i) {
        const ROWCOL row = static_cast<ROWCOL>(i) + 1;
        // Checks the starting bytes before any edit, so a difference found after the edit is due
        // to the grid and not to the way the tag was set up.
        ASSERT_EQ(StoredTag(doc, page.Position(), static_cast<int>(i)), texts[i]) << row;
        EXPECT_EQ(grid.GetValueRowCol(row, 2), DisplayText(texts[i])) << row;
        EXPECT_EQ(grid.GetValueRowCol(row, 3), FieldChoiceName(fields[i], page.RefTypeNumber())) << row;
        // An edit that leaves the shown text as it is changes no byte.
        grid.SetValueRange(CGXRange::Cell(row, 2), grid.GetValueRowCol(row, 2));
        EXPECT_EQ(StoredTag(doc, page.Position(), static_cast<int>(i)), texts[i]) << row;
    }
    // A visible line end typed into a cell is stored as a line end.
    grid.SetValueRange(CGXRange::Cell(2, 2), "N2\xB6");
    // The glyph \xB6 becomes \r here because it was newly typed, whereas the same byte already in
    // a stored text was kept above.
    EXPECT_EQ(StoredTag(doc, page.Position(), 1), "N2\r");
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(Reloaded(path), DumpFilterModel(*doc->GetService()));
}

TEST_F(OstrelApp, ATagTextAnotherRowHasIsReportedAndKept) {
    Start({CopyShipped("VUZ.cap")});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    CTagsPropPage &page = OwnTagsPage(doc, {"AU  - ", "TI  - ", ""}, {0, 0, 0});
    COstrelGrid &grid = page.Grid();
    struct Case {
        ROWCOL row;
        const char *typed;
        const char *message; // null: no message
    };
    // The cases build on each other. "au  - " differs from row 1 only in case and passes; "AU  - "
    // equals row 1 and is reported, with its spaces shown as glyphs. Empty texts are not reported,
    // even when all three rows have become empty.
    for (const Case &c :
         {Case{2, "au  - ", nullptr}, Case{2, "AU  - ", "AU\xB7\xB7-\xB7 has already been defined."},
          Case{3, "", nullptr}, Case{1, "", nullptr}, Case{2, "", nullptr}}) {
        if (c.message)
            prompts->ExpectMessageBox(c.message, IDOK);
        grid.SetValueRange(CGXRange::Cell(c.row, 2), c.typed);
        // The check is the same with and without a message: the report does not undo the edit, so
        // the duplicate text is stored too.
        EXPECT_EQ(StoredTag(doc, page.Position(), static_cast<int>(c.row) - 1), StoredText(c.typed))
            << c.typed;
        prompts->VerifyDone();
    }
    doc->SetModifiedFlag(FALSE);
}

TEST_F(OstrelApp, ADestinationChangeIsConfirmedAndANewParseMethodOpensTheTagEditor) {
    Start({CopyShipped("VUZ.cap")});
    COstrelDoc *doc = OnlyDoc();
    ASSERT_NE(doc, nullptr);
    // Two fields with different parse methods of their own.
    int normal = 0, other = 0;
    // Takes the first field of each kind from the lookup table, so the test does not depend on
    // fixed field numbers. Methods for none and for source are passed over for the second field.
    for (int f = 2; f <= kMaxField; ++f) {
        const int method = GetDefaultParseMethod(f);
        if (!normal && method == kParseNormal)
            normal = f;
        else if (!other && method != kParseNormal && method != kParseNone && method != kParseSource)
            other = f;
    }
    ASSERT_TRUE(normal && other);
    CTagsPropPage &page = OwnTagsPage(doc, {"AU  - "}, {normal});
    COstrelGrid &grid = page.Grid();
    CTagPosition pos = page.Position();
    CCapTagDefinition *definition = doc->GetTagObject(pos).fEntry->fDefinition;
    ASSERT_NE(definition, nullptr);
    // The definition is set to the method that belongs to its starting field, so any later
    // difference comes from the destination change.
    SetTagParseMethod(*definition, kParseNormal);
    const int refType = page.RefTypeNumber();

    // Refusing the change to <Source> puts the old field back.
    prompts->ExpectMessageBox("to <Source>?", IDNO);
    // The answer No must undo the whole edit, so the stored field, the cell's text and the parse
    // method are all checked.
    grid.SetValueRange(CGXRange::Cell(1, 3), FieldChoiceName(kSourceField, refType));
    int field = 0;
    StoredTag(doc, pos, 0, &field);
    EXPECT_EQ(field, normal);
    EXPECT_EQ(grid.GetValueRowCol(1, 3), FieldChoiceName(normal, refType));
    EXPECT_EQ(definition->fParseMethod, kParseNormal);

    // Agreeing to the other field's parse method sets it and opens the tag editor on the row.
    prompts->ExpectMessageBox(FieldChoiceName(other, refType), IDYES);
    // The question names the new field. With Yes, both the field and the parse method change, and
    // the method must be the new field's default.
    grid.SetValueRange(CGXRange::Cell(1, 3), FieldChoiceName(other, refType));
    StoredTag(doc, pos, 0, &field);
    EXPECT_EQ(field, other);
    EXPECT_EQ(definition->fParseMethod, GetDefaultParseMethod(other));
    bool opened = false;
    // The tag editor does not open inside SetValueRange but later, when the waiting messages are
    // handled. It is therefore queued after the edit and before PumpMessages.
    prompts->ExpectDialogClass("CTagEditPropSheet", [&](CDialog &d) {
        opened = true;
        // The editor is closed with Cancel, as the test only needs to see that it opened.
        static_cast<CTagEditPropSheet &>(d).PressButton(PSBTN_CANCEL);
    });
    UiContext::Get().PumpMessages();
    EXPECT_TRUE(opened);
    doc->SetModifiedFlag(FALSE);
}

} // namespace
