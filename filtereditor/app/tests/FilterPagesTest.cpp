// The filter window's pages and dialogs, scripted: deletions confirmed row by row
// with Yes to All and the last-row rule, new databases, the format, text style
// and properties pages writing back only once changed, the tag browser, and the
// copy dialogs copying into another open filter.
#include <gtest/gtest.h>

#include "CapModel.h"
#include "OstrelAppTestEnv.h"
#include "OstrelDialogs.h"
#include "OstrelHiddenChars.h"
#include "OstrelStrings.h"
#include "TagEditSheet.h"

using namespace ostreltest;

namespace {

// Drives the real pages and dialogs as a user would and then checks the document behind them. Most
// tests call Start, which opens copies of shipped filters and fills docs in the order of the
// names. Each expected dialog or message is queued before the click that opens it, and its lambda
// plays the user while the dialog is up. Tests that changed an opened filter clear its modified
// flag at the end, so that closing it raises no question about saving.
class FilterPages : public OstrelAppTest {
protected:
    // Starts the program on copies of the shipped filters named.
    void Start(std::vector<std::string> names) {
        std::vector<std::string> files;
        for (const std::string &n : names)
            files.push_back(CopyShipped(n));
        // The ASSERT macros return from the function they stand in and need it to be void, so
        // Start passes its result through docs.
        ASSERT_TRUE(StartApp(files));
        docs = Docs();
        ASSERT_EQ(docs.size(), names.size());
    }
    COstrelCapView *View(COstrelDoc *doc) { return ViewOf<COstrelCapView>(doc); }
    std::vector<COstrelDoc *> docs;
};

TEST_F(FilterPages, DeletingAllDatabasesWithYesToAllKeepsTheLastOne) {
    Start({"VUZ.cap"});
    COstrelDoc *doc = docs[0];
    CDatabasesPropPage &page = View(doc)->Sheet().DatabasesPage();
    ASSERT_TRUE(page.ClickButton(kCtlPageNew));
    ASSERT_TRUE(page.ClickButton(kCtlPageNew));
    ASSERT_EQ(doc->GetDatabaseCount(), 3);
    EXPECT_EQ(doc->GetRefTypeCount(3), 1) << "a new database starts with one reference type";
    // The description marks the first database, so the test can tell which one survived.
    doc->SetDatabaseDescription(1, "First");
    page.Grid().SelectRange(CGXRange::RowRange(1, 3));
    // Rows are deleted from the bottom up, so the first question is about database 3. Yes to All
    // then covers database 2 without asking, and row 1 meets the message about the last database:
    // three databases become one.
    prompts->ExpectDialogClass("CConfirmDlg", [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(kCtlConfirmText).rfind("Delete database 3, ", 0), 0u);
        d.ClickButton(kCtlYesToAll);
    });
    prompts->ExpectMessageBox("Cannot delete the last database.", IDOK);
    ASSERT_TRUE(page.ClickButton(kCtlPageDelete));
    ASSERT_EQ(doc->GetDatabaseCount(), 1);
    std::string id, description;
    doc->GetDatabase(1, id, description);
    EXPECT_EQ(description, "First");

    // Cancel at the second question keeps the first deletion and the rest.
    ASSERT_TRUE(page.ClickButton(kCtlPageNew));
    ASSERT_TRUE(page.ClickButton(kCtlPageNew));
    doc->SetDatabaseDescription(2, "Second");
    page.Grid().SelectRange(CGXRange::RowRange(1, 3));
    // Again there are three. Yes removes database 3 and Cancel stops at 2, so two remain and
    // "Second" is still at number 2.
    prompts->ExpectDialogClass("CConfirmDlg", [](CDialog &d) { d.ClickButton(IDYES); });
    prompts->ExpectDialogClass("CConfirmDlg", [](CDialog &d) { d.ClickButton(IDCANCEL); });
    ASSERT_TRUE(page.ClickButton(kCtlPageDelete));
    ASSERT_EQ(doc->GetDatabaseCount(), 2);
    doc->GetDatabase(2, id, description);
    EXPECT_EQ(description, "Second");
    doc->SetModifiedFlag(FALSE);
}

TEST_F(FilterPages, FormatAndStylePagesWriteBackOnlyOnceChanged) {
    Start({"VUZ.cap"});
    COstrelDoc *doc = docs[0];
    CServicePropSheet &sheet = View(doc)->Sheet();
    ASSERT_TRUE(sheet.SetActivePage(&sheet.FormatPage()));
    ASSERT_TRUE(sheet.SetActivePage(&sheet.TextStylePage()));
    ASSERT_TRUE(sheet.SetActivePage(0));
    // Each page was opened and left again, which is when changed values would have been written.
    EXPECT_FALSE(doc->IsModified()) << "pages never changed write nothing";

    CRefAndTagFormatPropPage &format = sheet.FormatPage();
    ASSERT_TRUE(sheet.SetActivePage(&format));
    auto &type = *static_cast<CComboBox *>(format.GetDlgItem(kCtlSeparatorType));
    type.UserSelect(3);
    EXPECT_TRUE(format.GetDlgItem(kCtlBrowseTags)->IsWindowEnabled()) << "First tag";
    // Choice 2 separates by blank lines, so neither the tag browser nor the separator text
    // applies. The same 2 comes back below as the stored kind.
    type.UserSelect(2);
    EXPECT_FALSE(format.GetDlgItem(kCtlBrowseTags)->IsWindowEnabled());
    EXPECT_FALSE(format.GetDlgItem(kCtlSeparator)->IsWindowEnabled());
    format.TypeInto(kCtlBlankLines, "12");
    prompts->ExpectMessageBox("", IDOK); // the count must lie from 1 to 9
    // 12 lies outside the range, so the page refuses to be left; with 3 the same switch succeeds
    // and writes the values.
    EXPECT_FALSE(sheet.SetActivePage(0));
    format.TypeInto(kCtlBlankLines, "3");
    ASSERT_TRUE(sheet.SetActivePage(0));
    int kind = 0;
    std::string text;
    doc->GetReferenceSeparator(kind, text);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(doc->GetBlankLineCount(), 3);
    // The kind alone is not enough: the service's separator must also have been filled with sets.
    EXPECT_EQ(doc->GetService()->fRefFormat.fSeparator.fSets.empty(), false);

    CTextStylePropPage &styles = sheet.TextStylePage();
    ASSERT_TRUE(sheet.SetActivePage(&styles));
    styles.TypeInto(kCtlFirstStyleEdit, "<b>");
    // The stop sequence's field is two ids after the start sequence's, and this first pair belongs
    // to bold.
    styles.TypeInto(kCtlFirstStyleEdit + 2, "</b>");
    // The document's save check asks the active page for its values.
    doc->UpdateAllViews(nullptr, kHintCanSave, nullptr);
    std::string start, stop;
    doc->GetStyleSequences(COstrelDoc::kBold, start, stop);
    EXPECT_EQ(start, "<b>");
    EXPECT_EQ(stop, "</b>");
    doc->SetModifiedFlag(FALSE);
}

TEST_F(FilterPages, PropertiesPageShowsTheNameWithoutItsMarkAndTheVersions) {
    Start({"VUZ.cap"});
    COstrelDoc *doc = docs[0];
    CServicePropSheet &sheet = View(doc)->Sheet();
    CServicePropPage &page = sheet.PropertiesPage();
    ASSERT_TRUE(sheet.SetActivePage(&page));
    // The page shows the name without its mark, while the document keeps it. That is why the
    // stored name is compared below only by its beginning.
    EXPECT_EQ(page.GetDlgItemText(kCtlServiceName), "VUZ Tagged Format");
    EXPECT_EQ(page.GetDlgItemText(kCtlFileName), doc->GetPathName());
    EXPECT_EQ(page.GetDlgItemText(kCtlFileAccess), "READ-WRITE");
    page.TypeInto(kCtlDescription, "Changed here");
    ASSERT_TRUE(sheet.SetActivePage(0));
    std::string name, description;
    doc->GetServiceName(name, description);
    EXPECT_EQ(description, "Changed here");
    EXPECT_EQ(name.rfind("VUZ Tagged Format", 0), 0u);
    // Versions are stored in hundredths, and the text keeps both decimals: 105 gives 1.05, not
    // 1.5.
    for (auto [version, text] : {std::pair{105, "1.05"}, {120, "1.20"}, {201, "2.01"}})
        EXPECT_EQ(FilterVersionText(version), text);
    doc->SetModifiedFlag(FALSE);
}

TEST_F(FilterPages, TagBrowserListsEachTextOnceAndReturnsItStored) {
    auto doc = std::make_unique<COstrelCapDoc>();
    // The unique_ptr owns this document. With auto-delete left on, the document would delete
    // itself on closing and be freed twice.
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    CTagPosition common;
    doc->AddTag(common);
    doc->SetTagText(common, "AU");
    common.fTag = 1;
    // This text differs from the first only in case, so the three tags make two entries in the
    // list.
    doc->SetTagText(common, "au");
    CTagPosition own{false, 0, 0, 0};
    doc->AddTag(own);
    doc->SetTagText(own, std::string("X") + ostrel::kPilcrow);
    CBrowseTagDlg browse(doc.get(), "First tag");
    prompts->ExpectDialogClass("CBrowseTagDlg", [](CDialog &d) {
        EXPECT_EQ(d.GetWindowText(), "First tag");
        auto &list = *static_cast<CListBox *>(d.GetDlgItem(kCtlBrowseList));
        ASSERT_EQ(list.GetCount(), 2);
        list.UserSelect(1);
        EXPECT_EQ(list.GetText(1), std::string("X") + ostrel::kPilcrow);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(browse.DoModal(), IDOK);
    // The list shows the carriage return as a pilcrow, but the result is the stored form: the
    // pilcrow comes back as \r.
    EXPECT_EQ(browse.Result(), "X\r");

    COstrelCapDoc empty;
    empty.m_bAutoDelete = FALSE;
    ASSERT_TRUE(empty.OnNewDocument());
    CBrowseTagDlg none(&empty, "");
    prompts->ExpectDialogClass("CBrowseTagDlg", [](CDialog &d) {
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled()) << "nothing to choose";
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(none.DoModal(), IDCANCEL);
}

TEST_F(FilterPages, CopyDialogsCopyIntoAnotherOpenFilterAndStayOpen) {
    Start({"VUZ.cap", "Medline.cap"});
    COstrelDoc *source = docs[0], *target = docs[1];
    const int before = target->GetDatabaseCount();
    CDatabasesPropPage &page = View(source)->Sheet().DatabasesPage();
    prompts->ExpectDialogClass("CCopyDbDlg", [&](CDialog &d) {
        auto &documents = *static_cast<CComboBox *>(d.GetDlgItem(kCtlCopyDbDocuments));
        // The list offers every open filter, the source included; entry 1 is the target.
        ASSERT_EQ(documents.GetCount(), 2);
        documents.UserSelect(1);
        ASSERT_TRUE(d.ClickButton(kCtlCopyAll));
        auto &copied = *static_cast<CListBox *>(d.GetDlgItem(kCtlCopyDbTarget));
        EXPECT_EQ(copied.GetCount(), before + source->GetDatabaseCount());
        EXPECT_FALSE(d.GetDlgItem(ID_HELP)->IsWindowVisible());
        // Cancel only closes the dialog. The copy was made at the click on Copy All, and the count
        // checked after the dialog confirms that it stays.
        d.ClickButton(IDCANCEL);
    });
    ASSERT_TRUE(page.ClickButton(kCtlPageCopy));
    EXPECT_EQ(target->GetDatabaseCount(), before + source->GetDatabaseCount());
    EXPECT_TRUE(View(target)->Sheet().DatabasesPage().IsStale()) << "the target reloads when next shown";

    // A document item of the tag copy's tree forces the common tags.
    CTagsPropPage &common = View(source)->Sheet().CommonTagsPage();
    ASSERT_TRUE(View(source)->Sheet().SetActivePage(&common));
    const int commons = target->GetTagCount(CTagPosition{});
    prompts->ExpectDialogClass("CCopyTagDlg", [&](CDialog &d) {
        auto &tree = *static_cast<CTreeCtrl *>(d.GetDlgItem(kCtlCopyTree));
        // The root item is the first document, so its next sibling is the second one, the target.
        tree.SelectItem(tree.GetNextSiblingItem(tree.GetRootItem()));
        EXPECT_EQ(d.IsDlgButtonChecked(kCtlCopyTagCommon), 1);
        EXPECT_FALSE(d.GetDlgItem(kCtlCopyTagRefTypes)->IsWindowEnabled());
        // OK copies and leaves the dialog open, so Cancel is needed to end it. One tag is copied,
        // hence the count of one more below.
        ASSERT_TRUE(d.ClickButton(IDOK));
        d.ClickButton(IDCANCEL);
    });
    ASSERT_TRUE(common.ClickButton(kCtlPageCopy));
    EXPECT_EQ(target->GetTagCount(CTagPosition{}), commons + 1);
    source->SetModifiedFlag(FALSE);
    target->SetModifiedFlag(FALSE);
}

TEST_F(FilterPages, EditOnATagsPageOpensTheTagEditorAndTheGridShowsTheResult) {
    Start({"VUZ.cap"});
    COstrelDoc *doc = docs[0];
    CTagsPropPage &common = View(doc)->Sheet().CommonTagsPage();
    ASSERT_TRUE(View(doc)->Sheet().SetActivePage(&common));
    // The current row decides which tag is edited: row 2 is the second common tag.
    ASSERT_TRUE(common.Grid().SetCurrentCell(2, 1));
    prompts->ExpectDialogClass("CTagEditPropSheet", [](CDialog &d) {
        auto &sheet = static_cast<CTagEditPropSheet &>(d);
        // The editor shows spaces as middle dots, so this is T1, two spaces and a hyphen.
        EXPECT_EQ(sheet.TagPage().GetDlgItemText(kCtlTag), "T1\xB7\xB7-");
        sheet.TagPage().TypeInto(kCtlTag, "TT");
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_TRUE(common.ClickButton(kCtlPageEdit));
    // No reload is asked for here: applying the sheet has to refresh the grid by itself.
    EXPECT_EQ(common.Grid().GetValueRowCol(2, 1), "TT");
    doc->SetModifiedFlag(FALSE);
}

} // namespace
