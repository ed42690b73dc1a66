// The batch dialogs over a list window's databases: the duplicate search fills the
// Duplicates tab with the planted duplicates, its range is checked before anything is
// searched, and the keyword sort writes the references it put in order.
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "RefWindowsTestEnv.h"
#include "maintenance/BatchOps.h"
#include "maintenance/ui/CBatchDialogs.h"
#include "ui_listctrls.h"

namespace {

// Fixture with one database of three references: A1 and C1 share author, year and title and differ
// only in Ref ID, while B1 matches neither. The hooks handed to each dialog record their calls in
// the members below, so a test can check after DoModal what the dialog asked of its window.
class BatchDialogsTest : public RefWindowsTest {
protected:
    void SetUp() override {
        RefWindowsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would run on a half-built environment.
        if (HasFatalFailure())
            return;
        db = OpenDatabase("Planted");
        auto twin = [](const char *id) {
            RefBuilder b;
            b.Id(id).Authors({"Smith, John"}).Year(1999).Title("Same title here");
            return b;
        };
        first = Add(db, twin("A1"));
        Add(db, RefBuilder().Id("B1").Authors({"Doe, Jane"}).Year(2001).Title("Other"));
        second = Add(db, twin("C1"));
        // Receives the groups a search found and turns them into the list's duplicate results;
        // keep holds the records FillDuplicateResults returned.
        SetDuplicateGroupsSink([this](int id, const std::vector<std::vector<uint32_t>> &groups) {
            keep = FillDuplicateResults(*list, id, groups);
        });
        auto *tpl =
            new CMultiDocTemplate(shellstr::kTplRefList, VL_RUNTIME_CLASS(CZorlDoc),
                                  VL_RUNTIME_CLASS(CRefListGridFrame), VL_RUNTIME_CLASS(CRefListGridView));
        auto *doc = DynamicDowncast<CZorlDoc>(OpenUnderMainFrame(tpl));
        frame = doc ? dynamic_cast<CRefListGridFrame *>(doc->GetListFrame()) : nullptr;
        ASSERT_NE(frame, nullptr);
        // Counts the call before querying, so shown also rises when the query fails; the tab opens
        // only after the query returned 0.
        hooks.showDuplicates = [this] {
            ++shown;
            if (list->ResultSetQueryB(1, CDBHDatabaseList::kDupCheckId) != 0)
                return false;
            frame->ShowDatabaseTab(reflist::kDuplicatesId);
            return true;
        };
        hooks.removeDuplicates = [this] { frame->RemoveDatabaseTab(reflist::kDuplicatesId); };
        hooks.enableListUpdates = [this](bool on) { updates.push_back(on); };
        hooks.referencesChanged = [this] { ++changed; };
    }
    void TearDown() override {
        // The sink captures this and is held outside the fixture, so it is cleared before the
        // fixture goes away.
        SetDuplicateGroupsSink({});
        CloseMainFrame();
        RefWindowsTest::TearDown();
    }
    uint16_t db = 0;
    uint32_t first = 0, second = 0;
    std::vector<uint32_t> keep;
    CRefListGridFrame *frame = nullptr;
    CBatchHooks hooks;
    int shown = 0, changed = 0;
    std::vector<bool> updates;
};

TEST_F(BatchDialogsTest, DuplicateSearchFillsTheDuplicatesTab) {
    // The answer is queued before DoModal, which returns only once the handler has closed the
    // dialog.
    prompts->ExpectDialog(batchdlg::kDupTemplateId, [](CDialog &d) {
        // The range starts as the database's first and last Ref ID.
        EXPECT_EQ(d.GetDlgItemText(batchdlg::kDupStart), "A1");
        EXPECT_EQ(d.GetDlgItemText(batchdlg::kDupEnd), "C1");
        d.ClickButton(batchdlg::kDupSearch);
    });
    CDupCheckBatchDlg dlg(*list, hooks);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The pair A1 and C1 counts as one duplicate, and the record kept is A1's, the first one
    // added.
    EXPECT_EQ(dlg.DuplicatesFound(), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(keep, std::vector<uint32_t>{first});
    ASSERT_NE(frame->FindDatabaseTab(reflist::kDuplicatesId), nullptr);
    EXPECT_EQ(frame->GetActiveListId(), reflist::kDuplicatesId);
    std::vector<std::string> ids = RefIds(reflist::kDuplicatesId);
    // Sorted because the order of the rows in the tab is not under test.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"A1", "C1"}));
    (void)second;
}

TEST_F(BatchDialogsTest, DuplicateSearchChecksItsRangeAndSaysWhenNothingIsFound) {
    struct Case {
        const char *start, *end, *message;
    } cases[] = {
        {"C1", "A1", "must be less than or the same as"},
        {"A1", "", "fields cannot be empty"},
        {"B1", "B1", "No duplicates found!"},
    };
    // C1 to A1 runs backwards, an empty end is no range, and B1 to B1 holds a single reference,
    // which has nothing to pair with.
    for (const Case &c : cases) {
        prompts->ExpectDialog(batchdlg::kDupTemplateId, [&](CDialog &d) {
            d.SetDlgItemText(batchdlg::kDupStart, c.start);
            d.SetDlgItemText(batchdlg::kDupEnd, c.end);
            d.ClickButton(batchdlg::kDupSearch);
            d.ClickButton(IDCANCEL); // the dialog stayed open
        });
        // The message appears while the handler above is clicking Search, so it too must be queued
        // before DoModal.
        prompts->ExpectMessageBox(c.message, IDOK);
        CDupCheckBatchDlg dlg(*list, hooks);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.message;
    }
    // Checked after all three cases: neither a refused range nor a search without result calls the
    // hook or opens the tab.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(frame->FindDatabaseTab(reflist::kDuplicatesId), nullptr);
}

TEST_F(BatchDialogsTest, KeywordSortWritesTheReferencesItPutInOrder) {
    // The only reference here with keywords, which is why the batch reports exactly 1 modified.
    const uint32_t unsorted = Add(db, RefBuilder().Id("D1").Title("Keywords").Keywords({"zebra", "apple"}));
    prompts->ExpectDialog(batchdlg::kProcessTemplateId, [](CDialog &d) {
        EXPECT_EQ(d.GetWindowText(), "Batch Keyword List Sort");
        EXPECT_EQ(d.GetDlgItemText(IDOK), "Sort");
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("Batch process completed.  1 reference(s) modified.", IDOK);
    CBatchKwListSortDlg dlg(*list, hooks);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    TDBMReference ref;
    TDBMRecNum rec(unsorted);
    // Read back from the database, so the sorted order is proved to be stored and not merely held
    // by the dialog.
    ASSERT_EQ(Handle(db)->ReadWholeReference(rec, ref), 0);
    EXPECT_EQ(TermsOf(ref, 7), (std::vector<std::string>{"apple", "zebra"}));
    // List updates go off once and come back on once around the run, followed by a single change
    // notice.
    EXPECT_EQ(updates, (std::vector<bool>{false, true}));
    EXPECT_EQ(changed, 1);
}

TEST_F(BatchDialogsTest, KeywordBatchesRefuseReadOnlyAndEmptyDatabases) {
    // With the filled database removed, the batch has only the empty one to work on; no dialog is
    // queued, as the message alone is expected before IDCANCEL.
    list->RemoveDatabase(db);
    OpenDatabase("Empty");
    prompts->ExpectMessageBox("Cannot perform batch process in empty or read-only databases.", IDOK);
    CBatchKwScanDlg dlg(*list, hooks);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(BatchDialogsTest, KeywordScanListsTheFreeTextFieldsAndRemembersTheChoice) {
    std::string stored = std::string(38, '0');
    // Both hooks work on the local string, so the choice written by the dialog can be read after
    // it closes.
    hooks.readScanFields = [&] { return stored; };
    hooks.writeScanFields = [&](const std::string &s) { stored = s; };
    std::vector<int> listed;
    prompts->ExpectDialog(batchdlg::kScanTemplateId, [&](CDialog &d) {
        // The cast holds because the dialog run below is a CBatchKwScanDlg.
        auto &scan = static_cast<CBatchKwScanDlg &>(d);
        listed = scan.ListedFields();
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled()); // no field chosen yet
        auto *fields = DynamicDowncast<CListBox>(d.GetDlgItem(batchdlg::kFields));
        ASSERT_NE(fields, nullptr);
        fields->UserSelect(0, true);
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("Batch process completed.", IDOK);
    CBatchKwScanDlg dlg(*list, hooks);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Guards the front() call below, which is undefined on an empty vector.
    ASSERT_FALSE(listed.empty());
    // Row 0 was selected, so the stored string must parse to exactly the first listed field.
    EXPECT_EQ(ParseScanFields(stored), std::vector<int>{listed.front()});
}

} // namespace
