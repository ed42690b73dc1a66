// Record space: chunk allocation through the free-space index, merging and splitting of
// chunks, variable-length reads, fixed-length slots with their delete chain, serial numbers.
#include <cstring>
#include <random>

#include "kf_test_support.h"

namespace {

// Works on one variable-length file created without resources, so the chunks in it are those the
// tests allocate. A chunk here is the record length plus 10 bytes.
class SpaceTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
        ASSERT_EQ(KfCreateDataFile(1, Path("v.dat").c_str(), 0, 0, KF_MODE_VARIABLE | KF_MODE_NO_RESOURCES),
                  0);
    }
    // Allocates and fills a record. It uses EXPECT because the ASSERT macros need a function that
    // returns void, so a failed allocation is reported and the test goes on.
    uint32_t Add(uint32_t length, char fill = 'r') {
        uint32_t pos = KfAllocRecordSpace(1, length);
        EXPECT_NE(pos, 0u) << KfLastError();
        std::vector<char> data(length, fill);
        EXPECT_EQ(KfWriteVarRecord(1, pos, data.data(), length), 0);
        return pos;
    }
    KfChunkHeader Header(uint32_t pos) {
        KfChunkHeader h;
        EXPECT_EQ(KfReadChunkHeader(KfFileByNumber(1), pos, h), 0);
        return h;
    }
};

} // namespace

TEST_F(SpaceTest, FreeingMergesOnlyForward) {
    // Three 50-byte chunks in a row. The third stays in use, so a merge starting at the first must
    // stop at 100 bytes.
    uint32_t a = Add(40), b = Add(40), c = Add(40);
    (void)c;
    // B then A: A absorbs B.
    ASSERT_EQ(KfFreeRecordSpace(1, b), 0);
    ASSERT_EQ(KfFreeRecordSpace(1, a), 0);
    // The absorbed chunk must also leave the free-space index, or its bytes could be handed out
    // twice.
    EXPECT_EQ(KfGetEntryCount(1), 1u);
    EXPECT_EQ(Header(a).total, 100u);
    EXPECT_EQ(CheckChunkInvariants(1), 1);

    // The first of these takes the merged 100-byte chunk whole, as 50 spare bytes are too few to
    // split off. No free space is left, so the next records lie side by side.
    uint32_t d = Add(40), e = Add(40);
    (void)d;
    (void)e;
    SCOPED_TRACE("A then B leaves two chunks");
    uint32_t x = Add(40), y = Add(40);
    Add(40);
    ASSERT_EQ(KfFreeRecordSpace(1, x), 0);
    // Freeing looks at the chunk behind, not at the one before, so the free chunk in front of this
    // one stays separate.
    ASSERT_EQ(KfFreeRecordSpace(1, y), 0);
    EXPECT_EQ(Header(x).total, 50u);
    EXPECT_EQ(Header(y).total, 50u);
    CheckChunkInvariants(1);
}

TEST_F(SpaceTest, LargeTailsAreSplitOff) {
    uint32_t big = Add(190); // a 200-byte chunk
    // The small records stay in use and keep the freed chunks from merging with one another.
    Add(10);
    uint32_t mid = Add(90); // a 100-byte chunk
    Add(10);
    ASSERT_EQ(KfFreeRecordSpace(1, big), 0);
    uint32_t pos = KfAllocRecordSpace(1, 40);
    ASSERT_EQ(pos, big);
    std::vector<char> data(40, 'x');
    ASSERT_EQ(KfWriteVarRecord(1, pos, data.data(), 40), 0);
    EXPECT_EQ(Header(pos).total, 50u);
    // The request needs 50 of the 200 bytes. The 150 left are above 64, so they become a free
    // chunk of their own right behind the record.
    KfChunkHeader tail = Header(pos + 50);
    EXPECT_EQ(tail.mark, KF_MARK_FREE);
    EXPECT_EQ(tail.total, 150u);
    CheckChunkInvariants(1);

    // A 100-byte chunk keeps its 50 spare bytes (not above 64).
    ASSERT_EQ(KfFreeRecordSpace(1, mid), 0);
    pos = KfAllocRecordSpace(1, 40);
    // The 150-byte tail is free as well, so getting this position shows that the closer fit of 100
    // bytes is taken.
    ASSERT_EQ(pos, mid);
    ASSERT_EQ(KfWriteVarRecord(1, pos, data.data(), 40), 0);
    EXPECT_EQ(Header(pos).total, 100u);
    CheckChunkInvariants(1);
}

TEST_F(SpaceTest, ReadsCheckTheirBuffer) {
    uint32_t pos = Add(30, 'q');
    char buf[64];
    // The last argument decides what a short buffer means: with false the record is cut to the
    // buffer, with true the read is refused.
    EXPECT_EQ(KfReadVarRecordAt(1, pos, buf, 10, false), 0);
    EXPECT_EQ(std::string(buf, 10), std::string(10, 'q'));
    EXPECT_EQ(KfReadVarRecordAt(1, pos, buf, 10, true), KF_BUFFER_TOO_SHORT);
    EXPECT_EQ(KfReadVarRecordAt(1, 0, buf, 10, false), KF_POSITION_ZERO);
    EXPECT_EQ(KfReadVarRecordAt(1, pos, nullptr, 10, false), KF_NO_BUFFER);
    EXPECT_EQ(KfGetVarLength(1, pos), 30u);
    ASSERT_EQ(KfFreeRecordSpace(1, pos), 0);
    EXPECT_EQ(KfReadVarRecordAt(1, pos, buf, 64, false), KF_EMPTY_RECORD);
    EXPECT_EQ(KfGetVarLength(1, pos), 0u);
    EXPECT_EQ(KfLastError(), KF_NOT_ACTIVE_RECORD);
    // Three bytes into the chunk there is no valid mark, which is a different error from a freed
    // record.
    EXPECT_EQ(KfReadVarRecordAt(1, pos + 3, buf, 64, false), KF_UNKNOWN_MARK);
}

TEST_F(SpaceTest, DamagedFreeChunkIsReportedOnce) {
    uint32_t a = Add(100);
    Add(10);
    ASSERT_EQ(KfFreeRecordSpace(1, a), 0);
    KfFileControl *f = KfFileByNumber(1);
    uint8_t bad[2] = {0x12, 0x34};
    // Overwrites the mark at the start of the chunk while the free-space index still lists it, so
    // the next allocation meets the damage.
    ASSERT_EQ(KfFileIo(KF_IO_WRITE, f, a, bad, 2), 0);
    EXPECT_EQ(KfAllocRecordSpace(1, 50), 0u);
    EXPECT_EQ(KfLastError(), KF_FREE_CHUNK_NOT_FREE);
    // The mark is read low byte first: the bytes 12 34 appear as 3412.
    EXPECT_NE(StatusLog().find("mark=3412x pos="), std::string::npos) << StatusLog();
}

TEST_F(SpaceTest, SerialNumbersCountUp) {
    KfFileControl *f = KfFileByNumber(1);
    uint32_t before = f->hdr.serial;
    Add(10);
    Add(10);
    EXPECT_EQ(f->hdr.serial, before + 2);
    f->hdr.serial = 0xFFFFFFFFu;
    // The largest serial number stops allocation, because wrapping round would give out numbers
    // already used.
    EXPECT_EQ(KfAllocRecordSpace(1, 10), 0u);
    EXPECT_EQ(KfLastError(), KF_SERIAL_WRAPPED);
}

TEST_F(SpaceTest, RandomRecordsKeepChunksConsistent) {
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::map<uint32_t, std::string> live;
    for (int i = 0; i < 5000; ++i) {
        if (!live.empty() && rng() % 3 == 0) {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            ASSERT_EQ(KfFreeRecordSpace(1, it->first), 0);
            live.erase(it);
            continue;
        }
        uint32_t len = 5 + rng() % 2000;
        std::string text(len, char('a' + rng() % 26));
        uint32_t pos = KfAllocRecordSpace(1, len);
        ASSERT_NE(pos, 0u);
        ASSERT_EQ(KfWriteVarRecord(1, pos, text.data(), len), 0);
        // If the allocator handed out a position still in use, this would replace an entry and the
        // count compared below would no longer match.
        live[pos] = text;
    }
    EXPECT_EQ(CheckChunkInvariants(1), long(live.size()));
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, Path("v.dat").c_str(), 0), 0);
    EXPECT_EQ(CheckChunkInvariants(1), long(live.size()));
    // Records are at most 5 + 1999 = 2004 bytes, so the strict read below has room for each of
    // them.
    std::vector<char> buf(4096);
    for (auto &[pos, text] : live) {
        ASSERT_EQ(KfReadVarRecordAt(1, pos, buf.data(), int32_t(buf.size()), true), 0);
        ASSERT_EQ(std::string(buf.data(), text.size()), text);
    }
}

TEST_F(SpaceTest, SuperfileMembersRefuseOversizedFreeChunks) {
    std::string host = Path("s.vlx");
    ASSERT_EQ(KfCreateDataFile(10, host.c_str(), 0, 0, SUPERFILE), 0);
    ASSERT_EQ(KfCreateDataFile(20, (host + "!d").c_str(), 0, 0, KF_MODE_VARIABLE | KF_MODE_NO_RESOURCES), 0);
    // Chunks of a member have 18 bytes of overhead instead of 10: 218 + 18 = 236.
    uint32_t a = KfAllocRecordSpace(20, 218); // a 236-byte chunk
    ASSERT_NE(a, 0u);
    uint32_t b = KfAllocRecordSpace(20, 10);
    ASSERT_NE(b, 0u);
    ASSERT_EQ(KfFreeRecordSpace(20, a), 0);
    KfChunkHeader h;
    ASSERT_EQ(KfReadChunkHeader(KfFileByNumber(20), a, h), 0);
    EXPECT_EQ(h.mark, KF_MARK_MEMBER_FREE);
    uint32_t c = KfAllocRecordSpace(20, 100); // 118 wanted: 236 is not below twice that
    EXPECT_NE(c, a);
    uint32_t d = KfAllocRecordSpace(20, 150); // 168 wanted: 236 fits
    EXPECT_EQ(d, a);
    // Member chunks are chained newest first.
    ASSERT_EQ(KfReadChunkHeader(KfFileByNumber(20), c, h), 0);
    // When this chunk was allocated, the first one was already free, so the newest chunk in use
    // was b. The later allocation does not change this link.
    EXPECT_EQ(h.chain, b);
}

TEST_F(SpaceTest, FixedSlotsDeleteChain) {
    ASSERT_EQ(KfCreateDataFile(2, Path("f.dat").c_str(), 20, 0, KF_MODE_NO_RESOURCES), 0);
    KfFileControl *f = KfFileByNumber(2);
    // Adds three slots of 20 bytes at 140, 160 and 180. The file then ends at 200.
    uint32_t pos = KfExtendFile(f, 60, 0);
    ASSERT_EQ(pos, 140u);
    EXPECT_EQ(KfDeleteFixedRecord(2, 160, false), 0);
    // The slot is already the head of the chain; deleting it again would link it to itself.
    EXPECT_EQ(KfDeleteFixedRecord(2, 160, false), KF_ALREADY_DELETED);
    EXPECT_EQ(KfDeleteFixedRecord(2, 140, false), 0);
    EXPECT_EQ(f->hdr.freeHead, 140u);
    uint8_t slot[20];
    ASSERT_EQ(KfReadFixedRecord(2, 140, slot), 0);
    // A deleted slot can still be read. It starts with 0xFF, followed by the position of the slot
    // deleted before it, so the last one deleted is the first in the chain.
    EXPECT_EQ(slot[0], 0xFF);
    EXPECT_EQ(KfGet32(slot + 1), 160u);
    EXPECT_EQ(KfCheckFixedPosition(f, 0), KF_POSITION_ZERO);
    EXPECT_EQ(KfCheckFixedPosition(f, 500), KF_POSITION_PAST_END);
}
