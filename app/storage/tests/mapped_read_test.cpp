// Reads of a data file served from its mapping: they must see every write, whether it still
// sits in a dirty cache block, went past the cache, or grew the file, and must stay inside
// the file when it is cut back.
#include <unistd.h>

#include <cstring>
#include <random>

#include "kf_test_support.h"

namespace {

class MappedReadTest : public KfTest {
protected:
    static constexpr uint32_t kSize = 64 * 1024;

    // A fixed-length data file whose first kSize bytes hold a known pattern on disk, with its
    // logical end past them all.
    KfFileControl *MakeFile() {
        EXPECT_EQ(KfCreateDataFile(1, Path("m.dat").c_str(), 10, 0, 0x0800), 0);
        KfFileControl *f = KfFileByNumber(1);
        model.resize(kSize);
        for (uint32_t i = 0; i < kSize; ++i)
            model[i] = uint8_t(i * 7 + 3);
        EXPECT_EQ(KfFileIo(KF_IO_WRITE | KF_IO_BYPASS, f, 0, model.data(), kSize), 0);
        f->hdr.logicalEnd = kSize - 1;
        return f;
    }
    void ExpectReads(KfFileControl *f, uint32_t pos, uint32_t len) {
        std::vector<uint8_t> got(len);
        uint32_t count = 0;
        ASSERT_EQ(KfFileIo(KF_IO_READ, f, pos, got.data(), len, &count), 0) << pos << "+" << len;
        ASSERT_EQ(count, len);
        ASSERT_EQ(0, std::memcmp(got.data(), model.data() + pos, len)) << pos << "+" << len;
    }

    std::vector<uint8_t> model;
};

} // namespace

TEST_F(MappedReadTest, AgreesWithAModelThroughCachedDirectAndFlushedWrites) {
    Start(120, 252, 16, 8); // few blocks: writes evict one another too
    KfFileControl *f = MakeFile();
    std::mt19937 random(5);
    for (int step = 0; step < 4000; ++step) {
        const uint32_t pos = random() % (kSize - 1),
                       len = 1 + random() % std::min<uint32_t>(5000, kSize - pos);
        switch (random() % 6) {
        case 0:
        case 1: { // a write into the cache, or a whole-block one past it
            std::vector<uint8_t> bytes(len);
            for (uint8_t &b : bytes)
                b = uint8_t(random());
            ASSERT_EQ(
                KfFileIo(random() % 4 ? KF_IO_WRITE : KF_IO_WRITE | KF_IO_BYPASS, f, pos, bytes.data(), len),
                0);
            std::memcpy(model.data() + pos, bytes.data(), len);
            break;
        }
        case 2:
            ASSERT_EQ(KfCacheFlushFile(f, random() % 2 == 0), 0);
            break;
        default:
            ExpectReads(f, pos, len);
        }
    }
}

TEST_F(MappedReadTest, ReadsACleanFilePastTheCacheAndFollowItsGrowth) {
    Start();
    KfFileControl *f = MakeFile();
    const uint32_t lookups = KfCurrentContext()->cacheLookups;
    ExpectReads(f, 100, 3000);
    ExpectReads(f, kSize - 10, 10);
    EXPECT_EQ(KfCurrentContext()->cacheLookups, lookups) << "a clean file is read from its mapping";
    EXPECT_TRUE(KfCurrentContext()->blockMap.empty());

    // The file grows well past what was mapped: the new bytes are read too.
    std::vector<uint8_t> more(4 * kSize, 0x5A);
    ASSERT_EQ(KfFileIo(KF_IO_WRITE | KF_IO_BYPASS, f, kSize, more.data(), uint32_t(more.size())), 0);
    model.insert(model.end(), more.begin(), more.end());
    f->hdr.logicalEnd = uint32_t(model.size()) - 1;
    ExpectReads(f, kSize - 100, 200);
    ExpectReads(f, uint32_t(model.size()) - 50, 50);

    // Cut back, as an undone bracket leaves it (which drops what the cache held of the file),
    // and behind the engine's back (by another program): nothing past the new end is read, and
    // a read there fails as a transfer would, with a header that still says more.
    for (bool dropped : {true, false}) {
        ExpectReads(f, uint32_t(model.size()) - 50, 50); // the whole file mapped
        ASSERT_EQ(::ftruncate(f->fd, kSize), 0);
        if (dropped)
            KfCacheDropFile(*KfCurrentContext(), f->fileNo);
        uint8_t buf[64];
        uint32_t got = 0;
        EXPECT_EQ(KfFileIo(KF_IO_READ, f, kSize + 1000, buf, sizeof buf, &got), KF_SHORT_READ) << dropped;
        EXPECT_EQ(got, 0u);
        ExpectReads(f, kSize - 64, 64);
        ASSERT_EQ(KfFileIo(KF_IO_WRITE | KF_IO_BYPASS, f, kSize, more.data(), uint32_t(more.size())), 0);
    }
}
