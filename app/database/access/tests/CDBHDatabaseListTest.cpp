// The list of open databases: ids 1..15 and the sixteenth refused, ids reused, the
// enumeration order with the view, special ids, the current database, result sets,
// removal that leaves nothing pointing at a closed database, and lists by id.
#include <gtest/gtest.h>

#include <filesystem>

#include "DBMStringHelper.h"
#include "VUZStrHandler.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/CDBHRefList.h"
#include "database/access/TAllDBView.h"
#include "database/access/TransferIdxSys.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// The list applies its default font to the process-wide text handlers; the tests that
// run later expect the font they started with.
class SharedDefaultFontKept {
public:
    // Font and size are read while this object is constructed, so it has to exist before anything
    // changes the handlers' defaults.
    SharedDefaultFontKept() : fStr(*GetSharedStrHandler()), fVuz(*GetSharedVuzHandler()) {}
    ~SharedDefaultFontKept() {
        fStr.Restore();
        fVuz.Restore();
    }

private:
    // Refers to a handler it does not own and copies its font index and size, which is all that
    // Restore needs.
    struct Kept {
        explicit Kept(DBMStrHandler &h) : handler(h), font(h.GetDefaultFont()), size(h.GetFontSize()) {}
        // Fonts are only ever added to the table, so the old default keeps its index.
        void Restore() {
            handler.SetDefaultFont(font);
            handler.SetFontSize(size);
        }
        DBMStrHandler &handler;
        int font;
        int size;
    };
    Kept fStr;
    Kept fVuz;
};

// Each test gets a new fixture with its own list, but the transfer index system is shared by the
// whole process and is therefore reset in SetUp.
struct ListOfDatabases : ::testing::Test {
    void SetUp() override {
        // The process id in the folder name keeps test programs running at the same time out of
        // each other's files.
        folder = std::filesystem::temp_directory_path() / ("cdbh-list-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Clears slots and records left by an earlier test. Clear keeps the folder, so the folder
        // is set separately.
        GetTransferIdxSys().Clear();
        GetTransferIdxSys().SetUserDataFolder(folder.string());
        SetRefListProgressFactory([](const std::string &) { return nullptr; });
        list.SetShellHooks({[this] { ++firstOpened; }, [this] { ++lastClosed; }});
    }
    // Runs while the list still exists. The members go afterwards in reverse order of declaration:
    // first the list, then `keptFont`, which puts the fonts back.
    void TearDown() override {
        SetRefListProgressFactory({});
        std::filesystem::remove_all(folder);
    }
    // Adds a memory database with `refs` titled records and returns the id it was given. A refusal
    // is reported without stopping the test, and `id` starts as kNoId so it does not look like a
    // real one.
    WORD_ID Add(const std::string &name, int refs = 3, int type = TDBMDataBase::kKindNative) {
        auto db = std::make_unique<CDBHMemoryDatabase>(name, type);
        for (int i = 0; i < refs; ++i)
            db->AddTitled(name + " " + std::to_string(i));
        // The list takes the pointer by reference to the base type, so the derived unique_ptr has
        // to be moved into one of that type first.
        std::unique_ptr<TDBMDataBase> given = std::move(db);
        WORD_ID id = CDBHDatabaseList::kNoId;
        EXPECT_EQ(list.AddEngineDatabase(given, id), 0) << name;
        return id;
    }
    std::filesystem::path folder;
    SharedDefaultFontKept keptFont; // made before the list and restored after it is gone
    CDBHDatabaseList list{"/opt/vellicor/"};
    int firstOpened = 0;
    int lastClosed = 0;
};

// Id 0 stands for the view over all databases, which leaves 1 to 15 for real ones.
TEST_F(ListOfDatabases, FifteenOpenTheSixteenthIsRefusedAndIdsAreReused) {
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(Add("db" + std::to_string(i)), i);
    std::unique_ptr<TDBMDataBase> extra = std::make_unique<CDBHMemoryDatabase>("extra");
    WORD_ID id = CDBHDatabaseList::kNoId;
    EXPECT_EQ(list.AddEngineDatabase(extra, id), CDBHDatabaseList::kFull);
    EXPECT_EQ(list.GetCount(), 15);
    EXPECT_NE(extra, nullptr) << "refused: still the caller's";

    ASSERT_EQ(list.RemoveDatabase(2), 0);
    ASSERT_EQ(list.RemoveDatabase(9), 0);
    // The lowest free id is handed out first: with 2 and 9 free, the next two databases get 2 and
    // then 9.
    EXPECT_EQ(Add("again"), 2);
    EXPECT_EQ(Add("and again"), 9);
    EXPECT_EQ(list.RemoveDatabase(42), CDBHDatabaseList::kUnknownId);
}

TEST_F(ListOfDatabases, AddingOpensClosedDatabasesAndRefusesThoseThatCannotOpen) {
    auto closedDb = std::make_unique<CDBHMemoryDatabase>("closed");
    // Ownership moves to the list below; the raw pointer lets the test look at the database
    // afterwards.
    CDBHMemoryDatabase *closed = closedDb.get();
    closed->SetOpen(0);
    std::unique_ptr<TDBMDataBase> given = std::move(closedDb);
    WORD_ID id = CDBHDatabaseList::kNoId;
    ASSERT_EQ(list.AddEngineDatabase(given, id), 0);
    EXPECT_EQ(closed->IsOpen(), 1);

    auto brokenDb = std::make_unique<CDBHMemoryDatabase>("broken");
    brokenDb->SetOpen(0);
    // Makes opening fail, so the list must refuse the database and leave the pointer with the
    // caller, as it does when it is full.
    brokenDb->failOpen = true;
    given = std::move(brokenDb);
    id = CDBHDatabaseList::kNoId;
    EXPECT_EQ(list.AddEngineDatabase(given, id), CDBHDatabaseList::kCannotOpen);
    EXPECT_NE(given, nullptr) << "refused: still the caller's";
}

TEST_F(ListOfDatabases, EnumerationIsNewestFirstAndTheViewComesWithTwoOrMore) {
    // Collects ids until GetNext returns something other than 0.
    auto walk = [this](int includeView) {
        std::vector<int> ids;
        list.BeginEnum(includeView);
        WORD_ID id = 0;
        CDBHDatabase *h = nullptr;
        while (list.GetNext(id, h) == 0)
            ids.push_back(id);
        return ids;
    };
    Add("one");
    // With a single database the view is left out even though it was asked for.
    EXPECT_EQ(walk(1), (std::vector<int>{1}));
    Add("two");
    Add("three");
    list.RemoveDatabase(1);
    Add("four"); // takes id 1, added last
    // The order follows the time of adding and not the id: "four" reuses id 1 but comes first as
    // the newest. The view, id 0, comes last.
    EXPECT_EQ(walk(1), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(walk(0), (std::vector<int>{1, 3, 2}));
}

TEST_F(ListOfDatabases, SpecialIdsAndLookups) {
    CDBHDatabase *h = nullptr;
    // The view can be looked up by id 0 even before any database has been added.
    EXPECT_EQ(list.GetDatabase(0, h), 0);
    EXPECT_EQ(h, list.GetAllDatabasesHandle());
    EXPECT_EQ(list.GetDatabase(7, h), CDBHDatabaseList::kUnknownId);
    const WORD_ID a = Add("alpha");
    const WORD_ID b = Add("beta", 3, TDBMDataBase::kKindTemporary);
    // Only "alpha" counts here, because "beta" was added as temporary.
    EXPECT_EQ(list.CountNonTemporaryDatabases(), 1);
    EXPECT_TRUE(list.IsTypeOpen(TDBMDataBase::kKindTemporary));
    EXPECT_EQ(list.GetDatabaseName(a, 0), "alpha");
    CDBHDatabase *found = nullptr;
    // Like most calls of the list, this returns 0 for success, so 0 means the path was found.
    EXPECT_EQ(list.IsPathOpen("/memory/beta", found), 0);
    EXPECT_EQ(list.GetDatabaseId(found), b);
    EXPECT_TRUE(list.IsDatabaseOpen("/memory/alpha", TDBMDataBase::kKindNative));
    // Path and kind must both match; the right path with the wrong kind is not enough.
    EXPECT_FALSE(list.IsDatabaseOpen("/memory/alpha", TDBMDataBase::kKindTemporary));
    // Temporary databases stay out of the transfer index slots.
    EXPECT_EQ(GetTransferIdxSys().GetSlot(a).kind, TDBMDataBase::kKindNative);
    // Kind 0 is the default of a slot, so it shows that nothing was registered there since SetUp
    // cleared the table.
    EXPECT_EQ(GetTransferIdxSys().GetSlot(b).kind, 0);
}

// The hooks mark the change between no database and some: the first addition fires one, the second
// does not, and only the removal that empties the list fires the other.
TEST_F(ListOfDatabases, TheFirstAndLastDatabaseDriveTheShellHooksAndSelection) {
    const WORD_ID a = Add("a");
    EXPECT_EQ(firstOpened, 1);
    EXPECT_EQ(list.GetCurrentDatabaseId(), a);
    const WORD_ID b = Add("b");
    EXPECT_EQ(firstOpened, 1);
    list.RemoveDatabase(a);
    EXPECT_EQ(lastClosed, 0);
    list.RemoveDatabase(b);
    EXPECT_EQ(lastClosed, 1);
}

// Database b is bound in three ways before it is removed, as the current database, as the import
// target and as the retrieval database. Each binding has to be released, while a stays usable.
TEST_F(ListOfDatabases, RemovingTheCurrentOrBoundDatabaseLeavesNothingDangling) {
    const WORD_ID a = Add("a");
    const WORD_ID b = Add("b");
    ASSERT_EQ(list.SelectDatabase(b), 0);
    CDBHCapDatabase *import = nullptr;
    ASSERT_EQ(list.PrepareImportDatabase("/memory/b", import), 0);
    ASSERT_EQ(import, list.GetImportDatabase());
    EXPECT_EQ(list.GetDatabaseId(import), b);
    ASSERT_EQ(list.SetRetrievalDatabase(b), 0);

    ASSERT_EQ(list.RemoveDatabase(b), 0);
    EXPECT_EQ(list.GetCurrentDatabase(), nullptr);
    EXPECT_EQ(list.GetListCurrentHandle(), nullptr);
    // The import handle itself outlives the removal and can still be called; only the database
    // behind it is gone.
    EXPECT_EQ(import->GetDatabase(), nullptr);
    EXPECT_EQ(list.GetDatabaseId(import), CDBHDatabaseList::kNoId);
    EXPECT_EQ(list.GetRetrievalResults()->GetDatabase(), nullptr);
    EXPECT_EQ(list.GetRetrievalDatabaseId(), CDBHDatabaseList::kNoId);
    TDBMRecNum rec;
    EXPECT_NE(list.GetRecNumAt(CDBHDatabaseList::kImportId, 0, rec, 1), 0);
    EXPECT_EQ(list.SelectDatabase(a), 0);
}

// Selecting the retrieval set makes its database current, but the current id remains that of the
// set. The two getters therefore give different answers: c and kRetrievalId.
TEST_F(ListOfDatabases, CurrentIdsOfResultSetsSelectTheirDatabase) {
    Add("a");
    Add("b");
    const WORD_ID c = Add("c");
    ASSERT_EQ(list.SetRetrievalDatabase(c), 0);
    list.SetCurrentDatabase(1);
    list.SetCurrentDatabase(CDBHDatabaseList::kRetrievalId);
    EXPECT_EQ(list.GetCurrentDatabaseId(), c);
    EXPECT_EQ(list.GetCurrentId(), CDBHDatabaseList::kRetrievalId);
    list.SetCurrentDatabase(0);
    EXPECT_EQ(list.GetCurrentDatabase(), list.GetAllDatabasesHandle());
}

TEST_F(ListOfDatabases, ResultListsFillFromHitsAndLoseDeletedReferences) {
    Add("a", 5);
    const WORD_ID b = Add("b", 5);
    ASSERT_EQ(list.SetRetrievalDatabase(b), 0);
    CDBHRetrieval *rs = list.GetRetrievalResults();
    // Added out of order on purpose: in record order the hits are 2, 4, 5, so position 1, counted
    // from 0, holds record 4.
    for (uint32_t n : {4u, 2u, 5u})
        rs->AddHit(n);
    int at3 = 0;
    EXPECT_EQ(rs->GetRecNumAtPos(1, &at3), 0);
    EXPECT_EQ(at3, 4) << "before the fill: the hits in record order";
    // Fills the result list from the hits; the count of 3 below is taken from the filled list.
    ASSERT_EQ(list.ResultSetQueryB(0, CDBHDatabaseList::kRetrievalId), 0);
    EXPECT_EQ(list.GetRecordCount(CDBHDatabaseList::kRetrievalId), 3);

    TDBMRecNum rec(4);
    CDBHDatabase *handle = nullptr;
    list.GetDatabase(b, handle);
    ASSERT_EQ(handle->DeleteReference(rec), 0);
    // Deleting the reference and taking it out of the results are two separate calls here, and the
    // count drops from 3 to 2 after both.
    list.RemoveRecordFromResults(b, 4);
    EXPECT_EQ(list.GetRecordCount(CDBHDatabaseList::kRetrievalId), 2);

    // Results of the view carry the member in the top bits.
    CDBHRetrieval *dup = list.GetDupCheckResults();
    dup->SetDatabase(list.GetAllDatabasesView());
    dup->SetDbId(0);
    // Record 2 is added for two members, b and 1. Removing it for b must leave the entry of member
    // 1, so the match has to include the member and not just the record number.
    dup->AddHit(TMultiDataBase::Compose(b, 2));
    dup->AddHit(TMultiDataBase::Compose(1, 2));
    ASSERT_EQ(dup->Refresh(0), 0);
    list.RemoveRecordFromResults(b, 2);
    ASSERT_EQ(dup->GetRefList()->GetCount(), 1);
    EXPECT_EQ(dup->GetRefList()->GetEntry(0).recNum, TMultiDataBase::Compose(1, 2));
}

// No hits were added, so refreshing step 3 must succeed and give an empty list instead of an
// error.
TEST_F(ListOfDatabases, RefreshOfAStepWithoutHitsLeavesAnEmptyList) {
    const WORD_ID a = Add("a");
    list.SetRetrievalDatabase(a);
    EXPECT_EQ(list.GetRetrievalResults()->Refresh(3), 0);
    EXPECT_EQ(list.GetRecordCount(CDBHDatabaseList::kRetrievalId), 0);
}

TEST_F(ListOfDatabases, ListOperationsById) {
    const WORD_ID a = Add("a", 6);
    // Counting and marking work by id without a materialized list, while GetRefList gives null
    // until something builds it.
    EXPECT_EQ(list.GetRefList(a), nullptr) << "not materialized yet";
    EXPECT_EQ(list.GetRecordCount(a), 6);
    ASSERT_EQ(list.SetMark(a, 2, 1), 0);
    EXPECT_EQ(list.GetMarkedCount(a, 1), 1);
    TDBMRecNum rec;
    EXPECT_EQ(list.FindFirstMarkedRecNum(a, rec, 1), -1) << "only for materialized lists";
    // Sorting materializes the list, and the mark set earlier has to survive that.
    ASSERT_EQ(list.SortList(a, nullptr), 0);
    ASSERT_NE(list.GetRefList(a), nullptr);
    EXPECT_EQ(list.FindFirstMarkedRecNum(a, rec, 1), 0);
    // The mark was set at position 2, counted from 0, which is the third record, number 3.
    EXPECT_EQ(rec.Get(), 3u);
    EXPECT_EQ(list.ForgetCachedRecords(), 7);
    WORD_ID member = 0;
    list.SelectDatabase(0);
    TDBMRecNum viewRec;
    ASSERT_EQ(list.GetRecNumAndMemberAt(a, 0, viewRec, member, 1), 0);
}

// Covers both directions: a database added later takes the font already set on the list, and one
// already open follows when the default changes.
TEST_F(ListOfDatabases, OpenDatabasesTakeTheListsDefaultFont) {
    list.BuildFontEntry("Times New Roman", 12, nullptr);
    const WORD_ID a = Add("a");
    TDBMDataBase *db = nullptr;
    ASSERT_EQ(list.GetEngineDatabase(a, db), 0);
    RTFFontEntry font;
    db->GetFont(db->GetDefaultFont(), font);
    EXPECT_EQ(font.faceName, "Times New Roman");
    EXPECT_EQ(db->GetFontSize(), 12);

    EXPECT_EQ(list.ChangeDefaultFont("Courier New", 9), 7);
    db->GetFont(db->GetDefaultFont(), font);
    EXPECT_EQ(font.faceName, "Courier New");
    EXPECT_EQ(db->GetFontSize(), 9);
    EXPECT_EQ(db->GetFontCount(), 3) << "Arial, Times New Roman, Courier New";
}

// The duplicate results are bound to the view while the import writes to b, so the number recorded
// as a hit must name the member as well as the record.
TEST_F(ListOfDatabases, ImportedReferencesBecomeDuplicateHitsTaggedForTheView) {
    Add("a");
    const WORD_ID b = Add("b");
    CDBHCapDatabase *import = nullptr;
    ASSERT_EQ(list.PrepareImportDatabase("/memory/b", import), 0);
    CDBHDupCheckRet *dups = list.GetDupCheckResults();
    dups->SetDatabase(list.GetAllDatabasesView());
    dups->SetDbId(0);
    import->SetDupCheck(1);
    import->BeginWrite();
    TDBMReference ref(1);
    TDBMRecNum rec;
    ASSERT_EQ(import->AddReference(rec, ref), 0);
    import->EndWrite();
    int n = 0;
    ASSERT_EQ(dups->GetFirstInSet(n, 0), 0);
    // The hit comes back as a signed int, so it is cast before being compared with the unsigned
    // composed number.
    EXPECT_EQ(static_cast<uint32_t>(n), TMultiDataBase::Compose(b, rec.Get()));
    // The imported reference also shows up in the import set, which holds exactly that one.
    EXPECT_EQ(list.GetRecordCount(CDBHDatabaseList::kImportId), 1);
}

} // namespace
