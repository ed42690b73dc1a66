// The write bracket's way to the disk and the open's consistency check: how many syncs a
// bracket costs, that a writer killed at each of them loses nothing it reported, that an open
// after a finished bracket does not read every record while files of older writers still get
// the full check, that reading changes no byte of the database, and that a database named by
// a bare relative name takes writes, and that reads by record number, which go straight to a
// record's place once they found it, follow the records that move or go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/testsupport/ZorlPeerProcess.h"
#include "database/testsupport/ZorlPeerRefs.h"
#include "database/testsupport/ZorlTestSupport.h"
#include "kf_engine.h"

namespace {

namespace fs = std::filesystem;

// Counts the engine's syncs while it lives.
class SyncCounter {
public:
    // Needs a live engine context, so a counter is made only after a database has been opened. The
    // hook holds one callback, so a second counter made while this one lives would take over its
    // notices.
    SyncCounter() {
        ZorlEngineContext()->afterSync = [this](const std::string &) { ++fCount; };
    }
    // The callback holds a pointer to this object, so it must be taken off before the object goes.
    // The context is checked because it may no longer exist by then.
    ~SyncCounter() {
        if (KfEngineContext *c = ZorlEngineContext())
            c->afterSync = nullptr;
    }
    int Count() const { return fCount; }

private:
    int fCount = 0;
};

// Reads each regular file directly in the folder into memory, keyed by its bare name; subfolders
// are not entered. Two such maps can then be compared name by name and byte by byte.
std::map<std::string, std::vector<uint8_t>> FilesOf(const std::string &folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadAll(entry.path().string());
    return files;
}

class ZorlCommitTest : public ::testing::Test {
protected:
    // The sharing mode outlives a database object, so it is set back on both sides of a test. A
    // failed ASSERT leaves a test body early, and the next test would otherwise start in the wrong
    // mode.
    void SetUp() override { SetSharingMode(1); }
    void TearDown() override { SetSharingMode(1); }

    // A closed database of `count` references, one reference deleted and one updated, so
    // that the data file's serial counter has run past the highest record number.
    std::string MakeDatabase(const std::string &name, int count) {
        // Leaves count - 1 references, since the last one added is deleted again: 20 gives 19 and
        // 2000 gives 1999. The tests' expected counts rest on this. The name must be new within
        // the fixture's scratch folder.
        const std::string base = fScratch.Path(name);
        TZorlDataBase db;
        db.SetPath(base);
        EXPECT_EQ(db.Create(TDBMDataBase::kReadWriteExclusive), 0);
        EXPECT_EQ(db.BeginWriteBatch(), 0);
        std::vector<TDBMRecNum> recs;
        for (int i = 1; i <= count; ++i) {
            TDBMReference ref = PeerReference("M", i);
            TDBMRecNum rec;
            EXPECT_EQ(db.AddReference(rec, ref), 0);
            recs.push_back(rec);
        }
        EXPECT_EQ(db.EndWriteBatch(), 0);
        TDBMReference ref;
        EXPECT_EQ(db.ReadWholeReference(recs[0], ref), 0);
        // Field 3 is the title, the same field that TitleOf and Retitle use. The longer text makes
        // the record outgrow the place it was first written to.
        ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("A much longer title than before, "
                                                                      "so that the record moves")));
        EXPECT_EQ(db.UpdateReference(ref), 0);
        EXPECT_EQ(db.DeleteReference(recs.back()), 0);
        EXPECT_EQ(db.Close(), 0);
        return base;
    }

    // Bytes the engine reads past its caches while the database opens.
    static uint32_t BytesReadByOpen(TZorlDataBase &db, const std::string &base) {
        db.SetPath(base);
        // Before the first open there may be no context yet, and the count then starts from 0.
        // Only the difference matters, because the counter keeps running over earlier opens.
        const uint32_t before = ZorlEngineContext() ? ZorlEngineContext()->bytesRead : 0;
        EXPECT_EQ(db.Open(TDBMDataBase::kAccessAsAllowed), 0);
        return ZorlEngineContext()->bytesRead - before;
    }

    ZorlScratch fScratch;
};

TEST_F(ZorlCommitTest, ABracketOfOneReferenceTakesThreeSyncsWhateverItTouches) {
    struct Case {
        const char *name;
        int sharing;
        int requested;
    };
    const Case cases[] = {{"exclusive", 1, TDBMDataBase::kReadWriteExclusive},
                          {"shared, as the program opens", 2, TDBMDataBase::kAccessAsAllowed}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The database is made in mode 1 and only then opened in the mode under test, which is why
        // the loop puts the mode back at its end. The mode in the name keeps the two cases' files
        // apart.
        const std::string base = MakeDatabase(std::string("Syncs") + std::to_string(c.sharing), 20);
        SetSharingMode(c.sharing);
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Open(c.requested), 0);
        TDBMRecNum added;
        {
            // Each counter lives for one block, so the opening, the final check and the close are
            // not counted. Three is an upper limit: a bracket that needs fewer syncs passes too.
            SyncCounter syncs;
            TDBMReference ref = PeerReference("S", 7);
            ASSERT_EQ(db.BeginWrite(), 0);
            ASSERT_EQ(db.AddReference(added, ref), 0);
            ASSERT_EQ(db.EndWrite(), 0);
            EXPECT_LE(syncs.Count(), 3) << "add";
        }
        {
            SyncCounter syncs;
            TDBMReference ref;
            // The read comes before the bracket but inside the counter's life, so a sync caused by
            // reading would count against the three.
            ASSERT_EQ(db.ReadWholeReference(added, ref), 0);
            ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Another title")));
            ASSERT_EQ(db.BeginWrite(), 0);
            ASSERT_EQ(db.UpdateReference(ref), 0);
            ASSERT_EQ(db.EndWrite(), 0);
            EXPECT_LE(syncs.Count(), 3) << "update";
        }
        {
            SyncCounter syncs;
            ASSERT_EQ(db.BeginWrite(), 0);
            ASSERT_EQ(db.DeleteReference(added), 0);
            ASSERT_EQ(db.EndWrite(), 0);
            EXPECT_LE(syncs.Count(), 3) << "delete";
        }
        // Few syncs prove nothing if the files disagree, so their consistency is checked after the
        // add, the update and the delete.
        std::string problem;
        EXPECT_EQ(db.VerifyFiles(&problem), 0) << problem;
        ASSERT_EQ(db.Close(), 0);
        SetSharingMode(1);
    }
}

// The writer dies right after each sync of a one-reference bracket in turn: what it had
// reported stays, and the database opens (after the rebuild it may ask for) sound.
TEST_F(ZorlCommitTest, WriterKilledAfterEachSyncOfTheCommitLosesNothingReported) {
    for (int sharing : {1, 2}) {
        // Two modes times three kill points give six databases, each with its own name, so no run
        // inherits the damage of another.
        for (int kill = 1; kill <= 3; ++kill) {
            SCOPED_TRACE("sharing " + std::to_string(sharing) + ", killed after sync " +
                         std::to_string(kill));
            const std::string base =
                fScratch.Path("Kill" + std::to_string(sharing) + "_" + std::to_string(kill));
            {
                Peer writer;
                ASSERT_EQ(writer.Ask("create " + base + " 4 " + std::to_string(sharing)), "0");
                // The answer 3 means that these three references were reported stored. They are
                // the ones that must survive.
                ASSERT_EQ(writer.Ask("refs P 3"), "3");
                // Set only after the first three references are stored, so that the kill falls in
                // the bracket of Q.
                ASSERT_EQ(writer.Ask("killat " + std::to_string(kill)), "0");
                writer.Send("refs Q 1");
                // A writer that outlived its bracket would answer here and fail the check. So the
                // kill points 1 to 3 are all reached only while the bracket makes at least three
                // syncs.
                EXPECT_EQ(writer.Receive(), "no answer");
            }
            SetSharingMode(1);
            TZorlDataBase db;
            db.SetPath(base);
            int rc = db.Open(TDBMDataBase::kReadWriteExclusive);
            if (rc != 0) {
                // Only a damage code may lead to the rebuild; any other refusal to open fails the
                // test.
                ASSERT_TRUE(TZorlDataBase::IsDamageCode(rc)) << rc;
                TZorlDBRebuilder rebuilder;
                ASSERT_EQ(rebuilder.Rebuild(TDBMString(base)), 0);
                ASSERT_EQ(db.Open(TDBMDataBase::kReadWriteExclusive), 0);
            }
            ASSERT_EQ(db.BeginRead(), 0);
            // Q is left out on purpose: the writer died before reporting it, so it may be present
            // or absent.
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(CheckPeerReference(db, "P", i), "");
            db.EndRead();
            std::string problem;
            EXPECT_EQ(db.VerifyFiles(&problem), 0) << problem;
            // The database takes writes again.
            TDBMReference ref = PeerReference("R", 1);
            TDBMRecNum rec;
            EXPECT_EQ(db.AddReference(rec, ref), 0);
            ASSERT_EQ(db.Close(), 0);
        }
    }
}

// The definition, the header and the first nodes are read at every open; the records are not.
TEST_F(ZorlCommitTest, OpenAfterAFinishedBracketDoesNotReadEveryRecord) {
    const std::string base = MakeDatabase("Stamp", 2000);
    const uint32_t dataSize = uint32_t(fs::file_size(base + ".vld"));
    {
        TZorlDataBase db;
        // The limits lie well apart, under a quarter of the data file for a stamped open and over
        // half for a full check, so small changes in what an open reads do not blur the two.
        EXPECT_LT(BytesReadByOpen(db, base), dataSize / 4);
        EXPECT_EQ(db.GetRecordCount(), 1999u);
        db.Close();
    }
    // Files as older writers leave them carry no stamp: the full check runs, the database
    // opens, and the next write bracket leaves the stamp.
    {
        std::vector<uint8_t> vlx = ReadAll(base + ".vlx");
        // Clears the twelve bytes at offsets 116 to 127, the end being exclusive. The database is
        // closed at this point, so no open handle can write the old bytes back.
        std::fill(vlx.begin() + 116, vlx.begin() + 128, uint8_t(0));
        WriteAll(base + ".vlx", vlx);
    }
    {
        TZorlDataBase db;
        EXPECT_GT(BytesReadByOpen(db, base), dataSize / 2);
        EXPECT_EQ(db.GetRecordCount(), 1999u);
        TDBMReference ref = PeerReference("N", 1);
        TDBMRecNum rec;
        // This one write brings the count from 1999 to 2000 and is what lets the next open be a
        // short one again.
        EXPECT_EQ(db.AddReference(rec, ref), 0);
        db.Close();
    }
    {
        TZorlDataBase db;
        EXPECT_LT(BytesReadByOpen(db, base), dataSize / 4);
        EXPECT_EQ(db.GetRecordCount(), 2000u);
        db.Close();
    }
}

TEST_F(ZorlCommitTest, ReadingChangesNoByteOfTheDatabase) {
    struct Case {
        const char *name;
        int sharing;
        int requested; // 0: as the tools open
    };
    const Case cases[] = {{"exclusive program, read only", 1, TDBMDataBase::kReadOnly},
                          {"shared program, read only", 2, TDBMDataBase::kReadOnly},
                          {"tool", 2, 0}};
    const std::string base = MakeDatabase("Read", 30);
    // Taken once, before the first case, so each case is compared with the untouched files and not
    // with what the case before it left.
    const auto before = FilesOf(fScratch.Dir());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetSharingMode(c.sharing);
        {
            TZorlDataBase db;
            if (c.requested) {
                db.SetPath(base);
                ASSERT_EQ(db.Open(c.requested), 0);
            } else {
                // This way in takes the name of the data file, with its suffix, where SetPath
                // takes the base name without one.
                ASSERT_EQ(OpenZorlDatabaseForReading(db, base + ".vld"), 0);
            }
            int read = 0;
            TDBMRecNum rec;
            // The second argument 0 walks in record-number order. The loop ends at the first code
            // that is not 0, so the count of 29 (30 less the deleted one) shows that it did not
            // stop early.
            for (int rc = db.GetFirstRecNum(rec, 0); rc == 0; rc = db.GetNextRecNum(rec, 0)) {
                TDBMReference ref;
                EXPECT_EQ(db.ReadWholeReference(rec, ref), 0);
                ++read;
            }
            EXPECT_EQ(read, 29);
            // Closed before the files are read again, so that anything written by the close would
            // show up as well.
            EXPECT_EQ(db.Close(), 0);
        }
        const auto after = FilesOf(fScratch.Dir());
        // An equal number of files, together with every old name being found below, means that no
        // file was added, for instance one left behind beside the database.
        ASSERT_EQ(after.size(), before.size());
        for (const auto &[name, bytes] : before) {
            ASSERT_TRUE(after.count(name)) << name << " gone";
            const std::vector<uint8_t> &now = after.at(name);
            // Equal sizes are required first, because the loop below indexes both buffers with the
            // same offset.
            ASSERT_EQ(now.size(), bytes.size()) << name;
            std::string changed;
            for (size_t i = 0; i < bytes.size(); ++i)
                if (bytes[i] != now[i])
                    changed += " " + std::to_string(i);
            EXPECT_EQ(changed, "") << name << " changed at these offsets";
        }
        SetSharingMode(1);
    }
}

TEST_F(ZorlCommitTest, DatabaseNamedByABareRelativeNameTakesWrites) {
    const fs::path previous = fs::current_path();
    // The bare name is resolved against the working directory, so the directory stays changed
    // until the inner block has closed and destroyed the database.
    fs::current_path(fScratch.Dir());
    {
        TZorlDataBase db;
        db.SetPath(TDBMString("Refs"));
        ASSERT_EQ(db.Create(TDBMDataBase::kReadWriteExclusive), 0);
        TDBMReference ref = PeerReference("B", 1);
        TDBMRecNum rec;
        EXPECT_EQ(db.AddReference(rec, ref), 0);
        EXPECT_EQ(db.GetRecordCount(), 1u);
        db.Close();
    }
    fs::current_path(previous);
}

std::string TitleOf(TZorlDataBase &db, TDBMRecNum rec) {
    TDBMReference ref;
    // A failed read becomes text that starts with "unreadable", so callers can compare one string
    // for both outcomes. A reference without a title gives an empty string.
    if (int rc = db.ReadWholeReference(rec, ref))
        return "unreadable " + std::to_string(rc);
    std::string title;
    if (const TDBMBaseRefFieldType *v = ref.GetField(3))
        v->GetPlainText(title);
    return title;
}

int Retitle(TZorlDataBase &db, TDBMRecNum rec, const std::string &title) {
    // The whole reference is read first and written back with only the title replaced, so the
    // other fields keep their values. The first code that is not 0 is returned.
    TDBMReference ref;
    if (int rc = db.ReadWholeReference(rec, ref))
        return rc;
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(title)));
    return db.UpdateReference(ref);
}

TEST_F(ZorlCommitTest, ReadsByNumberFollowRecordsThatMoveOrGo) {
    const std::string base = MakeDatabase("Direct", 40);
    SetSharingMode(2);
    // Two objects on the same files in one process: the reader must notice changes made through
    // the writer as well as its own.
    TZorlDataBase reader, writer;
    reader.SetPath(base);
    writer.SetPath(base);
    ASSERT_EQ(reader.Open(TDBMDataBase::kAccessAsAllowed), 0);
    ASSERT_EQ(writer.Open(TDBMDataBase::kAccessAsAllowed), 0);
    std::vector<TDBMRecNum> recs;
    std::map<uint32_t, std::string> titles;
    TDBMRecNum r;
    // Besides collecting the expected titles, this pass reads each record once, so that the reader
    // has found its place before the second pass.
    for (int rc = reader.GetFirstRecNum(r, 0); rc == 0; rc = reader.GetNextRecNum(r, 0)) {
        recs.push_back(r);
        titles[r.Get()] = TitleOf(reader, r);
    }
    ASSERT_EQ(recs.size(), 39u);
    // Read again, unchanged: the record-number index is not searched for every read.
    const uint32_t before = ZorlEngineContext()->nodeRequests;
    for (TDBMRecNum rec : recs)
        EXPECT_EQ(TitleOf(reader, rec), titles[rec.Get()]);
    // With 39 records the limit is 39 / 2 = 19, so at most 18 node requests pass. One index search
    // for each read would need at least 39.
    EXPECT_LT(ZorlEngineContext()->nodeRequests - before, recs.size() / 2);
    const std::string longer(300, 'x');
    struct Change {
        const char *name;
        TZorlDataBase *by;
        TDBMRecNum moved, gone;
    };
    // The four records differ, so the second change does not touch what the first one did, and the
    // first must still read correctly after the second.
    const Change changes[] = {{"by the reader itself", &reader, recs[3], recs[7]},
                              {"by another writer", &writer, recs[12], recs[20]}};
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        TDBMRecNum gone = c.gone;
        ASSERT_EQ(Retitle(*c.by, c.moved, "Moved: " + longer), 0);
        ASSERT_EQ(c.by->DeleteReference(gone), 0);
        titles[c.moved.Get()] = "Moved: " + longer;
        // The map holds what the reader should see now: a number missing from it stands for a
        // deleted record.
        titles.erase(gone.Get());
        // Goes over the original list, deleted numbers included, so a reader that still went to a
        // deleted record's old place would be caught.
        for (TDBMRecNum rec : recs) {
            if (titles.count(rec.Get()))
                EXPECT_EQ(TitleOf(reader, rec), titles[rec.Get()]) << rec.Get();
            else
                EXPECT_NE(TitleOf(reader, rec).rfind("unreadable", 0), std::string::npos) << rec.Get();
        }
    }
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(reader.Close(), 0);
    SetSharingMode(1);
}

} // namespace
