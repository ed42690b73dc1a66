// Data file recovery and index rebuild: a flagged file, garbage inside and after the chunks,
// and duplicate keys, each rebuilt with every intact record kept and the indexes equal to a
// clean build.
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "kf_isam.h"
#include "kf_rebuild.h"
#include "kf_test_support.h"

namespace {

// This constant is also the record length the tests pass to KfExamineDataFile and expect to read
// back from the data file's header.
constexpr int kFixed = 12; // id (8) | group (4); then a text

// The first index has a file of its own. The second has no file name and is rebuilt as member 1 of
// the first one's file, so resetting the .idx file covers both.
IFIL Set(const std::string &base) {
    IFIL set;
    set.dataFileName = base;
    set.recordLength = kFixed;
    set.dataMode = KF_MODE_VARIABLE;
    KfIndexDesc id;
    id.keyLength = 8;
    id.segments = {{0, 8, 0}};
    id.fileName = base + ".idx";
    KfIndexDesc group;
    group.keyLength = 8;
    group.duplicates = 1;
    // Only 4 of the 8 key bytes come from the record. A duplicates index ends its keys with the
    // record position, which keeps records of one group apart.
    group.segments = {{8, 4, 1}};
    set.indexes = {id, group};
    return set;
}

// The content depends on i alone, so a test can make a record again and compare it with what was
// read. Lengths run from 32 to 81 bytes: Rec(5) has 37, Rec(1000) has 32. With 17 groups over
// thousands of records, the group index holds many equal values.
std::vector<uint8_t> Rec(int i) {
    std::vector<uint8_t> r(kFixed + 20 + size_t(i % 50), uint8_t('a' + i % 26));
    char id[16];
    std::snprintf(id, sizeof id, "%08d", i);
    // Copies the eight digits without the terminating zero. Numbers above 99999999 would lose
    // their last digits here.
    std::memcpy(r.data(), id, 8);
    KfPut32(r.data() + 8, uint32_t(i % 17));
    return r;
}

using SetKeys = std::vector<std::pair<std::vector<uint8_t>, uint32_t>>;

// Every key of both indexes of an open set with its record position, in index order.
SetKeys KeysOf(const IFIL &set) {
    // The set must be open, since its indexes are reached as openFileNumber + 1 and + 2. Position
    // 0 ends each walk. All id keys come first, then all group keys, and the 8-byte buffer fits
    // the key length of both.
    SetKeys out;
    for (int i = 1; i <= 2; ++i) {
        uint8_t buf[8];
        for (uint32_t p = frskey(set.openFileNumber + i, buf); p;
             p = KfGetNextKey(set.openFileNumber + i, buf))
            out.push_back({std::vector<uint8_t>(buf, buf + 8), p});
    }
    return out;
}

class RebuildTest : public KfTest {
protected:
    // Builds 2000 records through the open set, notes the keys, then closes everything, so that a
    // test can change the bytes on disk before a rebuild.
    void SetUp() override {
        KfTest::SetUp();
        Start();
        // Lines pile up in `report` over several rebuilds. A test that looks for text from a later
        // one has to clear it first.
        KfCurrentContext()->reportSink = [this](const std::string &s) { report += s; };
        set = Set(Path("r"));
        ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
        for (int i = 0; i < 2000; ++i) {
            std::vector<uint8_t> r = Rec(i);
            ASSERT_EQ(KfAddVarRecord(set.openFileNumber, r.data(), uint32_t(r.size())), 0);
        }
        // Must come before the close, because KeysOf reads through the open file numbers.
        clean = Keys();
        ASSERT_EQ(KfCloseFileSet(set), 0);
    }

    SetKeys Keys() const { return KeysOf(set); }

    // The rebuild of a whole set: data file first, then every index from the data.
    int Rebuild(const char *purgePath = nullptr, long *rejected = nullptr) {
        int d = 10;
        // The data file goes first because the index rebuilds take their keys from it.
        int rc = KfExamineDataFile(d, Path("r.dat").c_str(), kFixed, 0, KF_MODE_VARIABLE);
        if (rc)
            return rc;
        if (KfResetIndexFile(d + 1, Path("r.idx").c_str()) != 0)
            return -1;
        KfEngineContext *c = KfCurrentContext();
        // The context stays in rebuild mode from the opening of the set until it is closed again
        // below.
        c->rebuild = true;
        IFIL s = Set(Path("r"));
        // Fixes the numbers: data at 10 and the index file at 11, which the rebuild calls below
        // count on.
        s.dataFileNumber = int16_t(d);
        s.indexMode = KF_MODE_OPEN_FLAGGED;
        rc = KfOpenFileSet(s, nullptr, nullptr);
        if (rc)
            return rc;
        long total = 0;
        // The loop ends at the first failing index. When the id index answers with a duplicate key
        // error, the group index is not rebuilt and `rejected` counts the id index alone.
        for (int i = 1; i <= 2 && rc == 0; ++i) {
            long r = 0;
            rc = i == 1 ? KfRebuildHostIndex(d, nullptr, d + 1, purgePath, purgePath != nullptr, &r)
                        : KfRebuildIndexMember(d, nullptr, d + 1, 1, purgePath, purgePath != nullptr, &r);
            total += r;
        }
        if (rejected)
            *rejected = total;
        KfCloseFileSet(s);
        c->rebuild = false;
        return rc;
    }

    void Reopen() {
        // Starts from a fresh descriptor, so nothing the earlier open or close left in `set` is
        // carried over. Keys() and the checks use the new openFileNumber afterwards.
        set = Set(Path("r"));
        ASSERT_EQ(KfOpenFileSet(set, nullptr, nullptr), 0) << KfIsamError();
    }

    IFIL set;
    // The keys as normal adding made them, with record positions. Equality with this list also
    // shows that a rebuild moved no record.
    SetKeys clean;
    std::string report;
};

} // namespace

// Compares the whole file byte for byte, so even a rewritten header field would show.
TEST_F(RebuildTest, CleanFileIsLeftAlone) {
    std::vector<uint8_t> before = ReadBytes("r.dat");
    ASSERT_EQ(KfExamineDataFile(10, Path("r.dat").c_str(), kFixed, 0, KF_MODE_VARIABLE), 0);
    EXPECT_NE(report.find("No data file rebuild necessary."), std::string::npos) << report;
    EXPECT_EQ(ReadBytes("r.dat"), before);
}

// A data file whose changes another file's flag guarded (a commit group) may read clean on
// disk while holding part of a bracket: when that flag was found set, it is recovered.
TEST_F(RebuildTest, CleanFileIsRecoveredWhenItsGuardWasFlagged) {
    // The file's own flag byte is left alone here, so this context field is the only reason for
    // the data file to be rebuilt.
    KfCurrentContext()->distrustCleanData = true;
    int rc = Rebuild();
    // Put back before the assertion, which would leave the test at once on failure.
    KfCurrentContext()->distrustCleanData = false;
    ASSERT_EQ(rc, 0) << report;
    EXPECT_NE(report.find("Rebuilding data file."), std::string::npos) << report;
    Reopen();
    EXPECT_EQ(Keys(), clean);
}

TEST_F(RebuildTest, FlaggedFileIsRebuiltLikeACleanBuild) {
    std::vector<uint8_t> b = ReadBytes("r.dat");
    // Byte 56 of the header is the file's update flag. A nonzero value makes the examination treat
    // the file as corrupt, and 255 is the value quoted in the report line checked below.
    b[56] = 255;
    WriteBytes("r.dat", b);
    ASSERT_EQ(Rebuild(), 0) << report;
    EXPECT_NE(report.find("Data File is corrupt (flag = 255)."), std::string::npos);
    EXPECT_NE(report.find("Rebuilding data file."), std::string::npos);
    Reopen();
    EXPECT_EQ(Keys(), clean);
    EXPECT_EQ(CheckChunkInvariants(set.openFileNumber), 2000);
    CheckIndexInvariants(set.openFileNumber + 1);
    CheckIndexInvariants(set.openFileNumber + 2);
}

TEST_F(RebuildTest, GarbageBetweenChunksLosesOnlyTheDamagedRecord) {
    // Find the chunk of record 1000 and overwrite its header with garbage.
    Reopen();
    uint8_t fixed[kFixed];
    std::vector<uint8_t> record = Rec(1000);
    // The id is the first 8 bytes of the record, so they serve as the key as they stand.
    std::vector<uint8_t> key(record.begin(), record.begin() + 8);
    ASSERT_EQ(KfReadRecordByKey(set.openFileNumber + 1, key.data(), fixed), 0);
    // The keyed read just above made record 1000 current. Its position has to be taken before the
    // set is closed.
    uint32_t damaged = KfCurrentRecordPosition(set.openFileNumber);
    ASSERT_EQ(KfCloseFileSet(set), 0);
    // Read only after the close, so that the bytes are those of the finished file.
    std::vector<uint8_t> b = ReadBytes("r.dat");
    for (int i = 0; i < 10; ++i)
        b[damaged + i] = uint8_t(0x11 * (i + 1));
    // Without the flag the examination would take the file for clean and would not look for the
    // damage.
    b[56] = 255;
    // And trailing garbage past the last record.
    for (int i = 0; i < 37; ++i)
        b.push_back(uint8_t(i * 7));
    WriteBytes("r.dat", b);
    ASSERT_EQ(Rebuild(), 0) << report;
    EXPECT_NE(report.find("Bad record mark/lengths at file address " + std::to_string(damaged)),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Valid mark at "), std::string::npos);
    EXPECT_NE(report.find("Hit EOF, File is OK."), std::string::npos);
    Reopen();
    // A record has one key in each index, both with the same position, so filtering by position
    // drops two entries: 4000 become 3998.
    SetKeys expected;
    for (auto &k : clean)
        if (k.second != damaged)
            expected.push_back(k);
    EXPECT_EQ(Keys(), expected);
    EXPECT_EQ(CheckChunkInvariants(set.openFileNumber), 1999);
    // Every intact record reads back whole.
    std::vector<uint8_t> buf(200);
    // Samples 21 records, 0, 97, 194 up to 1940, on both sides of the damage and of many lengths.
    // The buffer of 200 bytes exceeds the longest record, which has 81.
    for (int i = 0; i < 2000; i += 97) {
        if (i == 1000)
            continue;
        std::vector<uint8_t> r = Rec(i);
        // The record itself is passed as the key, since it begins with its id. This read also
        // makes the record current for KfReadVarRecord on the next line.
        ASSERT_EQ(KfReadRecordByKey(set.openFileNumber + 1, r.data(), fixed), 0);
        ASSERT_EQ(KfReadVarRecord(set.openFileNumber, buf.data(), 200), 0);
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + long(r.size())), r);
    }
}

TEST_F(RebuildTest, DuplicateKeysAreReportedOrKept) {
    // A second record with the id of record 5, written past the indexes.
    ASSERT_EQ(KfOpenFile(10, Path("r.dat").c_str(), 0), 0);
    std::vector<uint8_t> twin = Rec(5);
    // Rec(5) ends in 'f', so the changed last byte tells the twin from the original, while id and
    // group stay equal. The saved copy can then be shown to be the twin.
    twin.back() = '!';
    // The data file is open alone, so the record gets space and content but no key in either
    // index.
    uint32_t pos = KfAllocRecordSpace(10, uint32_t(twin.size()));
    ASSERT_NE(pos, 0u);
    ASSERT_EQ(KfWriteVarRecord(10, pos, twin.data(), uint32_t(twin.size())), 0);
    ASSERT_EQ(KfCloseFile(10, 0), 0);
    std::vector<uint8_t> b = ReadBytes("r.dat");
    b[56] = 255;
    WriteBytes("r.dat", b);

    long rejected = 0;
    // Without purging, the first refused key makes the id index rebuild return an error, and the
    // helper stops there.
    EXPECT_EQ(Rebuild(nullptr, &rejected), KF_DUPLICATE_KEY);
    EXPECT_EQ(rejected, 1);
    EXPECT_NE(report.find("Duplicate key(s) found for"), std::string::npos) << report;
    EXPECT_NE(report.find("key value rejected for recpos=" + std::to_string(pos)), std::string::npos);
    // The refused key in hexadecimal: the id 00000005 is seven times 30 and then 35.
    EXPECT_NE(report.find("30 30 30 30 30 30 30 35"), std::string::npos);

    // With purging the refused record goes to the duplicate record file, whole.
    b[56] = 255;
    // `b` was read before the first rebuild, so writing it back gives the second one the same
    // starting point, twin and flag included.
    WriteBytes("r.dat", b);
    report.clear();
    std::string dup = Path("r.dup");
    ASSERT_EQ(Rebuild(dup.c_str(), &rejected), 0) << report;
    EXPECT_EQ(rejected, 1);
    std::vector<uint8_t> saved = ReadBytes("r.dup");
    // An entry is the record position in 4 bytes, the length in 4 bytes, then the record. Here
    // that makes 8 + 37 = 45 bytes.
    ASSERT_EQ(saved.size(), 8 + twin.size());
    EXPECT_EQ(KfGet32(saved.data()), pos);
    EXPECT_EQ(KfGet32(saved.data() + 4), twin.size());
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 8, saved.end()), twin);
    Reopen();
    EXPECT_EQ(CheckIndexInvariants(set.openFileNumber + 1), 2000);
    // The group index takes the twin although the id index refused it, because its keys differ by
    // position. So it has one entry more.
    EXPECT_EQ(CheckIndexInvariants(set.openFileNumber + 2), 2001);
}

TEST_F(RebuildTest, ParameterDiscrepancyKeepsTheHeaderWithoutAnAnswer) {
    std::vector<uint8_t> b = ReadBytes("r.dat");
    b[56] = 255;
    WriteBytes("r.dat", b);
    // No one to ask: the header's record length stays.
    ASSERT_EQ(KfExamineDataFile(10, Path("r.dat").c_str(), 20, 0, KF_MODE_VARIABLE), 0);
    EXPECT_NE(report.find("WARNING: data record length discrepancy."), std::string::npos);
    EXPECT_EQ(KfGet16(ReadBytes("r.dat").data() + 44), kFixed);
    // A different file mode, fixed instead of variable length, is not settled by the header but
    // refused with an error.
    EXPECT_EQ(KfExamineDataFile(10, Path("r.dat").c_str(), kFixed, 0, 0), 122);
}

namespace {

// Drives whole-set rebuilds; the report goes to a log beside the data file.
class RebuildSetTest : public RebuildTest {
protected:
    void SetUp() override {
        RebuildTest::SetUp();
        // The base SetUp installs a sink that collects the report in memory. It has to be removed
        // afterwards, or Log() would find nothing.
        KfCurrentContext()->reportSink = nullptr;
    }
    // Adds a second record with the id of record 5 behind the indexes' back.
    uint32_t AddTwin(std::vector<uint8_t> &twin) {
        // EXPECT is used throughout, because the ASSERT macros return without a value and so
        // cannot stand in a function that returns one.
        EXPECT_EQ(KfOpenFile(10, Path("r.dat").c_str(), 0), 0);
        twin = Rec(5);
        twin.back() = '!';
        uint32_t pos = KfAllocRecordSpace(10, uint32_t(twin.size()));
        EXPECT_EQ(KfWriteVarRecord(10, pos, twin.data(), uint32_t(twin.size())), 0);
        EXPECT_EQ(KfCloseFile(10, 0), 0);
        return pos;
    }
    std::string Log() {
        std::ifstream in(Path("r.dat.rebuild.log"));
        // A log that does not exist gives an empty string, so a missing log shows up as text not
        // found.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(RebuildSetTest, CleanSetStillGetsEveryIndexRebuilt) {
    // openFileNumber keeps its default of -1, which asks for no purge, and the call must leave it
    // at that.
    IFIL s = Set(Path("r"));
    ASSERT_EQ(KfRebuildFileSet(s, nullptr, nullptr), 0) << KfIsamError();
    EXPECT_EQ(s.openFileNumber, -1);
    EXPECT_NE(Log().find("No data file rebuild necessary."), std::string::npos);
    EXPECT_NE(Log().find("Index file rebuild complete (2000 entries added)."), std::string::npos) << Log();
    // The file for rejected data appears only when there is something to put in it.
    EXPECT_FALSE(std::filesystem::exists(Path("r.dat.rejected")));
    Reopen();
    EXPECT_EQ(Keys(), clean);
}

TEST_F(RebuildSetTest, LostIndexFileIsCreatedAgain) {
    std::filesystem::remove(Path("r.idx"));
    IFIL s = Set(Path("r"));
    ASSERT_EQ(KfRebuildFileSet(s, nullptr, nullptr), 0) << KfIsamError();
    Reopen();
    EXPECT_EQ(Keys(), clean);
}

// KF_KEYS_REJECTED does not mean that the rebuild broke off: the set opens afterwards, and all
// 2001 records are still in the data file.
TEST_F(RebuildSetTest, RefusedKeysAreReportedAndKept) {
    std::vector<uint8_t> twin;
    uint32_t pos = AddTwin(twin);
    IFIL s = Set(Path("r"));
    EXPECT_EQ(KfRebuildFileSet(s, nullptr, nullptr), KF_KEYS_REJECTED);
    EXPECT_NE(StatusLog().find("1 duplicate key(s) rejected..."), std::string::npos) << StatusLog();
    EXPECT_NE(Log().find("key value rejected for recpos=" + std::to_string(pos)), std::string::npos);
    // Without purging the record stays in the data file.
    Reopen();
    EXPECT_EQ(CheckChunkInvariants(set.openFileNumber), 2001);
}

TEST_F(RebuildSetTest, PurgedRecordsGoToTheRecoveryFile) {
    std::vector<uint8_t> twin;
    uint32_t pos = AddTwin(twin);
    IFIL s = Set(Path("r"));
    // The value -101 in openFileNumber asks for the purge. With the default, the same twin is only
    // reported and stays in the file.
    s.openFileNumber = -101;
    EXPECT_EQ(KfRebuildFileSet(s, nullptr, nullptr), KF_KEYS_REJECTED);
    EXPECT_EQ(s.openFileNumber, -101);
    EXPECT_NE(StatusLog().find("Completed automatic purge of data records with duplicate keys."),
              std::string::npos)
        << StatusLog();
    EXPECT_NE(StatusLog().find("r.dat.rejected"), std::string::npos);
    std::vector<uint8_t> saved = ReadBytes("r.dat.rejected");
    ASSERT_EQ(saved.size(), 8 + twin.size());
    EXPECT_EQ(KfGet32(saved.data()), pos);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 8, saved.end()), twin);
    Reopen();
    EXPECT_EQ(CheckChunkInvariants(set.openFileNumber), 2000);
    // Here the purge reaches the data file and both indexes. The single index calls in RebuildTest
    // leave the twin's key in the group index.
    EXPECT_EQ(Keys(), clean);
}

TEST_F(RebuildSetTest, DamagedStretchesAreKeptBesideTheData) {
    std::vector<uint8_t> b = ReadBytes("r.dat");
    // Garbage over the chunk header of a record in the middle of the file.
    Reopen();
    uint8_t fixed[kFixed];
    std::vector<uint8_t> record = Rec(700);
    ASSERT_EQ(KfReadRecordByKey(set.openFileNumber + 1, record.data(), fixed), 0);
    uint32_t damaged = KfCurrentRecordPosition(set.openFileNumber);
    ASSERT_EQ(KfCloseFileSet(set), 0);
    b = ReadBytes("r.dat");
    for (int i = 0; i < 6; ++i)
        b[damaged + i] = 0x5A;
    b[56] = 255;
    WriteBytes("r.dat", b);
    IFIL s = Set(Path("r"));
    // The result is 0 although a record was lost: damaged data is set aside, but no key was
    // rejected.
    ASSERT_EQ(KfRebuildFileSet(s, nullptr, nullptr), 0) << KfIsamError();
    std::vector<uint8_t> saved = ReadBytes("r.dat.rejected");
    // The kept stretch starts at the damaged chunk's header and so is longer than the record. Only
    // a lower limit is checked, and the record is searched for within it.
    ASSERT_GE(saved.size(), 8 + record.size());
    EXPECT_EQ(KfGet32(saved.data()), damaged);
    // The record's bytes are in the kept stretch.
    std::string kept(saved.begin() + 8, saved.end());
    EXPECT_NE(kept.find(std::string(record.begin(), record.end())), std::string::npos);
    Reopen();
    EXPECT_EQ(CheckIndexInvariants(set.openFileNumber + 1), 1999);
}

namespace {

// A set whose data file stands alone and whose indexes live in one superfile, as a reference
// database keeps them.
IFIL SuperSet(const std::string &base) {
    // A name of the form host!member puts an index inside a superfile. The host file must exist
    // before the set is created.
    IFIL set = Set(base);
    set.indexes[0].fileName = base + ".vlx!id";
    set.indexes[1].fileName = base + ".vlx!group";
    return set;
}

class SuperRebuildTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
        KfCurrentContext()->reportSink = [](const std::string &) {};
        // The host is created first and keeps its own number, 200, apart from the set. That is why
        // SetUp closes it separately after the set.
        ASSERT_EQ(KfCreateDataFile(200, Path("s.vlx").c_str(), 0, 0, SUPERFILE), 0);
        set = SuperSet(Path("s"));
        ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0) << KfIsamError();
        for (int i = 0; i < 3000; ++i) {
            std::vector<uint8_t> r = Rec(i);
            ASSERT_EQ(KfAddVarRecord(set.openFileNumber, r.data(), uint32_t(r.size())), 0);
        }
        clean = Keys();
        ASSERT_EQ(KfCloseFileSet(set), 0);
        ASSERT_EQ(KfCloseFile(200, 0), 0);
    }
    SetKeys Keys() const { return KeysOf(set); }
    IFIL set;
    SetKeys clean;
};

} // namespace

TEST_F(SuperRebuildTest, OverwrittenDirectoryIsRebuiltFromTheMemberHeaders) {
    // Overwrite the directory's root node (its chunk in the host) with garbage.
    std::vector<uint8_t> b = ReadBytes("s.vlx");
    // Follows the directory from the host's header: offset 84 gives the position of the
    // directory's header, and offset 28 in that gives its root node.
    uint32_t dirHeader = KfGet32(b.data() + 84);
    uint32_t root = KfGet32(b.data() + dirHeader + 28);
    ASSERT_NE(root, 0u);
    // Starts 18 bytes before the node, so that the chunk header is overwritten together with the
    // start of the node.
    for (uint32_t i = 0; i < 200; ++i)
        b[root - 18 + i] = uint8_t(i * 13 + 5);
    WriteBytes("s.vlx", b);
    // Opening a member by name must now fail, because the name is looked up in the directory. The
    // close runs only if the open succeeded after all, and then the assertion fails.
    ASSERT_EQ(KfOpenFile(1, (Path("s.vlx") + "!id").c_str(), 0) == 0 && KfCloseFile(1, 0) == 0, false);
    // Closes what the failed open may have left open in this number range, so that the rebuild
    // starts with the host closed.
    for (int n = 240; n < 252; ++n)
        if (KfFileByNumber(n))
            KfCloseFile(n, 0);

    // The superfile goes first: the set's indexes are opened by member name, which needs a working
    // directory.
    ASSERT_EQ(KfRebuildSuperfile(Path("s.vlx").c_str()), 0) << KfCurrentContext()->rebuildError;
    IFIL s = SuperSet(Path("s"));
    ASSERT_EQ(KfRebuildFileSet(s, nullptr, nullptr), 0) << KfIsamError();
    set = SuperSet(Path("s"));
    ASSERT_EQ(KfOpenFileSet(set, nullptr, nullptr), 0) << KfIsamError();
    EXPECT_EQ(Keys(), clean);
    CheckIndexInvariants(set.openFileNumber + 1);
    CheckIndexInvariants(set.openFileNumber + 2);
}

TEST_F(SuperRebuildTest, SuperfileWithoutMemberHeadersIs462) {
    std::vector<uint8_t> b = ReadBytes("s.vlx");
    // Wipe every member header chunk: the directory's first.
    uint32_t nameLen = KfGet16(b.data() + 96);
    // Tries every byte offset instead of following the chunks. A hit has an active mark, zero in
    // the field at +10 and a length at +6 with room for the name and 128 more bytes. Clearing the
    // first byte destroys the mark. The limit of 18 keeps all these reads inside the buffer.
    for (size_t p = 2048; p + 18 < b.size(); ++p) {
        if (KfGet16(b.data() + p) == KF_MARK_ACTIVE && KfGet32(b.data() + p + 10) == 0 &&
            KfGet32(b.data() + p + 6) >= nameLen + 128)
            b[p] = 0x00;
    }
    WriteBytes("s.vlx", b);
    // With no member header left there is nothing to make a directory from, so the call must fail
    // and not produce an empty one.
    EXPECT_EQ(KfRebuildSuperfile(Path("s.vlx").c_str()), KF_NO_DIRECTORY);
    EXPECT_EQ(KfRebuildSuperfile(""), KF_EMPTY_NAME);
}

TEST_F(RebuildSetTest, DescriptionAndIndexParametersAreRestored) {
    IFIL s = Set(Path("r"));
    // A padding character that the index file was not created with, so finding it at offset 60 of
    // the header shows that the rebuild wrote it.
    s.indexes[0].padding = '_';
    // Like -101 for the purge, this value in openFileNumber is a request to the rebuild, and the
    // call hands it back unchanged.
    s.openFileNumber = -99;
    ASSERT_EQ(KfRebuildFileSet(s, nullptr, nullptr), 0) << KfIsamError();
    EXPECT_EQ(s.openFileNumber, -99);
    EXPECT_EQ(ReadBytes("r.idx")[60], '_');
    // No descriptor is passed here, so the open can only work if the set's description is stored
    // with the data file.
    int no = KfOpenFileSetByName(-1, Path("r.dat").c_str(), 0);
    ASSERT_GE(no, 0);
    EXPECT_EQ(CheckIndexInvariants(no + 1), 2000);
    EXPECT_EQ(KfCloseFileSetByNumber(no), 0);
}

TEST(FixedRecovery, DeleteChainAndCountAreMadeAgain) {
    // The fixture is used as a plain object, so Run calls SetUp and TearDown itself. TestBody is
    // defined only because the class would otherwise be abstract.
    struct Fixture : KfTest {
        void TestBody() override {}
        void Run() {
            SetUp();
            // Without a data block cache every transfer goes straight to the file.
            Start(120, 252, 16, -1);
            KfCurrentContext()->reportSink = [](const std::string &) {};
            ASSERT_EQ(KfCreateDataFile(1, Path("f.dat").c_str(), 32, 0, 0), 0);
            KfFileControl *f = KfFileByNumber(1);
            // Gets room for ten slots of 32 bytes in one piece. Slot i then lies at first + 32 *
            // i.
            uint32_t first = KfExtendFile(f, 32 * 10, 0);
            std::vector<uint8_t> slot(32, 'r');
            for (int i = 0; i < 10; ++i)
                ASSERT_EQ(KfFileIo(KF_IO_WRITE, f, first + 32 * uint32_t(i), slot.data(), 32), 0);
            // Confirms that the slots were written without the cache, so the file on disk holds
            // them.
            EXPECT_EQ(KfCurrentContext()->cacheLookups, 0u);
            // Deletes slot 2, then slot 5. The header now points to slot 5, and slot 5 links to
            // slot 2.
            ASSERT_EQ(KfDeleteFixedRecord(1, first + 64, false), 0);
            ASSERT_EQ(KfDeleteFixedRecord(1, first + 160, false), 0);
            ASSERT_EQ(KfCloseFile(1, 0), 0);
            std::vector<uint8_t> b = ReadBytes("f.dat");
            b[56] = 255;
            KfPut32(b.data() + 4, 0); // the delete chain is lost
            WriteBytes("f.dat", b);
            ASSERT_EQ(KfExamineDataFile(1, Path("f.dat").c_str(), 32, 0, 0), 0);
            b = ReadBytes("f.dat");
            EXPECT_EQ(b[56], 0);
            // Ten slots less two deleted. The count and the chain have to come from the slots
            // themselves, as the header's start of the chain was cleared.
            EXPECT_EQ(KfGet32(b.data() + 24), 8u);         // active records
            EXPECT_EQ(KfGet32(b.data() + 4), first + 160); // most recent deleted slot
            // A deleted slot keeps the link to the next one from its second byte on.
            EXPECT_EQ(KfGet32(b.data() + first + 160 + 1), first + 64);
            TearDown();
        }
    } t;
    t.Run();
}

// Superfiles rebuilt with their report lines dropped.
class SuperfileMemberSpace : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
        KfCurrentContext()->reportSink = [](const std::string &) {};
    }
    // Closes every file still open, so that what is on disk is complete.
    static void CloseAll() {
        // KfFileByNumber is asked again at every number, so a file that went away with an earlier
        // close is passed over.
        for (int n = 0; n < 252; ++n)
            if (KfFileByNumber(n))
                KfCloseFile(n, 0);
    }
};

// A variable-length data member keeps its own free-space index: after the rebuild its deleted
// records' chunks are found there again, so records of their size reuse them.
TEST_F(SuperfileMemberSpace, FreedChunksAreReusedAfterTheRebuild) {
    const std::string host = Path("m.vlx"), member = host + "!records";
    ASSERT_EQ(KfCreateDataFile(200, host.c_str(), 0, 0, SUPERFILE), 0);
    ASSERT_EQ(KfCreateDataFile(210, member.c_str(), 8, 0, KF_MODE_VARIABLE), 0);
    std::map<uint32_t, uint32_t> freed; // position, record length
    // Lengths run from 40 to 129 bytes. Every third record is marked for freeing, 134 in all, and
    // the two live ones between them keep freed chunks from being neighbours that could merge.
    for (uint32_t i = 0; i < 400; ++i) {
        std::vector<uint8_t> r(40 + i % 90, uint8_t(i));
        uint32_t at = KfAllocRecordSpace(210, uint32_t(r.size()));
        ASSERT_NE(at, 0u);
        ASSERT_EQ(KfWriteVarRecord(210, at, r.data(), uint32_t(r.size())), 0);
        if (i % 3 == 0)
            freed[at] = uint32_t(r.size());
    }
    // Freeing waits until all 400 records are written. Otherwise later records would take the
    // freed space.
    for (auto &[at, length] : freed)
        ASSERT_EQ(KfFreeRecordSpace(210, at), 0);
    ASSERT_EQ(KfCloseFile(210, 0), 0);
    ASSERT_EQ(KfCloseFile(200, 0), 0);

    ASSERT_EQ(KfRebuildSuperfile(host.c_str()), 0) << KfCurrentContext()->rebuildError;
    // Measured after the rebuild, as the size that the reuse below must not exceed.
    size_t rebuilt = ReadBytes("m.vlx").size();
    ASSERT_EQ(KfOpenFile(210, member.c_str(), 0), 0);
    // The member's own number gives access to its free-space index, which must hold one entry for
    // each freed record.
    EXPECT_EQ(CheckIndexInvariants(210), long(freed.size()));
    for (auto &[at, length] : freed) {
        std::vector<uint8_t> r(length, 'n');
        // The chunk may be a different one from `at`, as long as it is among the freed ones.
        uint32_t got = KfAllocRecordSpace(210, length);
        ASSERT_NE(got, 0u);
        EXPECT_TRUE(freed.count(got)) << "new space at " << got;
        ASSERT_EQ(KfWriteVarRecord(210, got, r.data(), length), 0);
    }
    // As many records went in as chunks were free, so nothing may be left over, not even the rest
    // of a split chunk.
    EXPECT_EQ(KfFileByNumber(210)->hdr.entryCount, 0u);
    CloseAll();
    EXPECT_EQ(ReadBytes("m.vlx").size(), rebuilt);
}

// Free chunks of a member that no longer exists become free space of the host itself.
TEST_F(SuperfileMemberSpace, ChunksOfADeletedMemberGoToTheHost) {
    const std::string host = Path("g.vlx");
    ASSERT_EQ(KfCreateDataFile(200, host.c_str(), 0, 0, SUPERFILE), 0);
    ASSERT_EQ(KfCreateDataFile(210, (host + "!gone").c_str(), 8, 0, KF_MODE_VARIABLE), 0);
    std::vector<uint32_t> freed;
    for (uint32_t i = 0; i < 20; ++i) {
        std::vector<uint8_t> r(100 + i, uint8_t(i));
        uint32_t at = KfAllocRecordSpace(210, uint32_t(r.size()));
        ASSERT_NE(at, 0u);
        ASSERT_EQ(KfWriteVarRecord(210, at, r.data(), uint32_t(r.size())), 0);
        freed.push_back(at);
    }
    for (uint32_t at : freed)
        ASSERT_EQ(KfFreeRecordSpace(210, at), 0);
    // The member is deleted while its free chunks are still entered under it, which leaves them
    // without an owner.
    ASSERT_EQ(KfDeleteFile(210), 0);
    ASSERT_EQ(KfCloseFile(200, 0), 0);

    ASSERT_EQ(KfRebuildSuperfile(host.c_str()), 0) << KfCurrentContext()->rebuildError;
    ASSERT_EQ(KfOpenFile(200, host.c_str(), 0), 0);
    CheckChunkInvariants(200);
    // The host's free-space keys begin with a member number in big-endian form, and 0 stands for
    // the host itself.
    std::map<uint32_t, uint32_t> owner; // position, member number in its key
    uint8_t key[12];
    for (uint32_t p = frskey(200, key); p; p = KfGetNextKey(200, key))
        owner[p] = KfGetBE32(key);
    for (uint32_t at : freed) {
        // Has to come before the lookup below: operator[] would add a missing position with the
        // value 0, and the check for owner 0 would then pass wrongly.
        ASSERT_TRUE(owner.count(at)) << at;
        EXPECT_EQ(owner[at], 0u) << at;
    }
    CloseAll();
}
