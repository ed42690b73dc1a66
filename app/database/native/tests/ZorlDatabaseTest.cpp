// Native database files: create, open, close and reopen, the header that a new database gets,
// file-number blocks, deletion, the rebuild marker, damaged headers, failed creates, names,
// brackets and the temporary database.
#include <gtest/gtest.h>

#include <algorithm>

#include "CLanguageSort.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlRecords.h"
#include "database/testsupport/ZorlTestSupport.h"

namespace {

// gtest builds a fresh fixture object for each test, so every test works in its own fScratch. The
// sharing mode and gSortMethod live outside the object and would carry over from one test to the
// next, which is why SetUp and TearDown deal with them.
class ZorlDatabaseTest : public ::testing::Test {
protected:
    // Puts sharing mode 1 in force whatever the previous test left behind, and remembers the sort
    // method so that a test may assign gSortMethod freely.
    void SetUp() override {
        SetSharingMode(1);
        fSavedMethod = gSortMethod;
    }
    void TearDown() override { gSortMethod = fSavedMethod; }

    // A new database at scratch/name, closed again.
    std::string MakeDatabase(const std::string &name) {
        // The checks are EXPECT_ because ASSERT_ macros return without a value and can't be used
        // in a function that returns a string. A failure here is therefore reported, but the
        // calling test carries on with the returned base path.
        std::string base = fScratch.Path(name);
        TZorlDataBase db;
        db.SetPath(base);
        EXPECT_EQ(db.Create(4), 0);
        EXPECT_EQ(db.Close(), 0);
        return base;
    }

    ZorlScratch fScratch;
    uint16_t fSavedMethod = 0;
};

TEST_F(ZorlDatabaseTest, CreateCloseReopenKeepsDefinitionAndHeader) {
    gSortMethod = 2; // a language sort: the header is written as version 1000
    std::string base = fScratch.Path("Thesis");
    {
        // The inner scope destroys this first object before the second one opens the files, so
        // everything checked further down has come from disk and not from memory left in the
        // object.
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Create(4), 0);
        EXPECT_EQ(db.IsOpen(), 1);
        EXPECT_EQ(db.GetAccessMode(), TDBMDataBase::kReadWriteExclusive);
        EXPECT_EQ(db.GetType(), TDBMDataBase::kKindNative);
        ASSERT_EQ(db.SetDatabaseAuthor("A. Writer"), 0);
        EXPECT_EQ(db.Close(), 0);
        EXPECT_EQ(db.IsOpen(), 0);
    }
    EXPECT_TRUE(FileExists(base + ".vld"));
    EXPECT_TRUE(FileExists(base + ".vlx"));
    EXPECT_FALSE(FileExists(base + ".loc"));

    TZorlDataBase db;
    db.SetPath(base);
    EXPECT_EQ(db.Exists(base), 1);
    ASSERT_EQ(db.Open(4), 0);
    EXPECT_EQ(db.Header().version, 1000);
    EXPECT_EQ(db.GetSetting1(), 2);
    std::string author;
    EXPECT_EQ(db.GetDatabaseAuthor(author), "A. Writer");
    // The header record must have been given its number before the definition record.
    EXPECT_LT(db.GetHeaderRecNum(), db.GetDefinitionRecNum());
    // The array is left uninitialised and all six slots are compared, so GetStoredSortOrder has to
    // fill every one of them.
    int32_t order[6];
    db.GetStoredSortOrder(order);
    EXPECT_EQ(std::vector<int32_t>(order, order + 6), (std::vector<int32_t>{4, 1, 5, 1, 0, 1}));
    EXPECT_EQ(db.Header().collation[5], 255);

    TDBMDatabaseDef *def = db.GetDatabaseDef();
    ASSERT_NE(def, nullptr);
    int types = 0;
    // Type numbers run from 1 to 35 and field numbers from 1 to 37, both ends included. The sum
    // works as a count because HasField yields 1 for a field that is present, so 37 means that no
    // field is missing from the type.
    for (int t = 1; t <= 35; ++t) {
        TDBMRefDefType *type = def->GetRefType(t);
        ASSERT_NE(type, nullptr) << t;
        ++types;
        int fields = 0;
        for (int f = 1; f <= 37; ++f)
            fields += type->HasField(f);
        EXPECT_EQ(fields, 37) << t;
    }
    EXPECT_EQ(types, 35);
    TDBMString label;
    EXPECT_EQ(db.GetRefTypeName(label, 13).GetString(), "Grant");
    EXPECT_EQ(db.GetKeyLabel(TDBMDataBase::kKeyAllAuthors).GetString(), "Authors");
    EXPECT_EQ(db.GetKeyLabel(TDBMDataBase::kKeyPrimaryAuthors).GetString(), "");
    EXPECT_EQ(db.Close(), 0);
}

TEST_F(ZorlDatabaseTest, PlainSortWritesVersion800WithoutSettings) {
    // The sort method has to be set before MakeDatabase, because Create writes the header that is
    // read back below. Method 0 gives version 800 with both settings zero, whereas method 2 in the
    // test above gives 1000.
    gSortMethod = 0;
    std::string base = MakeDatabase("Plain");
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(4), 0);
    EXPECT_EQ(db.Header().version, 800);
    EXPECT_EQ(db.GetSetting1(), 0);
    EXPECT_EQ(db.GetSetting3(), 0);
}

TEST_F(ZorlDatabaseTest, OpenMissingDatabaseFailsWithEngineCode) {
    TZorlDataBase db;
    db.SetPath(fScratch.Path("Nothing"));
    EXPECT_EQ(db.Exists(fScratch.Path("Nothing")), 0);
    int rc = db.Open(4);
    // Only the range is pinned, not the exact code. Codes that other tests here expect from the
    // database class itself, such as 12028 or 12041, lie above this range.
    EXPECT_GT(rc, 11000);
    EXPECT_LT(rc, 12000);
    EXPECT_EQ(db.IsOpen(), 0);
}

TEST_F(ZorlDatabaseTest, RequestedReadOnlyOpensReadOnly) {
    std::string base = MakeDatabase("ReadOnly");
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_EQ(db.GetAccessMode(), TDBMDataBase::kReadOnly);
    EXPECT_EQ(db.GetEngineOpenMode(), 10);
}

TEST_F(ZorlDatabaseTest, DeleteFilesRefusedWhileOpen) {
    std::string base = MakeDatabase("Doomed");
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(4), 0);
    // The refusal must leave the files alone, and it is lifted by Close on the same object. The
    // last call finds nothing left to delete and reports 12042, so a repeated deletion is not a
    // silent success.
    EXPECT_EQ(db.DeleteFiles(), 12041);
    EXPECT_TRUE(FileExists(base + ".vld"));
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(db.DeleteFiles(), 0);
    EXPECT_FALSE(FileExists(base + ".vld"));
    EXPECT_FALSE(FileExists(base + ".vlx"));
    EXPECT_EQ(db.DeleteFiles(), 12042);
}

TEST_F(ZorlDatabaseTest, SixteenOpenDatabasesAndNoMore) {
    // The vector keeps all sixteen objects alive and open until the end of the test; a local
    // object in the loop would be destroyed on each pass and give its place back.
    std::vector<std::unique_ptr<TZorlDataBase>> open;
    for (int i = 0; i < 16; ++i) {
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(fScratch.Path("Db" + std::to_string(i)));
        ASSERT_EQ(db->Create(4), 0) << i;
        open.push_back(std::move(db));
    }
    TZorlDataBase extra;
    extra.SetPath(fScratch.Path("Extra"));
    // The seventeenth create has to be turned down before it makes a file, hence the check that no
    // index file appeared.
    EXPECT_EQ(extra.Create(4), 12028);
    EXPECT_FALSE(FileExists(fScratch.Path("Extra.vlx")));
    // The closed object stays alive in the vector, so the limit counts open databases and not
    // existing objects.
    open.back()->Close();
    EXPECT_EQ(extra.Create(4), 0);
}

TEST_F(ZorlDatabaseTest, RebuildMarkerAtStartOfSubjectRefusesOpen) {
    struct Case {
        std::string subject;
        int expected;
    };
    // The marker counts only at the very start of the subject. The first subject begins with it
    // and is refused with 12038; the second has "note " in front of it and opens normally.
    const Case cases[] = {
        {std::string(TZorlDataBase::kRebuildMarker) + " left over", 12038},
        {std::string("note ") + TZorlDataBase::kRebuildMarker, 0},
    };
    for (const Case &c : cases) {
        std::string base = MakeDatabase("Marked");
        {
            // There is no explicit Close in this block: the new subject has to be on disk by the
            // time the object is destroyed.
            TZorlDataBase db;
            db.SetPath(base);
            ASSERT_EQ(db.Open(4), 0);
            ASSERT_EQ(db.SetDatabaseSubject(c.subject), 0);
        }
        TZorlDataBase db;
        db.SetPath(base);
        EXPECT_EQ(db.Open(4), c.expected) << c.subject;
        EXPECT_EQ(db.IsOpen(), c.expected == 0 ? 1 : 0);
        // Both cases use the name "Marked", so the files must go before the next pass creates them
        // again. Close comes first because DeleteFiles refuses with 12041 while the database is
        // open.
        db.Close();
        db.DeleteFiles();
    }
}

TEST_F(ZorlDatabaseTest, DamagedHeaderRecordGivesItsCode) {
    struct Case {
        const char *name;
        std::vector<uint8_t> image; // bytes 0..3 are replaced by the header's number
        int expected;
    };
    // Byte 4 is the record kind and bytes 5 and 6 hold the version, low byte first: E8 03 is 1000
    // and BC 02 is 700. The first image has kind 6 where the others have 5. It is also shorter
    // than the nine bytes of the second, yet expects 12003 and not 12004, so the kind has to be
    // tested before the length. The third is long enough to reach the version test, where 700 is
    // refused.
    const Case cases[] = {
        {"definition kind", {0, 0, 0, 0, 6, 0xE8, 0x03, 0}, 12003},
        {"too short", {0, 0, 0, 0, 5, 0xE8, 0x03, 1, 2}, 12004},
        {"old version", {0, 0, 0, 0, 5, 0xBC, 0x02, 0, 0, 0}, 12029},
    };
    for (const Case &c : cases) {
        std::string base = MakeDatabase(c.name);
        {
            TZorlDataBase db;
            db.SetPath(base);
            ASSERT_EQ(db.Open(4), 0);
            std::vector<uint8_t> image = c.image;
            uint32_t rec = db.GetHeaderRecNum();
            // Stores the record number low byte first, so that number 0x0102 becomes 02 01 00 00.
            // Only the bytes after it are damaged.
            for (int i = 0; i < 4; ++i)
                image[size_t(i)] = uint8_t(rec >> (8 * i));
            // Writes straight to the record under the header's own number, going round the
            // database object, which would write a well-formed header.
            ASSERT_EQ(WriteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                                      db.GetFileNumber(TZorlDataBase::kDataFile),
                                      reinterpret_cast<char *>(image.data()), rec, int(image.size())),
                      0);
            db.GetTransactionHandler()->RaiseWriteDepth(); // keep Close from rewriting the header
            db.Close();
        }
        TZorlDataBase db;
        db.SetPath(base);
        EXPECT_EQ(db.Open(4), c.expected) << c.name;
        EXPECT_EQ(db.IsOpen(), 0);
    }
}

TEST_F(ZorlDatabaseTest, FailedCreateRemovesWhatItMade) {
    std::string base = fScratch.Path("Clash");
    // A data file of that name exists already: the create fails when it reaches it.
    WriteAll(base + ".vld", {1, 2, 3});
    TZorlDataBase db;
    db.SetPath(base);
    int rc = db.Create(4);
    EXPECT_GT(rc, 11000);
    // Cleaning up covers only what this create made itself: no index file may remain, while the
    // data file that was there before keeps its three bytes.
    EXPECT_FALSE(FileExists(base + ".vlx"));
    EXPECT_EQ(ReadAll(base + ".vld"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(db.IsOpen(), 0);
    // Nothing stays taken: another database can be made at once.
    std::filesystem::remove(base + ".vld");
    EXPECT_EQ(db.Create(4), 0);
}

TEST_F(ZorlDatabaseTest, CreateOverExistingDatabaseKeepsIt) {
    std::string base = MakeDatabase("Existing");
    auto before = ReadAll(base + ".vld");
    TZorlDataBase db;
    db.SetPath(base);
    // The existing pair must survive a failed create, with the data file unchanged byte for byte.
    // The same object can then open it, so the failure leaves no state behind that blocks a later
    // Open.
    EXPECT_NE(db.Create(4), 0);
    EXPECT_EQ(ReadAll(base + ".vld"), before);
    EXPECT_TRUE(FileExists(base + ".vlx"));
    EXPECT_EQ(db.Open(4), 0);
}

TEST_F(ZorlDatabaseTest, WriteRoomOfTheDatabaseFolder) {
    TZorlDataBase db;
    db.SetPath(fScratch.Path("Room"));
    // The folder is expected with its trailing slash, and the database itself need not exist for
    // either call.
    EXPECT_EQ(db.GetProbeFolder(), fScratch.Dir() + "/");
    EXPECT_EQ(db.HasWriteRoom(), 1);
    db.SetPath("/no/such/folder/Room");
    EXPECT_EQ(db.HasWriteRoom(), 0);
}

TEST_F(ZorlDatabaseTest, DisplayNameIsTheLastPathPart) {
    struct Case {
        const char *path;
        const char *name;
    };
    // A name is returned only when something stands before the last slash. "Thesis" has no slash
    // and "/Thesis" has it at position 0, so both give an empty name, while "rel/Thesis" gives
    // "Thesis".
    const Case cases[] = {
        {"/data/Thesis", "Thesis"}, {"Thesis", ""}, {"/Thesis", ""}, {"rel/Thesis", "Thesis"}};
    for (const Case &c : cases) {
        TZorlDataBase db;
        db.SetPath(c.path);
        TDBMString out;
        EXPECT_EQ(db.GetDisplayName(out).GetString(), c.name) << c.path;
    }
}

TEST_F(ZorlDatabaseTest, NestedWriteBracketsWriteTheHeaderOnce) {
    std::string base = MakeDatabase("Nested");
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(4), 0);
    int64_t before = db.GetModifiedTime();
    ASSERT_EQ(db.BeginWrite(), 0);
    ASSERT_EQ(db.BeginWrite(), 0);
    // Changed in memory only, inside the inner bracket. The first EndWrite takes the depth from 2
    // to 1, the second from 1 to 0.
    db.Header().author = "inner";
    EXPECT_EQ(db.EndWrite(), 0);
    EXPECT_EQ(db.GetTransactionHandler()->GetWriteDepth(), 1);
    EXPECT_EQ(db.EndWrite(), 0);
    EXPECT_EQ(db.GetTransactionHandler()->GetWriteDepth(), 0);
    // Equality is allowed because the test may finish before the clock shows a later time.
    EXPECT_GE(db.GetModifiedTime(), before);
    // The header reached the disk: a second object reads it.
    db.Close();
    TZorlDataBase again;
    again.SetPath(base);
    ASSERT_EQ(again.Open(4), 0);
    std::string author;
    EXPECT_EQ(again.GetDatabaseAuthor(author), "inner");
}

TEST_F(ZorlDatabaseTest, SingleUserEndWriteWithFilesClosedOnlyEmptiesTheList) {
    TZorlDataBase db;
    db.Header().changes.AddTail(TZorlChangeLogEntry{});
    int rc = 0;
    // The handler is called directly on a database that was never given a path or opened. The
    // result code is passed by pointer and starts at 0, and it must still be 0 after both calls.
    db.GetTransactionHandler()->BeginWrite(&rc);
    db.GetTransactionHandler()->EndWrite(&rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(db.Header().changes.IsEmpty());
}

TEST_F(ZorlDatabaseTest, FontsAndSettingsSurviveReopen) {
    std::string base = MakeDatabase("Fonts");
    {
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Open(4), 0);
        int index = db.AddFont(RTFFontEntry{0, 0x10, 2, "Times New Roman"}, 1);
        EXPECT_GE(index, 0);
        // Adding an equal entry again must return the index of the first one and not make a
        // second.
        EXPECT_EQ(db.AddFont(RTFFontEntry{0, 0x10, 2, "Times New Roman"}, 1), index);
        db.SetDefaultFont(index, 1);
        db.SetFontSize(12, 1);
        db.SetSetting1(3);
        db.SetSetting3(77);
        // An empty bracket is enough to have the header written with the values set above.
        ASSERT_EQ(db.BeginWrite(), 0);
        ASSERT_EQ(db.EndWrite(), 0);
    }
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(4), 0);
    RTFFontEntry font;
    db.GetFont(db.GetDefaultFont(), font);
    EXPECT_EQ(font.faceName, "Times New Roman");
    EXPECT_EQ(db.GetFontSize(), 12);
    EXPECT_EQ(db.GetSetting1(), 3);
    EXPECT_EQ(db.GetSetting3(), 77);
    EXPECT_EQ(db.Header().version, 1000);
}

TEST_F(ZorlDatabaseTest, EngineStartsWithTheFirstObjectAndStopsWithTheLast) {
    {
        TZorlDataBase a;
        // The engine context is shared by all database objects and exists as soon as one is
        // constructed, without any Open or Create.
        ASSERT_NE(TZorlDataBase::GetEngineContext(), nullptr);
        // The decoded nodes are held to a part of the caches' budget by their memory.
        const KfEngineContext *engine = TZorlDataBase::GetEngineContext();
        EXPECT_GT(engine->nodeByteLimit, 0u);
        EXPECT_LE(engine->nodeByteLimit, ZorlCacheBudget());
        EXPECT_GE(engine->nodeBuffers, 120);
        EXPECT_EQ(TZorlDataBase::GetEngineContext()->fileCount, 252);
        {
            TZorlDataBase b;
            EXPECT_EQ(TZorlDataBase::GetEngineContext(), TZorlDataBase::GetEngineContext());
        }
        // The end of b must not stop the engine while a still uses it.
        EXPECT_NE(TZorlDataBase::GetEngineContext(), nullptr);
    }
    // This holds only if no other database object is alive in the process, so the fixture must not
    // keep one as a member.
    EXPECT_EQ(TZorlDataBase::GetEngineContext(), nullptr);
}

// ---- temporary database ----

TEST_F(ZorlDatabaseTest, TemporaryDatabaseSwitchesReadOnlyAndType) {
    TTempZorlDatabase db;
    EXPECT_EQ(db.GetType(), TDBMDataBase::kKindTemporary);
    // SetType and SetReadOnly return the previous value, not a result code. The three SetReadOnly
    // calls therefore yield 0, 1 and 1.
    EXPECT_EQ(db.SetType(3), 7);
    EXPECT_EQ(db.GetType(), 3);
    EXPECT_EQ(db.SetReadOnly(1), 0);
    EXPECT_EQ(db.SetReadOnly(1), 1);
    EXPECT_EQ(db.SetReadOnly(0), 1);
    EXPECT_EQ(db.GetAccessMode(), TDBMDataBase::kReadWriteExclusive);
}

TEST_F(ZorlDatabaseTest, TemporaryDatabaseBracketsAlwaysReachTheHandler) {
    // Sharing mode 2 is what makes the two classes differ. The temporary database still raises the
    // handler's write depth to 1, whereas the plain one below reports success from BeginWrite and
    // leaves the depth at 0.
    SetSharingMode(2);
    std::string base = fScratch.Path("Temp");
    TTempZorlDatabase temp;
    temp.SetPath(base);
    ASSERT_EQ(temp.Create(4), 0);
    EXPECT_EQ(temp.GetAccessMode(), TDBMDataBase::kReadWriteShared);
    ASSERT_EQ(temp.BeginWrite(), 0);
    EXPECT_EQ(temp.GetTransactionHandler()->GetWriteDepth(), 1);
    EXPECT_EQ(temp.EndWrite(), 0);
    temp.Close();

    TZorlDataBase plain;
    plain.SetPath(base);
    ASSERT_EQ(plain.Open(4), 0);
    EXPECT_EQ(plain.BeginWrite(), 0);
    EXPECT_EQ(plain.GetTransactionHandler()->GetWriteDepth(), 0);
    EXPECT_EQ(plain.EndWrite(), 0);
    // TearDown restores only the sort method, and the ZorlChangeLogTest cases set no sharing mode
    // of their own, so mode 1 is put back here.
    SetSharingMode(1);
}

} // namespace

namespace {

// A plain TEST has no fixture, so the sharing mode and the scratch folder are set up by hand. The
// sample is copied first because the test changes the subject, and the stored files must stay as
// they are for the next run.
TEST(ZorlFixtureTest, StoredSampleDatabaseOpensAndTakesChanges) {
    SetSharingMode(1);
    ZorlScratch scratch;
    for (const char *ext : {".vld", ".vlx"})
        std::filesystem::copy_file(std::string(VL_TESTDATA) + "/database/Sample" + ext,
                                   scratch.Path(std::string("Sample") + ext));
    std::string base = scratch.Path("Sample");
    {
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Open(4), 0);
        std::string text;
        EXPECT_EQ(db.GetDatabaseAuthor(text), "Fixture Author");
        EXPECT_EQ(db.GetDatabaseSubject(text), "Fixture database");
        EXPECT_EQ(db.Header().version, 800);
        ASSERT_NE(db.GetDatabaseDef()->GetRefType(35), nullptr);
        EXPECT_EQ(db.GetDatabaseDef()->GetRefType(35)->GetLabel(), "Internet Communication");
        ASSERT_EQ(db.SetDatabaseSubject("changed"), 0);
    }
    // A second object reads the subject back, which shows that the change reached the copied
    // files.
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(4), 0);
    std::string text;
    EXPECT_EQ(db.GetDatabaseSubject(text), "changed");
}

} // namespace

namespace {

TEST(ZorlChangeLogTest, ProcessStampsDifferEvenWhenMadeInTheSameSecond) {
    // Both objects are alive at once and neither is opened, so the stamp is already there after
    // construction.
    TZorlDataBase a, b;
    uint64_t sa = a.GetZorlChangeLog()->GetProcessStamp();
    uint64_t sb = b.GetZorlChangeLog()->GetProcessStamp();
    EXPECT_NE(sa, 0u);
    EXPECT_NE(sa, sb);
    EXPECT_LE(sa, 0xFFFFFFFFu); // the shared list stores 32 bits of it
}

TEST(ZorlChangeLogTest, PublishedChangesAreNumberedAndOldOnesDropped) {
    TZorlDataBase db;
    TZorlDBMChangeLogMgr *log = db.GetZorlChangeLog();
    // This entry is planted directly in the header's list to be the one that PublishChanges drops.
    // With two records added, a count of 2 afterwards means that the old entry went and that
    // MarkIndexChanged added none.
    TZorlChangeLogEntry old;
    old.sequence = 1;
    old.time = 1000; // long ago
    db.Header().changes.AddTail(old);
    log->AddRecordChange(11, 1, 0);
    log->AddRecordChange(12, 3, 0);
    log->MarkIndexChanged(2);
    log->PublishChanges();
    // A reference, so the count after the second PublishChanges is read from the live list.
    const CZorlExternModList &list = db.Header().changes;
    ASSERT_EQ(list.GetCount(), 2u);
    // Entries keep the order in which they were added: record 11 is at the head, and the tail is
    // record 12 with its action 3. Their sequence numbers follow each other directly.
    EXPECT_EQ(list.Head().recNum, 11u);
    EXPECT_EQ(list.Tail().action, 3);
    EXPECT_EQ(list.Tail().sequence, list.Head().sequence + 1);
    EXPECT_EQ(list.Tail().writerStamp, log->GetProcessStamp());
    // Only the stamp of the marked index, number 2, may change; its neighbour stays 0.
    EXPECT_NE(db.Header().stamps[2], 0);
    EXPECT_EQ(db.Header().stamps[3], 0);
    // Published once only.
    log->PublishChanges();
    EXPECT_EQ(list.GetCount(), 2u);
}

} // namespace
