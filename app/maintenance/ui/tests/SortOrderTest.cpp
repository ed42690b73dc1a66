// Changing a database's sort order and text sort: the sort-order index alone for new keys,
// the full rebuild with the ".bkx" backup for a new text sort, and the rollback of a failed
// full rebuild.
#include "MaintenanceDbFixture.h"

#include "database/access/CDBHDatabaseList.h"
#include "maintenance/ui/CDBSort.h"
#include "ui_listctrls.h"

namespace {

using namespace dbsort;

// A rebuild that fails halfway: it leaves a broken new index file behind. The index file is
// read back just before the database opens again.
class FailingSort : public CDBSort {
public:
    using CDBSort::CDBSort;
    // Copies of the ".bkx" file as the rebuild starts and of the ".vlx" file as the database is
    // about to reopen. Equal contents prove that the restore copied the index back.
    std::vector<uint8_t> backupBytes, restoredBytes;

protected:
    int ReopenDatabase(TZorlDataBase &db, const std::string &basePath, int mode) override {
        // Read before the base class opens the database, so the bytes are those of the restored
        // file and not of one already in use.
        restoredBytes = ReadAll(basePath + ".vlx");
        return CDBSort::ReopenDatabase(db, basePath, mode);
    }
    int RunIndexRebuild(const std::string &basePath) override {
        backupBytes = ReadAll(basePath + ".bkx");
        // The four bytes overwrite the real index, so a rollback that merely deleted the backup
        // would be caught by the byte comparison.
        WriteAll(basePath + ".vlx", {1, 2, 3, 4});
        return 12204;
    }
};

// Every test starts with the fixture's database open and current in a fresh list, which is what
// the sort dialog works on.
class SortOrderTest : public MaintenanceDbTest {
protected:
    void SetUp() override {
        MaintenanceDbTest::SetUp();
        list = std::make_unique<CDBHDatabaseList>(scratch.Dir());
        std::unique_ptr<TDBMDataBase> db = OpenDb(base);
        id = CDBHDatabaseList::kNoId;
        // The plain pointer is taken before the database is handed to the list. It holds only as
        // long as the list does: after list.reset() a test must read through a newly opened
        // database.
        engine = static_cast<TZorlDataBase *>(db.get());
        ASSERT_EQ(list->AddEngineDatabase(db, id), 0);
        list->SetCurrentDatabase(id);
    }
    void TearDown() override {
        // Dropping the list closes the database, which has to happen before the base class tears
        // down its own part.
        list.reset();
        MaintenanceDbTest::TearDown();
    }
    // Entries are found by their item data, the field number, and not by position, so the order of
    // the list does not matter. A number that is not listed fails the test.
    static void Select(CDialog &d, UINT listId, std::uintptr_t data) {
        auto *combo = DynamicDowncast<CComboBox>(d.GetDlgItem(listId));
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemData(i) == data) {
                combo->UserSelect(i);
                return;
            }
        ADD_FAILURE() << "no entry " << data << " in list " << listId;
    }
    // Chooses the international word sort with the second language of the list.
    static int ChooseInternational(CDialog &d) {
        // The first two arguments give the range of buttons to clear, the third the one to set.
        d.CheckRadioButton(CDBSort::kCharacterSet, CDBSort::kInternational, CDBSort::kInternational);
        auto *languages = DynamicDowncast<CComboBox>(d.GetDlgItem(CDBSort::kLanguageList));
        EXPECT_GT(languages->GetCount(), 1);
        languages->UserSelect(1);
        // Returns the language's item data, which the caller can compare with the database's
        // GetSetting2.
        return static_cast<int>(languages->GetItemData(1));
    }
    // The dialog asks for field 3 first with the international text sort and closes; the
    // question whether to change the text sort gets `answer`.
    void ExpectFieldSortWithInternationalText(int answer) {
        prompts->ExpectDialog(CDBSort::kTemplateId, [](CDialog &d) {
            Select(d, kField1, 3);
            ChooseInternational(d);
            // The question comes up during this click and is answered from the queue. The dialog
            // stays open after it, so the next click is needed to close it.
            d.ClickButton(IDOK);
            d.ClickButton(IDCANCEL);
        });
        prompts->ExpectMessageBox("Changing the text sort", answer);
    }
    std::unique_ptr<CDBHDatabaseList> list;
    TZorlDataBase *engine = nullptr;
    uint16_t id = 0;
};

// No message box about the text sort is queued here: a change of keys alone must go straight to
// the closing message. Sorted by field 3, the titles turn from Zeta, Mid, Alpha into Alpha, Mid,
// Zeta.
TEST_F(SortOrderTest, NewKeysRebuildTheSortOrderIndexWithoutAskingAboutTheTextSort) {
    EXPECT_EQ(SortedTitles(*engine), (std::vector<std::string>{"Zeta", "Mid", "Alpha"})); // by author
    prompts->ExpectDialog(CDBSort::kTemplateId, [&](CDialog &d) {
        auto &dlg = static_cast<CDBSort &>(d);
        EXPECT_EQ(dlg.GetSelectedEntry(), 1); // the current database
        EXPECT_EQ(d.GetDlgItemText(IDOK), "Sort");
        Select(d, kField1, 3); // title
        d.ClickButton(IDOK);
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("Resort successfully completed.", IDOK);
    CDBSort dlg(*list);
    dlg.DoModal();
    int32_t order[6] = {};
    engine->GetStoredSortOrder(order);
    EXPECT_EQ(order[0], 3);
    EXPECT_EQ(SortedTitles(*engine), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
}

TEST_F(SortOrderTest, ANewTextSortRebuildsEveryIndexAndLeavesNoBackup) {
    int language = 0;
    prompts->ExpectDialog(CDBSort::kTemplateId, [&](CDialog &d) {
        language = ChooseInternational(d);
        d.ClickButton(IDOK);
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("Changing the text sort will require rebuilding all of the database indexes",
                              IDOK);
    prompts->ExpectMessageBox("Sort successfully completed.", IDOK);
    CDBSort dlg(*list);
    dlg.DoModal();
    EXPECT_FALSE(FileExists(base + ".bkx"));
    ASSERT_TRUE(engine->IsOpen());
    EXPECT_EQ(engine->GetAccessMode(), 1);
    // The first setting holds the kind of text sort, 2 for the international one, and the second
    // holds its language.
    EXPECT_EQ(engine->GetSetting1(), 2);
    EXPECT_EQ(engine->GetSetting2(), language);
    EXPECT_EQ(engine->GetRecordCount(), 3u);

    // The header keeps the new text sort on disk.
    list.reset();
    auto again = OpenDb(base);
    EXPECT_EQ(again->GetSetting1(), 2);
    EXPECT_EQ(again->GetSetting2(), language);
    EXPECT_EQ(SortedTitles(*again).size(), 3u);
}

TEST_F(SortOrderTest, AFailedFullRebuildPutsTheIndexAndTheHeaderBack) {
    int32_t before[6] = {};
    engine->GetStoredSortOrder(before);
    // The script changes both the first key and the text sort, so the rollback has to undo the two
    // together.
    ExpectFieldSortWithInternationalText(IDOK);
    prompts->ExpectMessageBox("Sort failed!! Original indexes restored.", IDOK);
    FailingSort dlg(*list);
    dlg.DoModal();
    // Without this check two empty vectors would compare equal below, and the test would pass with
    // no backup made.
    ASSERT_FALSE(dlg.backupBytes.empty());
    EXPECT_FALSE(FileExists(base + ".bkx"));
    ASSERT_TRUE(engine->IsOpen());
    EXPECT_EQ(engine->GetSetting1(), 0);
    int32_t after[6] = {};
    engine->GetStoredSortOrder(after);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    // The titles come out in the old order again, which shows that the restored index is usable as
    // well as present.
    EXPECT_EQ(SortedTitles(*engine), (std::vector<std::string>{"Zeta", "Mid", "Alpha"}));

    // The index file put back is the one set aside, byte for byte.
    EXPECT_EQ(dlg.restoredBytes, dlg.backupBytes);
    list.reset(); // closes the database
    auto again = OpenDb(base);
    EXPECT_EQ(again->GetSetting1(), 0);
    again->GetStoredSortOrder(after);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
}

// Cancelling the question must drop the new first key along with the text sort, although the key
// alone would have needed no question.
TEST_F(SortOrderTest, DecliningTheFullRebuildChangesNothing) {
    int32_t before[6] = {};
    engine->GetStoredSortOrder(before);
    ExpectFieldSortWithInternationalText(IDCANCEL);
    CDBSort dlg(*list);
    dlg.DoModal();
    int32_t after[6] = {};
    engine->GetStoredSortOrder(after);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    EXPECT_EQ(engine->GetSetting1(), 0);
}

TEST_F(SortOrderTest, TheLanguageCountsOnlyForTheInternationalSort) {
    CDBSort dlg(*list);
    prompts->ExpectDialog(CDBSort::kTemplateId, [&](CDialog &d) {
        auto &s = static_cast<CDBSort &>(d);
        // The database has text sort 0. With 0 again, language 7 is ignored; 2 and 1 differ from 0
        // and count as a change whatever the language.
        EXPECT_FALSE(s.IsTextSortChanged(0, 7));
        EXPECT_TRUE(s.IsTextSortChanged(2, 7));
        EXPECT_TRUE(s.IsTextSortChanged(1, 0));
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(SortOrderTest, WithoutAnExclusiveDatabaseTheButtonSavesTheDefaults) {
    list.reset();
    list = std::make_unique<CDBHDatabaseList>(scratch.Dir());
    // Mode 3 replaces the mode 1 database from SetUp, so the dialog has no exclusively opened
    // database to sort.
    std::unique_ptr<TDBMDataBase> shared = OpenDb(base, 3);
    id = CDBHDatabaseList::kNoId;
    ASSERT_EQ(list->AddEngineDatabase(shared, id), 0);
    // The defaults are shared by the whole process, so they are copied here and put back at the
    // end for later tests.
    const CDBSortDefaults saved = DatabaseSortDefaults();
    prompts->ExpectDialog(CDBSort::kTemplateId, [&](CDialog &d) {
        auto *databases = DynamicDowncast<CComboBox>(d.GetDlgItem(CDBSort::kDatabaseList));
        // The single entry is the one for the defaults: the open database is left out, whereas in
        // exclusive mode it was entry 1.
        EXPECT_EQ(databases->GetCount(), 1);
        EXPECT_EQ(d.GetDlgItemText(IDOK), "Save");
        Select(d, kField2, 0);
        d.CheckRadioButton(CDBSort::kCharacterSet, CDBSort::kInternational, CDBSort::kSystemWord);
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsWindow()); // still open
        d.ClickButton(IDCANCEL);
    });
    CDBSort dlg(*list);
    dlg.DoModal();
    EXPECT_EQ(DatabaseSortDefaults().order[2], 0);
    EXPECT_EQ(DatabaseSortDefaults().textSortType, 1);
    DatabaseSortDefaults() = saved;
}

TEST_F(SortOrderTest, TheRebuildVariantLeavesTheKeysAloneWhileTryToRebuildIsChecked) {
    CDBSortRebuildDlg dlg;
    prompts->ExpectDialog(CDBSortRebuildDlg::kTemplateId, [&](CDialog &d) {
        EXPECT_FALSE(d.GetDlgItem(kField1)->IsWindowEnabled());
        // Selecting by program works even on a disabled list. The first key still comes back as 4
        // and not 3, so the dialog ignores the lists while the box is checked.
        Select(d, kField1, 3);
        d.ClickButton(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_tryRebuild, 1);
    EXPECT_EQ(dlg.m_sortOrder[0], 4);

    prompts->ExpectDialog(CDBSortRebuildDlg::kTemplateId, [&](CDialog &d) {
        d.CheckDlgButton(kTryRebuild, 0);
        // CheckDlgButton changes the mark without notifying the dialog, so the command is sent by
        // hand to make it enable the key lists.
        d.SendMessage(WM_COMMAND, kTryRebuild, 0);
        EXPECT_TRUE(d.GetDlgItem(kField1)->IsWindowEnabled());
        Select(d, kField1, 3);
        d.ClickButton(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_tryRebuild, 0);
    EXPECT_EQ(dlg.m_sortOrder[0], 3);
}

} // namespace
