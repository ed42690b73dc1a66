// Engine files: header bytes of new files, create and open errors, the update flag, virtual
// closing of handles, the share locks, superfiles with their directory, and the data block
// cache of the file layer.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kf_test_support.h"

namespace {

class FilesTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
    }
};

uint32_t U32(const std::vector<uint8_t> &b, size_t off) {
    return KfGet32(b.data() + off);
}
uint16_t U16(const std::vector<uint8_t> &b, size_t off) {
    return KfGet16(b.data() + off);
}

} // namespace

TEST_F(FilesTest, FixedLengthDataHeaderBytes) {
    ASSERT_EQ(KfCreateDataFile(1, Path("f.dat").c_str(), 100, 0, 0x0800), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    std::vector<uint8_t> b = ReadBytes("f.dat");
    ASSERT_EQ(b.size(), 200u); // header area: 128 bytes rounded up to whole records
    EXPECT_EQ(U32(b, 0), 199u);
    EXPECT_EQ(U32(b, 8), 199u);
    EXPECT_EQ(U32(b, 12), 0u); // no resources (0x0800)
    EXPECT_EQ(U16(b, 40), 129);
    EXPECT_EQ(U16(b, 42), 0);
    EXPECT_EQ(U16(b, 44), 100);
    EXPECT_EQ(U16(b, 50), 0x0800 & 0x06F4);
    EXPECT_EQ(b[56], 0);
    EXPECT_EQ(b[58], 1);
    EXPECT_EQ(b[60], 32);
    EXPECT_EQ(b[61], 2);
    EXPECT_EQ(b[62], 8);
    EXPECT_EQ(b[63], 4);
    EXPECT_EQ(U16(b, 64), 0);
    EXPECT_EQ(U16(b, 96), 255);
    EXPECT_EQ(U32(b, 100), 15u);
    for (size_t i = 128; i < 200; ++i)
        ASSERT_EQ(b[i], 0xFF) << i;
    EXPECT_EQ(KfCreateDataFile(1, Path("g.dat").c_str(), 4, 0, 0), KF_RECORD_TOO_SHORT);
}

TEST_F(FilesTest, IndexAndVariableHeaderBytes) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("i.idx").c_str(), 20, 12, 1, 2, 0, 0), 0);
    ASSERT_EQ(KfCreateIndexMember(1, 10, 0, 0, 1), 0);
    ASSERT_EQ(KfCreateIndexMember(1, 30, 4, 1, 2), 0);
    EXPECT_EQ(KfCreateIndexMember(1, 10, 0, 0, 3), KF_BAD_MEMBER);
    ASSERT_EQ(KfCreateDataFile(5, Path("v.dat").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfCloseFile(5, 0), 0);

    std::vector<uint8_t> b = ReadBytes("i.idx");
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(U32(b, 0), 2047u);
    EXPECT_EQ(U16(b, 42), 2048);
    EXPECT_EQ(b[57], 12);
    EXPECT_EQ(b[58], 1);
    EXPECT_EQ(U16(b, 64), 1);
    EXPECT_EQ(U16(b, 66), 20);
    EXPECT_EQ(U16(b, 68), 2);
    EXPECT_EQ(U16(b, 94), 512);
    EXPECT_EQ(U16(b, 54), 2030);
    EXPECT_EQ(U16(b, 52), 22 * ((2030 / 22) - 1)); // duplicates: e x (l - 1)
    EXPECT_EQ(U32(b, 100), 8u);
    // Member 2's header follows at 256: key length 30, duplicates, leading compression.
    EXPECT_EQ(U16(b, 256 + 66), 30);
    EXPECT_EQ(U16(b, 256 + 70), 2);
    EXPECT_EQ(b[256 + 57], 4);

    std::vector<uint8_t> v = ReadBytes("v.dat");
    EXPECT_EQ(U16(v, 42), 512); // free-space index nodes: 128 x min(sectors, 4)
    EXPECT_EQ(U16(v, 64), 2);
    EXPECT_EQ(U16(v, 66), 12);
    EXPECT_EQ(b[59], 0);
    EXPECT_EQ(v[59], 2);
    EXPECT_NE(U32(v, 12), 0u); // the resource anchor was made at creation
    EXPECT_EQ(U16(v, 52), (512 - 18) / 12 * 12 - 12);

    // Reopen all members.
    ASSERT_EQ(KfOpenFile(1, Path("i.idx").c_str(), 0), 0);
    EXPECT_EQ(KfGetFileInfo(3, 1), 30);
    EXPECT_EQ(KfGetFileInfo(3, 13), 2);
    EXPECT_EQ(KfCloseFile(3, 0), KF_BAD_MEMBER);
    EXPECT_EQ(KfGetFileInfo(1, 99), -1);
    EXPECT_EQ(KfLastError(), KF_BAD_SELECTOR);
}

TEST_F(FilesTest, KeyParametersAreChecked) {
    struct Case {
        int keyLength, keyType, expected;
    } cases[] = {
        {255, 0, 0}, {256, 0, KF_KEY_TOO_LONG}, {8, 1, KF_BAD_KEY_TYPE}, {700, 0, KF_KEY_TOO_LONG_FOR_NODE}};
    int no = 1;
    for (const Case &c : cases) {
        std::string name = Path("k" + std::to_string(no) + ".idx");
        EXPECT_EQ(KfCreateIndexFile(no, name.c_str(), c.keyLength, c.keyType, 0, 0, 0, 0), c.expected)
            << c.keyLength;
        no += 2;
    }
    EXPECT_EQ(KfCreateIndexFile(20, Path("m.idx").c_str(), 8, 0, 0, 32, 0, 0), KF_BAD_MEMBER);
    EXPECT_EQ(KfCreateIndexFile(250, Path("r.idx").c_str(), 8, 0, 0, 3, 0, 0), KF_BAD_FILE_NUMBER);
    EXPECT_EQ(KfCreateIndexFile(30, Path("t.idx").c_str(), 8, 0, 0, 0, 0, KF_MODE_BIGEXT),
              KF_TRANSACTION_MODE);
    EXPECT_EQ(KfCreateIndexFile(1, Path("again.idx").c_str(), 8, 0, 0, 0, 0, 0), KF_FILE_NUMBER_IN_USE);
}

TEST_F(FilesTest, CreateAndOpenErrors) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("a.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    EXPECT_EQ(KfCreateIndexFile(1, Path("a.idx").c_str(), 8, 0, 0, 0, 0, 0), KF_INDEX_EXISTS);
    ASSERT_EQ(KfCreateDataFile(2, Path("b.dat").c_str(), 50, 0, 0), 0);
    ASSERT_EQ(KfCloseFile(2, 0), 0);
    EXPECT_EQ(KfCreateDataFile(2, Path("b.dat").c_str(), 50, 0, 0), KF_DATA_EXISTS);
    EXPECT_EQ(KfOpenFile(1, Path("none.idx").c_str(), 0), KF_OPEN_FAILED);
    EXPECT_EQ(KfOpenFile(1, "", 0), KF_EMPTY_NAME);
    EXPECT_EQ(KfOpenFile(300, Path("a.idx").c_str(), 0), KF_BAD_FILE_NUMBER);
    EXPECT_EQ(KfCloseFile(1, 0), KF_FILE_NOT_OPEN);
    ASSERT_EQ(KfOpenFile(1, Path("a.idx").c_str(), 0), 0);
    EXPECT_EQ(KfOpenFile(1, Path("b.dat").c_str(), 0), KF_FILE_NUMBER_IN_USE);
    EXPECT_EQ(KfOpenFile(4, Path("b.dat").c_str(), KF_MODE_VARIABLE), KF_WRONG_FILE_TYPE);

    // An exclusive open keeps every other open of the same file out, as the share rules say.
    EXPECT_EQ(KfOpenFile(7, Path("a.idx").c_str(), 0), KF_OPEN_FAILED);
    EXPECT_EQ(KfOpenFile(7, Path("a.idx").c_str(), KF_MODE_SHARED), KF_OPEN_FAILED);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, Path("a.idx").c_str(), KF_MODE_SHARED), 0);
    EXPECT_EQ(KfOpenFile(7, Path("a.idx").c_str(), KF_MODE_READONLY), 0);
    EXPECT_EQ(KfAddKey(7, PaddedKey("x", 8).data(), 1, 0), KF_READ_ONLY);
    EXPECT_EQ(KfDeleteFile(1), KF_DELETE_NOT_EXCLUSIVE);
    ASSERT_EQ(KfCloseFile(7, 0), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, Path("a.idx").c_str(), 0), 0);
    ASSERT_EQ(KfDeleteFile(1), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("a.idx")));
}

// An index whose open fails takes nothing from the numbers its members would have used: not
// another open file's block (its members' numbers taken), nothing past the file table (its
// members reaching past it, or a damaged header counting 40 of them).
TEST_F(FilesTest, AFailedOpenLeavesTheNumbersItDidNotClaim) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("m.idx").c_str(), 8, 0, 0, 2, 0, 0), 0);
    ASSERT_EQ(KfCreateIndexMember(1, 8, 0, 0, 1), 0);
    ASSERT_EQ(KfCreateIndexMember(1, 8, 0, 0, 2), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfCreateDataFile(12, Path("d.dat").c_str(), 50, 0, 0), 0);
    EXPECT_EQ(KfOpenFile(11, Path("m.idx").c_str(), 0), KF_FILE_NUMBER_IN_USE);
    EXPECT_EQ(KfCloseFile(12, 0), 0) << "the data file at 12 stays open";
    EXPECT_EQ(KfOpenFile(251, Path("m.idx").c_str(), 0), KF_BAD_FILE_NUMBER);
    std::vector<uint8_t> header = ReadBytes("m.idx");
    KfPut16(header.data() + 68, 40);
    WriteBytes("m.idx", header);
    EXPECT_EQ(KfOpenFile(240, Path("m.idx").c_str(), 0), KF_BAD_MEMBER);
    KfPut16(header.data() + 68, 2);
    WriteBytes("m.idx", header);
    ASSERT_EQ(KfOpenFile(1, Path("m.idx").c_str(), 0), 0);
    EXPECT_EQ(KfCloseFile(1, 0), 0);
}

TEST_F(FilesTest, FlaggedFileAnswers14AndIsMarkedR) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("u.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(KfAddKey(1, PaddedKey("k", 8).data(), 5, 0), 0);
    EXPECT_EQ(ReadBytes("u.idx")[56], 255); // the first change flags the file on disk at once
    // Simulate a crash: the process goes away without closing.
    std::vector<uint8_t> crashed = ReadBytes("u.idx");
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    EXPECT_EQ(ReadBytes("u.idx")[56], 0);
    crashed[56] = 255;
    WriteBytes("u.idx", crashed);

    EXPECT_EQ(KfOpenFile(1, Path("u.idx").c_str(), 0), KF_NOT_CLOSED);
    EXPECT_EQ(ReadBytes("u.idx")[56], 'R');
    EXPECT_EQ(KfOpenFile(1, Path("u.idx").c_str(), 0), KF_NOT_CLOSED);
    EXPECT_EQ(KfGetFileInfo(1, 0), -1); // left closed
    ASSERT_EQ(KfOpenFile(1, Path("u.idx").c_str(), KF_MODE_OPEN_FLAGGED), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    EXPECT_EQ(ReadBytes("u.idx")[56], 'R');
}

TEST_F(FilesTest, CompactedFileAnswers15) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("c.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    std::vector<uint8_t> b = ReadBytes("c.idx");
    b[56] = 'c';
    WriteBytes("c.idx", b);
    EXPECT_EQ(KfOpenFile(1, Path("c.idx").c_str(), 0), KF_COMPACTED);
}

TEST_F(FilesTest, TooManyHandlesCloseTheOldestVirtually) {
    KfCurrentContext()->handleBudget = 3;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(KfCreateIndexFile(i * 2, Path("h" + std::to_string(i) + ".idx").c_str(), 8, 0, 0, 0, 0, 0),
                  0);
    ASSERT_EQ(KfAddKey(0, PaddedKey("a", 8).data(), 1, 0), 0);
    ASSERT_EQ(KfCreateIndexFile(6, Path("h3.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    KfFileControl *oldest = KfFileByNumber(0);
    EXPECT_EQ(oldest->state, 'v');
    EXPECT_EQ(oldest->fd, -1);
    // The next read reopens it transparently.
    ASSERT_EQ(KfCloseFile(0, 0), 0);
    ASSERT_EQ(KfOpenFile(0, Path("h0.idx").c_str(), 0), 0);
    EXPECT_EQ(KfGetEqualKey(0, PaddedKey("a", 8).data()), 1u);
    // A virtually closed file that vanished fails with 38.
    KfFileControl *f2 = KfFileByNumber(2);
    ASSERT_TRUE(KfReleaseHandle());
    KfFileControl *v = nullptr;
    for (int n : {2, 4, 6})
        if (KfFileByNumber(n)->state == 'v')
            v = KfFileByNumber(n);
    ASSERT_NE(v, nullptr);
    (void)f2;
    std::filesystem::remove(v->name);
    EXPECT_EQ(KfAddKey(v->fileNo, PaddedKey("b", 8).data(), 1, 0), KF_REOPEN_FAILED);
}

TEST_F(FilesTest, SuperfileWithTenMembers) {
    std::string host = Path("db.vlx");
    ASSERT_EQ(KfCreateDataFile(0, host.c_str(), 0, 0, SUPERFILE), 0);
    EXPECT_EQ(KfGetFileInfo(1, 23), KF_ROLE_DIRECTORY);
    for (int i = 0; i < 9; ++i) {
        std::string m = host + "!Index" + std::to_string(i);
        ASSERT_EQ(KfCreateIndexFile(10 + i, m.c_str(), 12 + i, i % 2 ? 12 : 0, i % 3 == 0, 0, 0, 0), 0) << i;
    }
    ASSERT_EQ(KfCreateDataFile(30, (host + "!Records").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
    EXPECT_EQ(KfCreateIndexFile(40, (host + "!Index3").c_str(), 12, 0, 0, 0, 0, 0), KF_INDEX_EXISTS);
    EXPECT_EQ(KfCreateDataFile(40, (host + "!Records").c_str(), 0, 0, KF_MODE_VARIABLE), KF_DATA_EXISTS);
    EXPECT_EQ(KfCreateDataFile(40, (host + "!X").c_str(), 0, 0, SUPERFILE), KF_SUPERFILE_MEMBER_MODE);

    // Fill every index member with keys and the data member with records.
    std::vector<uint32_t> records;
    for (int r = 0; r < 300; ++r) {
        std::string text = "record " + std::to_string(r);
        uint32_t pos = KfAllocRecordSpace(30, uint32_t(text.size()));
        ASSERT_NE(pos, 0u) << KfLastError();
        ASSERT_EQ(KfWriteVarRecord(30, pos, text.data(), uint32_t(text.size())), 0);
        records.push_back(pos);
        for (int i = 0; i < 9; ++i)
            ASSERT_EQ(KfAddKey(10 + i, PaddedKey("k" + std::to_string(r * 7 % 1000), size_t(12 + i)).data(),
                               pos, 0),
                      0);
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(CheckIndexInvariants(10 + i), 300);
    ASSERT_EQ(KfCloseFile(0, 0), 0); // closes every member
    EXPECT_EQ(KfGetFileInfo(10, 0), -1);

    // One operating-system file holds everything.
    int count = 0;
    for (auto &e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() != ".DWS")
            ++count;
    EXPECT_EQ(count, 1);

    // Opening a member while the host is closed opens the host at the two highest numbers.
    ASSERT_EQ(KfOpenFile(12, (host + "!Index2").c_str(), 0), 0);
    EXPECT_EQ(KfGetFileInfo(247, 23), KF_ROLE_HOST);
    EXPECT_EQ(KfGetFileInfo(248, 23), KF_ROLE_DIRECTORY);
    EXPECT_EQ(CheckIndexInvariants(12), 300);
    EXPECT_EQ(KfOpenFile(13, (host + "!Nope").c_str(), 0), KF_OPEN_FAILED);
    // Host names compare without case, member names exactly.
    std::string upper = host;
    for (char &ch : upper)
        ch = char(std::toupper((unsigned char)ch));
    EXPECT_EQ(KfCompareFileNames(upper + "!Index2", host + "!Index2"), 0);
    EXPECT_NE(KfCompareFileNames(host + "!index2", host + "!Index2"), 0);
    ASSERT_EQ(KfOpenFile(30, (host + "!Records").c_str(), 0), 0);
    char buf[40];
    for (int r = 0; r < 300; r += 37) {
        std::string text = "record " + std::to_string(r);
        ASSERT_EQ(KfReadVarRecordAt(30, records[r], buf, sizeof buf, false), 0);
        EXPECT_EQ(std::string(buf, text.size()), text);
    }
    // Deleting a member removes its name; its space stays in the host.
    ASSERT_EQ(KfOpenFile(14, (host + "!Index4").c_str(), 0), 0);
    ASSERT_EQ(KfDeleteFile(14), 0);
    EXPECT_EQ(KfOpenFile(14, (host + "!Index4").c_str(), 0), KF_OPEN_FAILED);
    ASSERT_EQ(KfCreateIndexFile(14, (host + "!Index4").c_str(), 16, 0, 0, 0, 0, 0), 0);
}

TEST_F(FilesTest, CacheShortReadAndGrowth) {
    ASSERT_EQ(KfCreateDataFile(1, Path("c.dat").c_str(), 10, 0, 0x0800), 0);
    KfFileControl *f = KfFileByNumber(1);
    uint32_t size = f->hdr.logicalEnd + 1; // 130
    uint8_t buf[10];
    uint32_t got = 99;
    EXPECT_EQ(KfFileIo(KF_IO_READ, f, size - 4, buf, 10, &got), KF_SHORT_READ);
    EXPECT_EQ(got, 4u);
    uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(KfFileIo(KF_IO_WRITE, f, size - 4, data, 10, &got), 0);
    EXPECT_EQ(ReadBytes("c.dat").size(), size); // still in the cache
    ASSERT_EQ(KfCacheFlushFile(f, false), 0);
    EXPECT_EQ(ReadBytes("c.dat").size(), size + 6);
    ASSERT_EQ(KfFileIo(KF_IO_READ, f, size - 4, buf, 10, &got), 0);
    EXPECT_EQ(0, std::memcmp(buf, data, 10));

    // A whole aligned page is written without reading the block first.
    std::vector<uint8_t> page(2048, 7);
    uint32_t readsBefore = KfCurrentContext()->directReads;
    ASSERT_EQ(KfFileIo(KF_IO_WRITE, f, 4096, page.data(), 2048, &got), 0);
    EXPECT_EQ(KfCurrentContext()->directReads, readsBefore);
}

TEST_F(FilesTest, DirectoryPrefix) {
    KfEngineContext *c = KfCurrentContext();
    c->localDirMode = 3;
    c->localDirPrefix = dir.string() + "/";
    std::string n = "rel.idx";
    EXPECT_EQ(KfApplyDirPrefix(n), 0);
    EXPECT_EQ(n, dir.string() + "/rel.idx");
    for (std::string s : {"C:x", "\\abs", "/abs"}) {
        std::string t = s;
        EXPECT_EQ(KfApplyDirPrefix(t), 0);
        EXPECT_EQ(t, s);
    }
    c->localDirPrefix = std::string(250, 'p');
    std::string longName = "abcdef";
    EXPECT_EQ(KfApplyDirPrefix(longName), KF_BAD_DIR_PREFIX);
    EXPECT_EQ(longName, "abcdef");
    c->localDirPrefix = dir.string() + "/";
    ASSERT_EQ(KfCreateIndexFile(1, "rel.idx", 8, 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("rel.idx")));
}

TEST_F(FilesTest, TempNamesAreUniqueAndPrivate) {
    char a[300] = "", b[300] = "";
    ASSERT_EQ(KfMakeTempName(a, sizeof a), 0);
    ASSERT_EQ(KfMakeTempName(b, sizeof b), 0);
    EXPECT_STRNE(a, b);
    std::filesystem::path folder = std::filesystem::path(a).parent_path();
    auto perms = std::filesystem::status(folder).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::others_all, std::filesystem::perms::none);
    std::string given = dir.string() + "/";
    char c3[300];
    std::strcpy(c3, given.c_str());
    ASSERT_EQ(KfMakeTempName(c3, sizeof c3), 0);
    EXPECT_EQ(std::string(c3).substr(0, given.size()), given);
    EXPECT_EQ(std::string(c3).size(), given.size() + 8);
    char tiny[8] = "";
    std::strcpy(tiny, "/t/");
    EXPECT_EQ(KfMakeTempName(tiny, sizeof tiny), KF_BUFFER_TOO_SHORT);
}

// An index that reaches the largest size its 32-bit positions allow refuses the key that
// would grow it further, and keeps every key it held, readable after a reopen; one whose
// queued additions were refused part way asks for a rebuild.
TEST_F(FilesTest, AnIndexAtTheSizeLimitRefusesMoreAndKeepsWhatItHeld) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("big.idx").c_str(), 16, 0, 0, 0, 0, 0), 0);
    auto key = [](int i) { return PaddedKey("k" + std::to_string(100000 + i), 16); };
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(KfAddKey(1, key(i).data(), uint32_t(i + 1), 0), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    // The file made as long as the limit allows (sparse), its header saying so.
    std::vector<uint8_t> bytes = ReadBytes("big.idx");
    const uint32_t end = 0xFFFFFFFEu - 600;
    KfPut32(bytes.data() + 0, end);
    KfPut32(bytes.data() + 8, end);
    WriteBytes("big.idx", bytes);
    std::filesystem::resize_file(Path("big.idx"), uint64_t(end) + 1);
    ASSERT_EQ(KfOpenFile(1, Path("big.idx").c_str(), 0), 0);
    int refused = 0, added = 500;
    for (int i = 500; i < 5000 && !refused; ++i) {
        refused = KfAddKey(1, key(i).data(), uint32_t(i + 1), 0);
        if (!refused)
            ++added;
    }
    EXPECT_EQ(refused, KF_FILE_TOO_BIG);
    EXPECT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, Path("big.idx").c_str(), 0), 0);
    EXPECT_EQ(CheckIndexInvariants(1), added);
    for (int i = 0; i < added; ++i)
        EXPECT_EQ(KfGetEqualKey(1, key(i).data()), uint32_t(i + 1)) << i;
    // Queued additions, as a write bracket makes them: the queue's addition is refused part
    // way, after some of it went in, so the file keeps its update flag and opens again only
    // as one to rebuild, never as a whole one.
    ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
    for (int i = 5000; i < 9000; ++i)
        ASSERT_EQ(KfAddKey(1, key(i).data(), uint32_t(i + 1), 0), 0);
    EXPECT_EQ(KfSetDeferredAdds(1, 0), KF_FILE_TOO_BIG);
    KfCloseFile(1, 0);
    EXPECT_EQ(KfOpenFile(1, Path("big.idx").c_str(), 0), KF_NOT_CLOSED);
}

// A bracket whose write finds no room (a full disk, or a file at its largest size), also when
// queued additions are refused at the commit, is taken back: the file holds the last commit
// byte for byte, closes without writing and opens clean with exactly the keys committed.
TEST_F(FilesTest, ARefusedBracketIsTakenBackToTheLastCommit) {
    struct Case {
        const char *name;
        bool fileLimit;
        bool queued;
        int expected;
    };
    const Case cases[] = {
        {"disk full", false, false, KF_SHORT_WRITE},
        {"disk full, queued", false, true, KF_SHORT_WRITE},
        {"file limit", true, false, KF_FILE_TOO_BIG},
        {"file limit, queued", true, true, KF_FILE_TOO_BIG},
    };
    auto key = [](int i) { return PaddedKey("key" + std::to_string(100000 + i), 64); };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        const std::string name =
            std::string("undo") + (t.fileLimit ? "L" : "D") + (t.queued ? "q" : "") + ".idx";
        ASSERT_EQ(KfCreateIndexFile(1, Path(name).c_str(), 64, 0, 0, 0, 0, 0), 0);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(KfAddKey(1, key(i).data(), uint32_t(i + 1), 0), 0);
        const int files[1] = {1};
        ASSERT_EQ(KfCommitFiles(files, 1), 0);
        const std::vector<uint8_t> committed = ReadBytes(name);
        if (t.queued)
            ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
        if (t.fileLimit)
            KfSetFileEndLimit(uint32_t(committed.size() + 20000));
        else
            KfSetWriteRoom(20000);
        int refused = 0;
        for (int i = 300; i < 20000 && !refused; ++i)
            refused = KfAddKey(1, key(i).data(), uint32_t(i + 1), 0);
        if (!refused)
            refused = KfCommitFiles(files, 1);
        int reason = 0;
        EXPECT_EQ(refused, t.expected);
        EXPECT_EQ(KfWriteFailure(files, 1, &reason), t.expected);
        if (!t.fileLimit) {
            EXPECT_EQ(reason, ENOSPC);
        }
        ASSERT_EQ(KfRollbackFiles(files, 1), 0);
        KfSetWriteRoom(-1);
        KfSetFileEndLimit(0);
        EXPECT_EQ(ReadBytes(name), committed);
        EXPECT_NE(KfAddKey(1, key(1).data(), 1, 0), 0) << "refuses changes until opened again";
        EXPECT_EQ(KfCloseFile(1, 0), 0);
        EXPECT_EQ(ReadBytes(name), committed) << "the close wrote nothing";
        ASSERT_EQ(KfOpenFile(1, Path(name).c_str(), 0), 0);
        EXPECT_EQ(CheckIndexInvariants(1), 300);
        EXPECT_EQ(KfCloseFile(1, 0), 0);
    }
}
