// Database handles: forwarding, the one-record read cache (only successful reads are
// kept), lists kept in step with additions and deletions, new-reference marking, the
// import handle's batches, reference-ID base texts and temporary databases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VlTestSupport.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHRefList.h"
#include "database/access/CDBHResultSet.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// Drives handles over in-memory engines and watches them from both sides: results come back
// through the handle, while read counters and forced error codes are reached through a raw pointer
// to the engine that the handle owns. The first fixture gives each of its tests five titled
// records. The import test binds a second handle to the engine of the first and checks how one
// batch moves both lists. The temporary database tests work through process-wide settings for
// folder, creator and access rights, so their fixture has to clear these again.
struct HandleFixture : ::testing::Test {
    void SetUp() override {
        auto owned = std::make_unique<CDBHMemoryDatabase>("A&B");
        // Taken before the move below, which leaves owned empty. The pointer is valid as long as
        // handle keeps this engine.
        db = owned.get();
        // The engine numbers records from 1, so record n carries "Title n"; the tests rely on
        // this, for example record 2 and "Title 2".
        for (int i = 1; i <= 5; ++i)
            db->AddTitled("Title " + std::to_string(i), {"Author" + std::to_string(i)});
        handle.SetDatabase(std::move(owned));
    }
    CDBHMemoryDatabase *db = nullptr;
    CDBHDatabase handle;
};

TEST_F(HandleFixture, WholeReadsAreServedFromTheCacheUntilTheDatabaseChanges) {
    TDBMRecNum rec(2);
    TDBMReference a, b, c;
    ASSERT_EQ(handle.ReadWholeReference(rec, a), 0);
    ASSERT_EQ(handle.ReadWholeReference(rec, b), 0);
    // Both calls return 0 with or without a cache, so the engine's counter is what proves that the
    // second one never reached it.
    EXPECT_EQ(db->reads, 1);
    EXPECT_EQ(CDBHMemoryDatabase::TitleOf(b), "Title 2");

    // Without this notice the next read would be a cache hit again and the counter would stay at
    // 1.
    handle.OnDatabaseChanged(db);
    ASSERT_EQ(handle.ReadWholeReference(rec, c), 0);
    EXPECT_EQ(db->reads, 2);
}

TEST_F(HandleFixture, PartialReadsHitOnlyForTheSameRequestAndQuickFlag) {
    TDBMRecNum rec(3);
    TDBMReference ref;
    const TDBMRefRequest list(TDBMRefRequest::kListFields), idOnly(TDBMRefRequest::kIdOnly);
    struct Step {
        const TDBMRefRequest *request;
        int quick;
        int readsAfter;
    };
    // The counts are cumulative, so the order matters: the first list read misses (1), its repeat
    // hits (1), another request misses (2), the same request with the other quick flag misses (3),
    // and its repeat hits (3).
    const Step steps[] = {{&list, 0, 1}, {&list, 0, 1}, {&idOnly, 0, 2}, {&idOnly, 1, 3}, {&idOnly, 1, 3}};
    for (const Step &s : steps) {
        ASSERT_EQ(handle.ReadReference(rec, ref, *s.request, s.quick), 0);
        EXPECT_EQ(db->reads, s.readsAfter);
    }
    // After a whole read any request with the same quick flag is a hit.
    handle.ReadWholeReference(rec, ref);
    // Taken after the whole read, so that the comparison covers the list request alone.
    const int before = db->reads;
    handle.ReadReference(rec, ref, list, 0);
    EXPECT_EQ(db->reads, before);
}

TEST_F(HandleFixture, FailedReadsAndUpdatesNeverComeBackAsSuccess) {
    TDBMRecNum rec(1);
    TDBMReference ref;
    // The engine now fails each read with this code, and the handle must hand the same code on
    // unchanged.
    db->failReads = 11042;
    EXPECT_EQ(handle.ReadWholeReference(rec, ref), 11042);
    EXPECT_EQ(handle.ReadWholeReference(rec, ref), 11042) << "a failed read must not be cached";
    // One engine read for each call; a cached failure would have left the counter at 1.
    EXPECT_EQ(db->reads, 2);

    // The good read that follows puts "Title 1" in the cache, which gives the failed update below
    // something it could wrongly overwrite.
    db->failReads = 0;
    ASSERT_EQ(handle.ReadWholeReference(rec, ref), 0);
    // A copy, so that replacing the title in field 3 leaves ref as it was read.
    TDBMReference changed(ref);
    auto title = std::make_unique<TDBMFreeTextType>();
    title->SetText(TDBMString("Changed"));
    changed.SetField(3, std::move(title));
    db->failWrites = 12045;
    EXPECT_EQ(handle.UpdateReference(changed), 12045);
    TDBMReference after;
    ASSERT_EQ(handle.ReadWholeReference(rec, after), 0);
    // Checks the title and not the counter, so it holds whether the handle keeps the old record or
    // reads it again.
    EXPECT_EQ(CDBHMemoryDatabase::TitleOf(after), "Title 1")
        << "the failed update is not what the cache holds";

    db->failWrites = 0;
    // Writes the same changed object that was refused above; the one difference is that the engine
    // now accepts it.
    ASSERT_EQ(handle.UpdateReference(changed), 0);
    const int readsBefore = db->reads;
    ASSERT_EQ(handle.ReadWholeReference(rec, after), 0);
    EXPECT_EQ(db->reads, readsBefore) << "a successful update refreshes the cache";
    EXPECT_EQ(CDBHMemoryDatabase::TitleOf(after), "Changed");
}

TEST_F(HandleFixture, DeletingForgetsTheCachedRecordAndTheListEntry) {
    // Gives record 4 an entry of its own in the list, so that the deletion has something to remove
    // there.
    ASSERT_EQ(handle.GetRefList()->Rebuild(nullptr, 0), 0);
    TDBMRecNum rec(4);
    TDBMReference ref;
    handle.ReadWholeReference(rec, ref);
    ASSERT_EQ(handle.DeleteReference(rec), 0);
    // Record numbers start at 1, so 0 can stand for an empty cache.
    EXPECT_EQ(handle.GetCachedRecNum(), 0u);
    int pos = 0;
    EXPECT_EQ(handle.GetRefList()->FindPos(4, pos), -1);
    // With the cache emptied, the request goes through to the engine, which reports the missing
    // record. A stale cache would have answered 0.
    EXPECT_EQ(handle.ReadWholeReference(rec, ref), CDBHMemoryDatabase::kNoRecord);
}

TEST_F(HandleFixture, NamesDoubleAmpersandsAndSortKeysAreRecordNumbers) {
    TDBMString name, key;
    EXPECT_EQ(handle.GetName(name).GetString(), "A&&B");
    // The padding on the left makes text order agree with number order: without it "10" would sort
    // before "7".
    EXPECT_EQ(handle.GetSortKeyText(7, key).GetString(), "         7");
    EXPECT_EQ(handle.GetCreatedTime(), -1);
    EXPECT_EQ(handle.Create(1), 0);
}

TEST_F(HandleFixture, NewReferencesAreMarkedInEitherListMode) {
    // Database order: the new record is marked at its position.
    handle.SetMarkNewReferences();
    TDBMReference ref(1);
    TDBMRecNum rec;
    // AddReference fills in rec with the number of the new record, which the mark checks below
    // use.
    ASSERT_EQ(handle.AddReference(rec, ref), 0);
    CEnhancedRefList *list = handle.GetRefList();
    // Marking does not turn the list into stored entries: the mark is kept by record number beside
    // the database order.
    EXPECT_FALSE(list->IsMaterialized());
    EXPECT_TRUE(list->Marks().IsMarked(rec.Get()));
    EXPECT_EQ(list->GetMarkedCount(1), 1);

    // Materialized: the record is appended, marked.
    ASSERT_EQ(list->Rebuild(nullptr, 0), 0);
    // Entries count from 0, so the old count is the index of the appended entry: with six records
    // the new one is entry 6 of 7.
    const int count = list->GetCount();
    TDBMRecNum second;
    ASSERT_EQ(handle.AddReference(second, ref), 0);
    ASSERT_EQ(list->GetCount(), count + 1);
    EXPECT_EQ(list->GetEntry(count).recNum, second.Get());
    // Marking stays on until it is cleared, so the one call at the top covers both additions.
    EXPECT_EQ(list->GetEntry(count).mark, 1);
    EXPECT_EQ(handle.ClearMarkNewReferences(), 1);
}

TEST_F(HandleFixture, ForwardingWithoutAnEngineAnswersACodeInsteadOfCrashing) {
    CDBHDatabase empty;
    TDBMRecNum rec(1);
    TDBMReference ref;
    EXPECT_EQ(empty.ReadWholeReference(rec, ref), CDBHDatabaseWrapper::kNoEngine);
    // A count has no room for an error code, so a handle without an engine reports 0 records,
    // while the calls that return a code answer kNoEngine.
    EXPECT_EQ(empty.GetRecordCount(), 0u);
    EXPECT_EQ(empty.BeginRead(), CDBHDatabaseWrapper::kNoEngine);
}

TEST(CDBHDatabaseLifetime, TheHandleClosesAndDeletesItsEngineAndSetDatabaseReplacesIt) {
    // The counter is shared by all engines of this class and other tests raise it too, so only
    // differences from this value mean anything.
    const int before = CDBHMemoryDatabase::destroyed;
    {
        CDBHDatabase handle;
        handle.SetDatabase(std::make_unique<CDBHMemoryDatabase>("one"));
        handle.SetDatabase(std::make_unique<CDBHMemoryDatabase>("two"));
        // "one" is destroyed at the moment it is replaced, not when the handle goes; "two" follows
        // at the end of the scope.
        EXPECT_EQ(CDBHMemoryDatabase::destroyed, before + 1);
    }
    EXPECT_EQ(CDBHMemoryDatabase::destroyed, before + 2);
}

TEST(CDBHCapDatabase, ImportBatchesReplaceOrExtendTheListAndFeedTargetAndDuplicates) {
    // Declared first and therefore destroyed last, after the duplicate results and the import
    // handle that were given its engine.
    CDBHDatabase target;
    auto owned = std::make_unique<CDBHMemoryDatabase>("target");
    CDBHMemoryDatabase *db = owned.get();
    db->AddTitled("existing");
    db->SetId(2);
    target.SetDatabase(std::move(owned));
    // The target list starts with one entry, the existing record.
    ASSERT_EQ(target.GetRefList()->Rebuild(nullptr, 0), 0);

    CDBHDupCheckRet dups("/prog/");
    dups.SetDatabase(db);
    CDBHCapDatabase import;
    import.SetDupCheckResults(&dups);
    import.BindTarget(&target);
    // Binding makes the import handle work on the target's own engine, so additions through it
    // land in the target database.
    EXPECT_EQ(import.GetDatabase(), db);

    TDBMReference ref(1);
    // Overwritten by each addition, so at the end it holds the number of the last record added.
    TDBMRecNum rec;
    import.BeginWrite();
    import.AddReference(rec, ref);
    import.AddReference(rec, ref);
    import.EndWrite();
    EXPECT_EQ(import.GetRefList()->GetCount(), 2);
    // One existing record plus the two imported: additions through the import handle also reach
    // the target's list.
    EXPECT_EQ(target.GetRefList()->GetCount(), 3);

    // Keep flag clear: the next batch replaces the import list.
    import.BeginWrite();
    import.SetDupCheck(1);
    import.AddReference(rec, ref);
    import.EndWrite();
    EXPECT_EQ(import.GetRefList()->GetCount(), 1);
    int hits = 0;
    dups.GetStepHitCount(0, &hits);
    // One hit, from the addition made after SetDupCheck(1). The two additions of the first batch
    // came before the flag was set and are not counted.
    EXPECT_EQ(hits, 1);

    // Keep flag set with entries: the batch extends it.
    import.SetKeep(1);
    import.BeginWrite();
    import.AddReference(rec, ref);
    import.EndWrite();
    EXPECT_EQ(import.GetRefList()->GetCount(), 2);
    // The keep flag serves a single batch. It has to be set again before another batch that should
    // extend the list.
    EXPECT_EQ(import.GetKeep(), 0);
    TDBMRecNum at;
    ASSERT_EQ(import.GetRecNumAtPosition(1, at, 0), 0);
    // Position 1 is the second entry, added by the extending batch, and rec still holds that
    // record's number.
    EXPECT_EQ(at.Get(), rec.Get());
    // The borrowed database survives the import handle.
    import.Unbind();
    EXPECT_EQ(target.GetDatabase(), db);
}

TEST(CDBHReferenceID, BaseTextsComeFromTheFirstAuthor) {
    CDBHDatabase handle;
    handle.SetDatabase(std::make_unique<CDBHMemoryDatabase>("ids"));
    struct Case {
        std::vector<std::string> authors;
        std::string base;
    };
    // The base is the part before the comma in upper case, so "Smith, J." gives SMITH. A reference
    // without authors gives ANON, and a name of 300 letters is cut to 229.
    const Case cases[] = {
        {{"Smith, J."}, "SMITH"},
        {{"O'Neil, J."}, "O'NEIL"}, // no character table: everything stays
        {{}, "ANON"},
        {{std::string(300, 'x')}, std::string(229, 'X')},
    };
    for (const Case &c : cases) {
        TDBMReference ref(1);
        // For the case without authors field 4 stays unset, which is different from holding an
        // empty list.
        if (!c.authors.empty()) {
            auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
            list->SetTerm(0, std::make_unique<TDBMBasicSimpKeyType>(TDBMString(c.authors[0])));
            ref.SetField(4, std::move(list));
        }
        EXPECT_EQ(handle.MakeIDBaseText(ref).GetString(), c.base);
    }
    TDBMBasicSimpKeyType out;
    TDBMReference ref(1);
    EXPECT_EQ(handle.MakeReferenceID(ref, out), TDBMDataBase::kNotSupported)
        << "a key that cannot make IDs answers a code";
}

struct TempDbFixture : ::testing::Test {
    void SetUp() override {
        SetTempDatabaseFolder(folder.string());
        // A stand-in native database whose files are one ".vld" file, made exclusively.
        SetNativeDatabaseCreator([] { return std::make_unique<FileBackedDb>(); });
    }
    // These settings outlive the fixture, so a leftover would reach later tests. The access rights
    // are cleared too, although just one test sets them.
    void TearDown() override {
        SetTempDatabaseFolder("");
        SetNativeDatabaseCreator({});
        SetDefaultAccessRightsSource({});
    }
    struct FileBackedDb : CDBHMemoryDatabase {
        // Paths are passed without the extension, so it has to be added here and in Create for
        // both to mean the same file.
        int Exists(TDBMString path) override { return std::filesystem::exists(path.GetString() + ".vld"); }
        // Must come before Create, which builds its file name from this path.
        void SetPath(TDBMString path) override { fPath = path; }
        int Create(int mode) override {
            // Stored before the range check, so a refused mode is recorded as well.
            lastMode = mode;
            if (mode < kReadWriteExclusive || mode > kReadOnly)
                return 12003; // no access chosen: this stand-in refuses it
            std::ofstream(fPath.GetString() + ".vld") << "x";
            return 0;
        }
        int lastMode = 0;
    };
    // Must stay above folder, whose initializer calls scratch.path(): members are initialized in
    // the order of their declaration.
    vltest::TempDir scratch;
    std::filesystem::path folder = scratch.path();
};

TEST_F(TempDbFixture, UnnamedTemporaryDatabasesTakeTheFirstFreeNumberInThePrivateFolder) {
    // Numbers 1 and 2 are taken by plain files, so the search has to stop at 3. The names begin
    // with a space.
    std::ofstream(folder / " Temp DB 1.vld") << "x";
    std::ofstream(folder / " Temp DB 2.vld") << "x";
    CDBHDatabase handle;
    ASSERT_EQ(handle.CreateTempDatabase(nullptr), 0);
    EXPECT_EQ(handle.GetDatabase()->GetPathString(), (folder / " Temp DB 3").string());
}

TEST_F(TempDbFixture, AccessRightsSettingChoosesTheCreateModeAndFailuresLeaveNoEngine) {
    struct Case {
        int setting;
        int mode;
    };
    // The setting is not the mode itself but is translated: 0 becomes mode 2, 1 becomes 3 and 2
    // becomes 1.
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 1}}) {
        // Captures c by value, because the source stays installed after this pass of the loop has
        // ended.
        SetDefaultAccessRightsSource([c] { return c.setting; });
        CDBHDatabase handle;
        // The setting is part of the name, so each pass creates a file of its own.
        ASSERT_EQ(handle.CreateTempDatabase((folder / ("named" + std::to_string(c.setting))).c_str()), 0);
        // The cast is valid because the creator installed in SetUp makes FileBackedDb objects.
        EXPECT_EQ(static_cast<FileBackedDb *>(handle.GetDatabase())->lastMode, c.mode);
    }
    // No mode belongs to setting 9, so Create is refused with 12003. The handle passes the code on
    // and drops the engine it had made.
    SetDefaultAccessRightsSource([] { return 9; });
    CDBHDatabase handle;
    EXPECT_EQ(handle.CreateTempDatabase(nullptr), 12003);
    EXPECT_EQ(handle.GetDatabase(), nullptr);
}

TEST(CDBHTempFolder, TheDefaultFolderIsPrivateToTheUser) {
    SetTempDatabaseFolder("");
    const std::string folder = GetTempDatabaseFolder();
    ASSERT_FALSE(folder.empty());
    const auto perms = std::filesystem::status(folder).permissions();
    // The mask perms::all also covers the set-user-ID, set-group-ID and sticky bits, so the mode
    // has to be exactly 0700.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_EQ(GetTempDatabaseFolder(), folder) << "made once per process";
    std::filesystem::remove_all(folder);
    SetTempDatabaseFolder("");
}

} // namespace
