// The "Reference Index" dialogs and the sort progress dialog, driven headless through
// the scripted prompt provider: opening with and without references, radio buttons by
// marks, New with a unique name, Delete and Clear, Add from a database, the view and the
// retrieval results, and the progress dialog's owner and cancel.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/access/CDBHRefList.h"
#include "database/access/TAllDBView.h"
#include "database/dialogs/CDBHProgressSortDlg.h"
#include "database/dialogs/TransferIdxDlg.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

namespace {

// Drives the real dialogs against in-memory databases and a process-wide index system that keeps
// its files in a temporary folder, with FakeFrame answering for the reference-list window. A
// dialog test queues the prompts it expects and then calls DoModal, which runs the queued handler;
// the handler clicks buttons and ends the dialog with IDCANCEL. Prompts that a click raises are
// queued inside the handler before that click. Stored records are read back through Walk once the
// dialog has closed.
struct FakeFrame : ITransferIdxFrame {
    WORD_ID GetActiveId() override { return active; }
    int GetFirstDatabaseTab(WORD_ID &id, std::string &title) override {
        // Restarting the cursor here lets every dialog opened in one test see the tabs from the
        // start.
        next = 0;
        return GetNextDatabaseTab(id, title);
    }
    int GetNextDatabaseTab(WORD_ID &id, std::string &title) override {
        // Past the last tab, id and title are left as they were.
        if (next >= tabs.size())
            return -1;
        id = tabs[next].first;
        title = tabs[next].second;
        ++next;
        return 0;
    }
    // An id without an entry gets an empty vector from operator[], which means no row is selected.
    std::vector<int> GetSelectedRows(WORD_ID id) override { return rows[id]; }
    WORD_ID active = CDBHDatabaseList::kNoId;
    std::vector<std::pair<WORD_ID, std::string>> tabs;
    std::map<WORD_ID, std::vector<int>> rows;
    size_t next = 0;
};

struct DialogFixture : ::testing::Test {
    void SetUp() override {
        UiContext::Reset();
        prompts = &UiContext::Get().UseScriptedPrompts();
        // A prompt failure is turned into a test failure here instead of being lost inside the
        // modal call.
        prompts->SetFailureHandler([](const std::string &w) { ADD_FAILURE() << w; });
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("trf-dlg-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The index system outlives the fixture, so indexes left by the previous test are dropped
        // before the folder is set.
        GetTransferIdxSys().Clear();
        GetTransferIdxSys().SetUserDataFolder(folder.string());
        // The source captures this fixture and hands out its member, so TearDown must remove it
        // before the fixture dies.
        SetTransferIdxFrameSource([this] { return &frame; });
        SetRefListProgressFactory([](const std::string &) { return nullptr; });
    }
    void TearDown() override {
        // Expectations still in the queue mean that a message or dialog did not appear.
        EXPECT_TRUE(prompts->VerifyDone());
        SetTransferIdxFrameSource({});
        SetRefListProgressFactory({});
        list.reset();
        std::filesystem::remove_all(folder);
    }
    // Adds a database with the given number of references and returns its id. Titles count from 0
    // but record numbers from 1, so Add("alpha", 3) gives record 1 the title "alpha0".
    WORD_ID Add(const std::string &name, int refs) {
        auto db = std::make_unique<CDBHMemoryDatabase>(name);
        for (int i = 0; i < refs; ++i)
            db->AddTitled(name + std::to_string(i));
        // The list takes the pointer by reference, so the derived pointer is first moved into a
        // variable of the base type.
        std::unique_ptr<TDBMDataBase> given = std::move(db);
        WORD_ID id = CDBHDatabaseList::kNoId;
        EXPECT_EQ(list->AddEngineDatabase(given, id), 0);
        return id;
    }
    static CButton *Button(CDialog &d, UINT id) { return DynamicDowncast<CButton>(d.GetDlgItem(id)); }
    static CListBox *Names(CDialog &d) {
        return DynamicDowncast<CListBox>(d.GetDlgItem(CDlgTransferIndex::kListId));
    }
    static CComboBox *Lists(CDialog &d) {
        return DynamicDowncast<CComboBox>(d.GetDlgItem(CDlgTransferIndex::kComboId));
    }
    // Collects the record numbers indexed for one database, in the order the index system delivers
    // them. The id must come from Add, because the handle is used without a null check.
    std::vector<uint32_t> Walk(WORD_ID id) {
        CDBHDatabase *h = nullptr;
        list->GetDatabase(id, h);
        std::vector<uint32_t> out;
        TDBMRecNum rec;
        for (int more = GetTransferIdxSys().GetFirstRecNum(h->GetDatabase(), rec); more;
             more = GetTransferIdxSys().GetNextRecNum(rec))
            out.push_back(rec.Get());
        return out;
    }
    UiScriptedPrompts *prompts = nullptr;
    std::filesystem::path folder;
    FakeFrame frame;
    std::unique_ptr<CDBHDatabaseList> list = std::make_unique<CDBHDatabaseList>("/opt/vellicor/");
};

TEST_F(DialogFixture, WithoutReferencesTheDialogDoesNotOpen) {
    Add("empty", 0);
    prompts->ExpectMessageBox("There is no reference to index!", IDOK);
    CDlgTransferIndex dlg(*list, GetTransferIdxSys());
    EXPECT_EQ(dlg.DoModal(), 0);
}

TEST_F(DialogFixture, NewIndexesAreUniqueAndBecomeCurrent) {
    const WORD_ID a = Add("alpha", 4);
    frame.active = a;
    GetTransferIdxSys().CreateIndex("Existing");
    prompts->ExpectDialog(CDlgTransferIndex::kTemplateId, [&](CDialog &d) {
        EXPECT_EQ(Names(d)->GetCount(), 1);
        EXPECT_EQ(GetTransferIdxSys().GetCurrentName(), "Existing") << "the first entry becomes current";
        EXPECT_FALSE(Button(d, CDlgTransferIndex::kMarkedId)->IsWindowEnabled()) << "nothing is marked";
        // The nested dialog is queued before the click on New, since that click does not return
        // until the nested dialog has closed.
        prompts->ExpectDialog(CDlgNewTransferIdx::kTemplateId, [&](CDialog &n) {
            n.TypeInto(CDlgNewTransferIdx::kNameId, "existing");
            // "existing" collides with "Existing", so names are compared without regard to case.
            // The refusal keeps the dialog open, and the same handler goes on to type a second
            // name.
            prompts->ExpectMessageBox("must be unique", IDOK);
            n.ClickButton(IDOK);
            n.TypeInto(CDlgNewTransferIdx::kNameId, "Reading list");
            n.ClickButton(IDOK);
        });
        d.ClickButton(CDlgTransferIndex::kNewId);
        EXPECT_EQ(Names(d)->GetCount(), 2);
        EXPECT_EQ(Names(d)->GetText(Names(d)->GetCurSel()), "Reading list");
        EXPECT_EQ(GetTransferIdxSys().GetCurrentName(), "Reading list");
        d.ClickButton(IDCANCEL);
    });
    CDlgTransferIndex dlg(*list, GetTransferIdxSys());
    dlg.DoModal();
    // The file name is the index name without its space, in capitals and cut to eight characters:
    // "Reading list" gives READINGL.
    EXPECT_TRUE(std::filesystem::exists(folder / "READINGL.TRF"));
}

TEST_F(DialogFixture, AddingAllMarkedOrHighlightedReferencesOfADatabase) {
    const WORD_ID a = Add("alpha", 5);
    frame.active = a;
    frame.rows[a] = {2, 4};
    // SetMark counts positions from 0 while the selected rows above count from 1. Positions 0 and
    // 3 are records 1 and 4, which leaves 2, 3 and 5 unmarked.
    list->SetMark(a, 0, 1);
    list->SetMark(a, 3, 1);
    GetTransferIdxSys().CreateIndex("Idx");
    struct Case {
        UINT radio;
        std::vector<uint32_t> added;
    };
    const Case cases[] = {
        {CDlgTransferIndex::kHighlightedId, {2, 4}},
        {CDlgTransferIndex::kMarkedId, {1, 4}},
        {CDlgTransferIndex::kUnmarkedId, {2, 3, 5}},
        {CDlgTransferIndex::kAllId, {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        // Recreating the index drops the records of the previous case; otherwise the expected
        // lists would pile up from case to case.
        GetTransferIdxSys().DeleteIndex("Idx");
        GetTransferIdxSys().CreateIndex("Idx");
        GetTransferIdxSys().SelectIndex("Idx");
        prompts->ExpectDialog(CDlgTransferIndex::kTemplateId, [&](CDialog &d) {
            EXPECT_TRUE(Button(d, CDlgTransferIndex::kMarkedId)->IsWindowEnabled());
            d.CheckRadioButton(CDlgTransferIndex::kHighlightedId, CDlgTransferIndex::kAllId, c.radio);
            // Add asks for confirmation first and reports the result afterwards, so the two boxes
            // are queued in that order.
            prompts->ExpectMessageBox("Reference Index", IDYES);
            prompts->ExpectMessageBox("added to the Reference Index \"Idx\"", IDOK);
            d.ClickButton(CDlgTransferIndex::kAddId);
            d.ClickButton(IDCANCEL);
        });
        CDlgTransferIndex dlg(*list, GetTransferIdxSys());
        dlg.DoModal();
        EXPECT_EQ(Walk(a), c.added) << c.radio;
    }
}

TEST_F(DialogFixture, AddingFromTheViewAndTheRetrievalResultsStoresUnderTheMember) {
    const WORD_ID a = Add("alpha", 3);
    const WORD_ID b = Add("beta", 3);
    list->SetRetrievalDatabase(b);
    // The retrieval results refer to beta, so this hit stands for beta's record 2.
    list->GetRetrievalResults()->AddHit(2);
    list->GetRetrievalResults()->Refresh(0);
    ASSERT_EQ(list->SortList(0, nullptr), 0); // the view's list: alpha 1..3, then beta 1..3
    frame.tabs = {{CDBHDatabaseList::kRetrievalId, "Retrieved"}};
    frame.active = CDBHDatabaseList::kRetrievalId;
    // Key 0 is the id of the view over both databases. Its row 1 is alpha's record 1, and row 6 is
    // beta's record 3, after three alpha rows and two beta rows.
    frame.rows[0] = {1, 6};
    GetTransferIdxSys().CreateIndex("Mix");
    // Opens the dialog, picks the list with the given id and adds by the given radio button. The
    // handler may capture the parameters by reference because it runs inside the DoModal call
    // below.
    auto run = [&](WORD_ID listId, UINT radio) {
        prompts->ExpectDialog(CDlgTransferIndex::kTemplateId, [&](CDialog &d) {
            CComboBox *lists = Lists(d);
            // Entries are found by their id, so the test does not depend on their order in the
            // combo box.
            for (int i = 0; i < lists->GetCount(); ++i)
                if (lists->GetItemData(i) == listId)
                    lists->UserSelect(i);
            d.CheckRadioButton(CDlgTransferIndex::kHighlightedId, CDlgTransferIndex::kAllId, radio);
            prompts->ExpectMessageBox("Add", IDYES);
            prompts->ExpectMessageBox("added", IDOK);
            d.ClickButton(CDlgTransferIndex::kAddId);
            d.ClickButton(IDCANCEL);
        });
        CDlgTransferIndex dlg(*list, GetTransferIdxSys());
        dlg.DoModal();
    };
    prompts->ExpectDialog(CDlgTransferIndex::kTemplateId, [&](CDialog &d) {
        CComboBox *lists = Lists(d);
        EXPECT_EQ(lists->GetItemData(lists->GetCurSel()), CDBHDatabaseList::kRetrievalId)
            << "the active pane's list is chosen";
        d.ClickButton(IDCANCEL);
    });
    CDlgTransferIndex(*list, GetTransferIdxSys()).DoModal();
    run(CDBHDatabaseList::kRetrievalId, CDlgTransferIndex::kAllId);
    // The record is stored under beta, the database it belongs to, and not under the retrieval
    // list it was picked from.
    EXPECT_EQ(Walk(b), (std::vector<uint32_t>{2}));
    run(0, CDlgTransferIndex::kHighlightedId);
    EXPECT_EQ(Walk(a), (std::vector<uint32_t>{1}));
    // Record 2 is still there from the first run, so adding extends the index and does not replace
    // its content.
    EXPECT_EQ(Walk(b), (std::vector<uint32_t>{2, 3}));
}

TEST_F(DialogFixture, DeleteSelectsTheNeighbourAndTheLastDeletionDisablesTheButtons) {
    Add("alpha", 2);
    for (const char *name : {"A", "B", "C"})
        GetTransferIdxSys().CreateIndex(name);
    prompts->ExpectDialog(CDlgTransferIndex::kTemplateId, [&](CDialog &d) {
        CListBox *names = Names(d);
        // Position 2 is "C", the last of three, so no following entry can take over the selection.
        names->UserSelect(2);
        prompts->ExpectMessageBox("delete the Reference Index \"C\"", IDYES);
        d.ClickButton(CDlgTransferIndex::kDeleteId);
        EXPECT_EQ(names->GetText(names->GetCurSel()), "B") << "the entry before the deleted last one";
        // Answering no must leave both remaining entries in place.
        prompts->ExpectMessageBox("delete", IDNO);
        d.ClickButton(CDlgTransferIndex::kDeleteId);
        EXPECT_EQ(names->GetCount(), 2);
        // Nothing is selected by hand between the two deletions; the second works only because the
        // dialog selects the remaining entry itself.
        for (int i = 0; i < 2; ++i) {
            prompts->ExpectMessageBox("delete", IDYES);
            d.ClickButton(CDlgTransferIndex::kDeleteId);
        }
        EXPECT_EQ(names->GetCount(), 0);
        EXPECT_FALSE(Button(d, CDlgTransferIndex::kAddId)->IsWindowEnabled());
        EXPECT_FALSE(Button(d, CDlgTransferIndex::kClearId)->IsWindowEnabled());
        EXPECT_FALSE(Button(d, CDlgTransferIndex::kDeleteId)->IsWindowEnabled());
        d.ClickButton(IDCANCEL);
    });
    CDlgTransferIndex dlg(*list, GetTransferIdxSys());
    dlg.DoModal();
    std::vector<std::string> names;
    // Enumerate answers false once no index is left, which shows that the deletions reached the
    // index system and not just the list box.
    EXPECT_FALSE(GetTransferIdxSys().Enumerate(names));
}

TEST_F(DialogFixture, ClearEmptiesTheIndexAndKeepsItsName) {
    const WORD_ID a = Add("alpha", 3);
    GetTransferIdxSys().CreateIndex("Keep");
    GetTransferIdxSys().SelectIndex("Keep");
    GetTransferIdxSys().AddRecord(a, 2);
    // The record is saved before the dialog opens, so Clear has stored content to remove.
    GetTransferIdxSys().Save();
    prompts->ExpectDialog(CDlgTransferIndex::kTemplateId, [&](CDialog &d) {
        prompts->ExpectMessageBox("clear the content", IDYES);
        d.ClickButton(CDlgTransferIndex::kClearId);
        d.ClickButton(IDCANCEL);
    });
    CDlgTransferIndex dlg(*list, GetTransferIdxSys());
    dlg.DoModal();
    // A name that is still taken proves that the index itself survived; Delete would have freed
    // it.
    EXPECT_FALSE(GetTransferIdxSys().IsNameUnique("Keep"));
    EXPECT_TRUE(Walk(a).empty());
}

TEST_F(DialogFixture, TheProgressDialogDisablesItsOwnerAndCancelsOnRequest) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Frame", "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    {
        // The inner block ends the dialog's lifetime before the owner is checked again, as its
        // destruction is what enables the owner.
        CProgressSortDlg dlg;
        dlg.SetProgressText("Sorting the Reference List...");
        ASSERT_TRUE(dlg.Create(&owner));
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_EQ(dlg.GetDlgItemText(CProgressSortDlg::kTextId), "Sorting the Reference List...");
        EXPECT_FALSE(dlg.CheckCancel());
        dlg.ClickButton(IDCANCEL);
        // The request is only noticed when CheckCancel is called, so a sort has to poll it to stop
        // early.
        EXPECT_TRUE(dlg.CheckCancel());
        EXPECT_TRUE(dlg.GetSafeHwnd() != 0) << "cancel only sets the flag";
    }
    EXPECT_TRUE(owner.IsWindowEnabled());
    {
        CProgressSortDlg broken(4242); // no such template
        EXPECT_FALSE(broken.Create(&owner));
        // A failed Create must not leave the owner disabled, since no dialog would be there to
        // enable it again.
        EXPECT_TRUE(owner.IsWindowEnabled());
    }
    owner.DestroyWindow();
}

} // namespace
