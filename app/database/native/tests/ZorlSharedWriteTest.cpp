// Writing to a shared database as the program does (sharing mode 2, a database made for
// exclusive use, closed and opened as allowed): many references, one write bracket each and
// all in one bracket, and two processes adding at the same time. Every reference reads back
// equal and the database's structure check finds nothing wrong. The stress program under
// bench/database runs the same with 10,000 references and 2 x 2,000.
#include <gtest/gtest.h>

#include <set>

#include "database/model/TDBMRecordWalk.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlTransaction.h"
#include "database/testsupport/ZorlPeerProcess.h"
#include "database/testsupport/ZorlPeerRefs.h"
#include "database/testsupport/ZorlTestSupport.h"

namespace {

class ZorlSharedWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSharingMode(1);
        fBase = fScratch.Path("Shared");
        ASSERT_NO_FATAL_FAILURE(CreateEmptyDatabase(fBase));
        SetSharingMode(2);
        fDb = std::make_unique<TZorlDataBase>();
        fDb->SetPath(fBase);
        ASSERT_EQ(fDb->Open(TDBMDataBase::kAccessAsAllowed), 0);
        ASSERT_EQ(fDb->GetAccessMode(), TDBMDataBase::kReadWriteShared);
    }
    void TearDown() override {
        fDb.reset();
        SetSharingMode(1);
    }
    void ExpectAllReadBack(const std::string &prefix, int count) {
        ASSERT_EQ(fDb->BeginRead(), 0);
        for (int i = 1; i <= count; ++i) {
            std::string wrong = CheckPeerReference(*fDb, prefix, i);
            ASSERT_TRUE(wrong.empty()) << wrong;
        }
        EXPECT_EQ(fDb->EndRead(), 0);
        std::string problem;
        EXPECT_EQ(fDb->VerifyFiles(&problem), 0) << problem;
    }
    void ExpectAllReadBackBeforeAndAfterReopening(const std::string &prefix, int count) {
        ExpectAllReadBack(prefix, count);
        Reopen();
        EXPECT_EQ(fDb->GetRecordCount(), uint32_t(count));
        ExpectAllReadBack(prefix, count);
    }
    void Reopen() {
        ASSERT_EQ(fDb->Close(), 0);
        fDb = std::make_unique<TZorlDataBase>();
        fDb->SetPath(fBase);
        ASSERT_EQ(fDb->Open(TDBMDataBase::kAccessAsAllowed), 0);
    }

    ZorlScratch fScratch;
    std::string fBase;
    std::unique_ptr<TZorlDataBase> fDb;
};

TEST_F(ZorlSharedWriteTest, ManyReferencesOneBracketEach) {
    const int count = 150;
    for (int i = 1; i <= count; ++i) {
        TDBMReference ref = PeerReference("E", i);
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0) << i;
    }
    ExpectAllReadBackBeforeAndAfterReopening("E", count);
}

TEST_F(ZorlSharedWriteTest, ManyReferencesInOneBracket) {
    const int count = 1000;
    TDBMFileTransactionHandler *handler = fDb->GetTransactionHandler();
    int rc = 0;
    handler->BeginWrite(&rc);
    ASSERT_EQ(rc, 0);
    for (int i = 1; i <= count; ++i) {
        TDBMReference ref = PeerReference("O", i);
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0) << i;
    }
    handler->EndWrite(&rc);
    ASSERT_EQ(rc, 0);
    ExpectAllReadBackBeforeAndAfterReopening("O", count);
}

TEST_F(ZorlSharedWriteTest, TwoProcessesAddingAtOnceLoseNothing) {
    const int count = 100;
    TZorlLockFile::SetWaitLimitMs(30000);
    Peer first(30000), second(30000);
    ASSERT_EQ(first.Ask("open " + fBase + " 4 2"), "0");
    ASSERT_EQ(second.Ask("open " + fBase + " 4 2"), "0");
    ASSERT_TRUE(first.Send("refs A " + std::to_string(count)));
    ASSERT_TRUE(second.Send("refs B " + std::to_string(count)));
    // This process adds its own while both peers work.
    for (int i = 1; i <= count / 2; ++i) {
        TDBMReference ref = PeerReference("C", i);
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0) << i;
    }
    EXPECT_EQ(first.Receive(), std::to_string(count));
    EXPECT_EQ(second.Receive(), std::to_string(count));
    EXPECT_EQ(first.Ask("check A " + std::to_string(count)), "0");
    EXPECT_EQ(second.Ask("check B " + std::to_string(count)), "0");
    EXPECT_EQ(first.Ask("check B " + std::to_string(count)), "0");
    EXPECT_EQ(second.Ask("verify"), "0");
    ExpectAllReadBack("A", count);
    ExpectAllReadBack("B", count);
    ExpectAllReadBack("C", count / 2);
    EXPECT_EQ(first.Ask("close"), "0");
    EXPECT_EQ(second.Ask("close"), "0");
    Reopen();
    EXPECT_EQ(fDb->GetRecordCount(), uint32_t(2 * count + count / 2));
}

// Walks that take no read bracket of their own, in either order, while another process commits
// between their steps: each sees every reference that was there when it began and ends at the
// end of the database, and the walkers' collector does the same.
TEST_F(ZorlSharedWriteTest, WalksSeeEveryReferenceWhileAnotherProcessWrites) {
    const int count = 1100;
    std::set<uint32_t> before;
    ASSERT_EQ(fDb->BeginWrite(), 0);
    for (int i = 1; i <= count; ++i) {
        TDBMReference ref = PeerReference("W", i);
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0) << i;
        before.insert(rec.Get());
    }
    ASSERT_EQ(fDb->EndWrite(), 0);
    TZorlLockFile::SetWaitLimitMs(30000);
    Peer writer(30000);
    ASSERT_EQ(writer.Ask("open " + fBase + " 4 2"), "0");
    const int streamed = 60;
    ASSERT_TRUE(writer.Send("stream X " + std::to_string(streamed)));
    int stored = 0;
    std::string last;
    // Waits until the peer has committed one more reference (while any are left to come).
    auto letThePeerCommit = [&] {
        if (stored >= streamed)
            return;
        last = writer.Receive();
        stored = last.rfind("stored ", 0) == 0 ? stored + 1 : streamed;
    };
    for (int inSortOrder : {0, 1}) {
        SCOPED_TRACE(inSortOrder ? "sort order" : "record-number order");
        std::set<uint32_t> seen;
        TDBMRecNum rec;
        int rc = fDb->GetFirstRecNum(rec, inSortOrder);
        for (int step = 0; rc == 0; ++step) {
            seen.insert(rec.Get());
            if (step % 30 == 0)
                letThePeerCommit();
            rc = fDb->GetNextRecNum(rec, inSortOrder);
        }
        EXPECT_EQ(rc, inSortOrder ? 12022 : 12016);
        for (uint32_t number : before)
            ASSERT_TRUE(seen.count(number))
                << "record " << number << " not walked; " << seen.size() << " seen";
        std::vector<uint32_t> collected;
        letThePeerCommit();
        EXPECT_EQ(CollectRecordNumbers(*fDb, inSortOrder, collected), 0);
        EXPECT_GE(collected.size(), before.size());
    }
    while (stored < streamed)
        letThePeerCommit();
    ASSERT_EQ(last, "stored " + std::to_string(streamed));
    EXPECT_EQ(writer.Receive(), "done");
    EXPECT_EQ(writer.Ask("close"), "0");
    EXPECT_EQ(fDb->GetRecordCount(), uint32_t(count + streamed));
}

} // namespace
