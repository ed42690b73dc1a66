// A write that finds no room, a full disk or a file at its largest size: the bracket is taken
// back whole, the database opens at once afterwards with every committed reference and none
// that was refused, and the person is told which limit was met.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "database/testsupport/ZorlPeerRefs.h"
#include "database/testsupport/ZorlTestSupport.h"
#include "kf_engine.h"

namespace {

namespace fs = std::filesystem;

// A reference with a long note, so that a few of them fill what room there is.
TDBMReference LongReference(int i, size_t noteBytes) {
    TDBMReference ref = PeerReference("F", i);
    std::string note;
    for (size_t k = 0; note.size() < noteBytes; ++k)
        note += "note " + std::to_string(i) + "." + std::to_string(k) + " ";
    ref.SetField(6, std::make_unique<TDBMFreeTextType>(TDBMString(note)));
    return ref;
}

// Limits armed on the engine for one scope, and the engine's messages meanwhile (a refusal
// for want of room is no internal error to report).
struct Armed {
    Armed() {
        if (KfEngineContext *c = ZorlEngineContext())
            c->messageSink = [this](const std::string &m) { messages += m; };
    }
    ~Armed() {
        KfSetWriteRoom(-1);
        KfSetFileEndLimit(0);
        if (KfEngineContext *c = ZorlEngineContext())
            c->messageSink = nullptr;
        EXPECT_EQ(messages, "");
    }
    std::string messages;
};

// The references 1..count that read back whole, and none numbered above count.
void ExpectExactly(TZorlDataBase &db, int count, int tried) {
    EXPECT_EQ(db.GetRecordCount(), uint32_t(count));
    ASSERT_EQ(db.BeginRead(), 0);
    for (int i = 1; i <= count; ++i)
        EXPECT_EQ(CheckPeerReference(db, "F", i), "") << i;
    for (int i = count + 1; i <= tried; ++i) {
        TDBMRecNum rec;
        TDBMString id(PeerRefId("F", i));
        EXPECT_NE(db.GetRefIDKey()->FindTermTextEqual(id, rec), 0)
            << "refused reference " << i << " is stored";
    }
    EXPECT_EQ(db.EndRead(), 0);
}

// The database at base opens at once (no rebuild) with exactly references 1..count.
void ExpectReopensWith(const std::string &base, int count, int tried) {
    TZorlDataBase again;
    again.SetPath(base);
    ASSERT_EQ(again.Open(TDBMDataBase::kReadWriteExclusive), 0) << "opens at once, no rebuild";
    ExpectExactly(again, count, tried);
    EXPECT_EQ(again.VerifyFiles(), 0);
    EXPECT_EQ(again.Close(), 0);
}

uint64_t LargestFile(const std::string &base) {
    return std::max(fs::file_size(base + ".vld"), fs::file_size(base + ".vlx"));
}

class ZorlFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override { SetSharingMode(1); }
    void TearDown() override { SetSharingMode(1); }

    // A database of `count` committed references, left open.
    void MakeDatabase(TZorlDataBase &db, const std::string &base, int count) {
        db.SetPath(base);
        ASSERT_EQ(db.Create(TDBMDataBase::kReadWriteExclusive), 0);
        ASSERT_EQ(db.BeginWriteBatch(), 0);
        for (int i = 1; i <= count; ++i) {
            TDBMReference ref = LongReference(i, 2000);
            TDBMRecNum rec;
            ASSERT_EQ(db.AddReference(rec, ref), 0);
        }
        ASSERT_EQ(db.EndWriteBatch(), 0);
    }

    ZorlScratch fScratch;
};

} // namespace

// Each limit, met by references stored one by one and by a batch: the refusal's code names
// the limit, the database stays usable, and after a close it opens at once (no rebuild) with
// exactly the references committed before the refusal.
TEST_F(ZorlFullDiskTest, ARefusedWriteIsTakenBackWhole) {
    struct Case {
        const char *name;
        bool fileLimit; // else a disk with little room left
        bool batch;
        int expected;
        int sharing = 1; // 2: shared use, through the lock file
    };
    const Case cases[] = {
        {"disk full, single", false, false, kZorlNoWriteRoom},
        {"disk full, batch", false, true, kZorlNoWriteRoom},
        {"file limit, single", true, false, kZorlFileAtLimit},
        {"file limit, batch", true, true, kZorlFileAtLimit},
        {"disk full, shared batch", false, true, kZorlNoWriteRoom, 2},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        SetSharingMode(t.sharing);
        const std::string base = fScratch.Path(std::string("db") + (t.fileLimit ? "L" : "D") +
                                               (t.batch ? "b" : "s") + std::to_string(t.sharing));
        TZorlDataBase db;
        MakeDatabase(db, base, 20);
        int stored = 20, tried = 20, refused = 0;
        {
            Armed armed;
            if (t.fileLimit)
                KfSetFileEndLimit(uint32_t(LargestFile(base) + 150000));
            else
                KfSetWriteRoom(150000);
            if (t.batch) {
                ASSERT_EQ(db.BeginWriteBatch(), 0);
            }
            while (!refused && tried < 400) {
                TDBMReference ref = LongReference(++tried, 30000);
                TDBMRecNum rec;
                refused = db.AddReference(rec, ref);
                if (!refused && !t.batch)
                    stored = tried;
            }
            if (t.batch) {
                EXPECT_EQ(db.EndWriteBatch(), t.expected) << "the batch's end tells it was taken back";
            }
        }
        ASSERT_EQ(refused, t.expected);
        ASSERT_GT(tried, 21) << "something was stored in the bracket before the refusal";
        // Still open and whole: what it holds, and a further reference, now that there is room.
        ExpectExactly(db, stored, tried);
        TDBMReference more = LongReference(stored + 1, 100);
        TDBMRecNum rec;
        EXPECT_EQ(db.AddReference(rec, more), 0);
        ++stored;
        ASSERT_EQ(db.Close(), 0);
        ExpectReopensWith(base, stored, tried);
    }
}

// On a real file system that fills up (a small tmpfs, mounted where the test may mount one):
// the same, with the disk's own refusals.
TEST_F(ZorlFullDiskTest, ARealFullDiskLeavesTheDatabaseWhole) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const std::string mnt = fScratch.Path("small");
    fs::create_directories(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=3m") != 0)
        GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mnt};
    const std::string base = mnt + "/full";
    int stored = 0, tried = 0, refused = 0;
    {
        TZorlDataBase db;
        MakeDatabase(db, base, 5);
        Armed armed;
        stored = tried = 5;
        while (!refused && tried < 1000) {
            TDBMReference ref = LongReference(++tried, 64000);
            TDBMRecNum rec;
            refused = db.AddReference(rec, ref);
            if (!refused)
                stored = tried;
        }
        ASSERT_EQ(refused, kZorlNoWriteRoom);
        ExpectExactly(db, stored, tried);
        EXPECT_EQ(db.Close(), 0);
    }
    ExpectReopensWith(base, stored, tried);
}

// A database whose file has reached its largest size is whole, and a rebuild cannot make it
// fit: the rebuild says so (not a header write that failed), and leaves the files as they were.
TEST_F(ZorlFullDiskTest, TheRebuildOfAFullFileSaysWhyItCannotRun) {
    const std::string base = fScratch.Path("atlimit");
    uint32_t limit = 0;
    {
        TZorlDataBase db;
        MakeDatabase(db, base, 30);
        Armed armed;
        limit = uint32_t(LargestFile(base) + 100000);
        KfSetFileEndLimit(limit);
        int refused = 0;
        for (int i = 31; i < 400 && !refused; ++i) {
            TDBMReference ref = LongReference(i, 1000 + 37 * i);
            TDBMRecNum rec;
            refused = db.AddReference(rec, ref);
        }
        ASSERT_EQ(refused, kZorlFileAtLimit);
        ASSERT_EQ(db.Close(), 0);
    }
    const std::vector<uint8_t> data = ReadAll(base + ".vld"), index = ReadAll(base + ".vlx");
    Armed armed;
    KfSetFileEndLimit(limit);
    TZorlDBRebuilder rebuilder;
    // The rebuild's own engine reports on the standard error: no internal error either.
    testing::internal::CaptureStderr();
    EXPECT_EQ(rebuilder.Rebuild(TDBMString(base)), kZorlRebuildFileAtLimit);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Unexpected internal"), std::string::npos);
    EXPECT_EQ(ReadAll(base + ".vld"), data);
    EXPECT_EQ(ReadAll(base + ".vlx"), index);
}
