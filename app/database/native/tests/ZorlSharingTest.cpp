// Two processes sharing one native database: the lock file exists exactly while the database
// is open, a write in one process reaches the other within one poll, a killed process leaves
// no lock behind, a live reader keeps writers out, exclusive opens are refused while another
// process has the database, and a damaged lock file is refused. The second process is the
// zorl_peer program, started and stopped by each test.

#include <string>

#include <gtest/gtest.h>

#include "ZorlSharedFixture.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlRecords.h"
#include "database/testsupport/ZorlPeerProcess.h"
#include "database/testsupport/ZorlTestSupport.h"

namespace {

class ZorlSharingTest : public ZorlSharedFixture {
protected:
    ZorlSharingTest() : ZorlSharedFixture("Shared") {}
    std::string OpenCommand(int mode = 4) { return "open " + fBase + " " + std::to_string(mode) + " 2"; }
    // Opens the shared database in this process, as its second user.
    void OpenHere(TZorlDataBase &db) {
        db.SetPath(fBase);
        ASSERT_EQ(db.Open(4), 0);
    }
    // The peer process opens the shared database first, then this one.
    void OpenAfterPeer(Peer &peer, TZorlDataBase &db) {
        ASSERT_EQ(peer.Ask(OpenCommand()), "0");
        OpenHere(db);
    }
};

TEST_F(ZorlSharingTest, LockFileExistsExactlyWhileTheDatabaseIsOpen) {
    Peer peer;
    std::string loc = fBase + ".loc";
    EXPECT_FALSE(FileExists(loc));
    ASSERT_EQ(peer.Ask(OpenCommand()), "0");
    EXPECT_TRUE(FileExists(loc));
    auto bytes = ReadAll(loc);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 800);

    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenHere(db));
    EXPECT_EQ(db.GetAccessMode(), TDBMDataBase::kReadWriteShared);
    EXPECT_EQ(peer.Ask("close"), "0");
    EXPECT_TRUE(FileExists(loc)); // this process still has the database
    EXPECT_EQ(db.Close(), 0);
    EXPECT_FALSE(FileExists(loc));
}

TEST_F(ZorlSharingTest, AWriteInOneProcessReachesTheOtherWithinOnePoll) {
    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenHere(db));
    Peer peer;
    ASSERT_EQ(peer.Ask(OpenCommand()), "0");
    ASSERT_EQ(peer.Ask("write changed elsewhere"), "0");
    ASSERT_EQ(peer.Ask("write and again"), "0"); // a second write in the same second counts too

    db.GetZorlChangeLog()->Poll();
    std::string subject;
    EXPECT_EQ(db.GetDatabaseSubject(subject), "and again");
    TDBMChangeLogType *buffer = db.GetChangeLogMgr()->TakeBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->GetCount(), 2);
    EXPECT_EQ(buffer->GetEntry(0).recNum, 4242u);
    EXPECT_EQ(buffer->GetEntry(0).kind, TDBMChangeLogType::kAdded);
    EXPECT_EQ(buffer->GetEntry(0).value, 1u);
    db.GetChangeLogMgr()->ReleaseBuffer();

    // Applied once: polling again finds nothing new.
    db.GetZorlChangeLog()->Poll();
    buffer = db.GetChangeLogMgr()->TakeBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetCount(), 0);
    db.GetChangeLogMgr()->ReleaseBuffer();

    // And the other way: this process's write reaches the peer; its own entries are not
    // applied back to it.
    int rc = 0;
    db.GetTransactionHandler()->BeginWrite(&rc);
    ASSERT_EQ(rc, 0);
    db.Header().subject = "from here";
    db.GetTransactionHandler()->EndWrite(&rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(peer.Ask("subject"), "from here");
}

TEST_F(ZorlSharingTest, RecordsAddedByOneProcessAreReadByTheOther) {
    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenHere(db));
    Peer peer;
    ASSERT_EQ(peer.Ask(OpenCommand()), "0");
    std::vector<uint32_t> added;
    for (int i = 0; i < 30; ++i)
        added.push_back(uint32_t(std::stoul(peer.Ask("add reference number " + std::to_string(i)))));

    db.GetZorlChangeLog()->Poll();
    int seq = db.GetFileNumber(TZorlDataBase::kSeqIndex);
    int data = db.GetFileNumber(TZorlDataBase::kDataFile);
    ASSERT_EQ(db.BeginRead(), 0);
    char *buffer = nullptr;
    int size = -1, length = 0;
    for (size_t i = 0; i < added.size(); ++i) {
        ASSERT_EQ(ReadDataRecord(seq, data, added[i], buffer, size, length), 0) << i;
        EXPECT_EQ(std::string(buffer + 5, size_t(length - 5)), "reference number " + std::to_string(i));
    }
    EXPECT_EQ(db.EndRead(), 0);

    // This process adds one too; the peer's next add gets a number after it.
    int rc = 0;
    db.GetTransactionHandler()->BeginWrite(&rc);
    ASSERT_EQ(rc, 0);
    uint32_t mine = 0;
    ASSERT_EQ(AddSerialRecord(seq, data, mine, kZorlRecReference), 0);
    db.GetTransactionHandler()->EndWrite(&rc);
    ASSERT_EQ(rc, 0);
    EXPECT_GT(mine, added.back());
    EXPECT_GT(uint32_t(std::stoul(peer.Ask("add after"))), mine);
    delete[] buffer;
}

TEST_F(ZorlSharingTest, ReferencesStoredByOneProcessAreFoundByTheOther) {
    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenHere(db));
    Peer peer;
    ASSERT_EQ(peer.Ask(OpenCommand()), "0");
    uint32_t theirs = uint32_t(std::stoul(peer.Ask("ref P1 Peer, A.")));
    TDBMRecNum mine;
    TDBMReference ref(TDBMDataBase::kGenericType);
    auto label = std::make_unique<TDBMRefLabelType>();
    label->SetText(TDBMString("M1"));
    ref.SetField(2, std::move(label));
    ASSERT_EQ(db.AddReference(mine, ref), 0);
    EXPECT_NE(mine.Get(), theirs);
    EXPECT_EQ(peer.Ask("ref M1 Other, B."), "error 12012") << "the ID this process stored is taken";
    EXPECT_EQ(db.GetRecordCount(), 2u);
    TDBMString id("p1");
    TDBMRecNum found;
    ASSERT_EQ(db.GetRefIDKey()->FindTermTextEqual(id, found), 0);
    EXPECT_EQ(found.Get(), theirs);
    TDBMReference back;
    ASSERT_EQ(db.ReadWholeReference(found, back), 0);
    auto *authors = dynamic_cast<TDBMRepeatingSimpKeyType *>(back.GetField(4));
    ASSERT_NE(authors, nullptr);
    EXPECT_EQ(authors->GetTerm(0)->GetText().GetString(), "Peer,A.");
}

TEST_F(ZorlSharingTest, AKilledReaderLeavesNoLockBehind) {
    Peer peer;
    ASSERT_EQ(peer.Ask(OpenCommand()), "0");
    ASSERT_EQ(peer.Ask("hold"), "0"); // inside a read bracket
    peer.Kill();

    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenHere(db));
    int rc = 0;
    db.GetTransactionHandler()->BeginWrite(&rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(db.GetLockFile()->ReadValue(8), 0); // the dead reader's count was cleared
    db.GetTransactionHandler()->EndWrite(&rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(db.Close(), 0);
    EXPECT_FALSE(FileExists(fBase + ".loc")); // the killed process's file went with the last close
}

TEST_F(ZorlSharingTest, AKilledWriterLeavesNoGateBehind) {
    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenHere(db));
    Peer peer;
    ASSERT_EQ(peer.Ask(OpenCommand()), "0");
    ASSERT_EQ(peer.Ask("gate"), "0"); // inside a write bracket
    peer.Kill();
    EXPECT_EQ(db.BeginRead(), 0);
    EXPECT_EQ(db.EndRead(), 0);
    int rc = 0;
    db.GetTransactionHandler()->BeginWrite(&rc);
    EXPECT_EQ(rc, 0);
    db.GetTransactionHandler()->EndWrite(&rc);
    EXPECT_EQ(rc, 0);
}

TEST_F(ZorlSharingTest, NoWriteWhileALiveReaderIsInside) {
    TZorlLockFile::SetWaitLimitMs(300);
    Peer peer;
    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenAfterPeer(peer, db));
    ASSERT_EQ(peer.Ask("hold"), "0");
    int rc = 0;
    db.GetTransactionHandler()->BeginWrite(&rc);
    EXPECT_EQ(rc, 12047);
    EXPECT_EQ(db.GetTransactionHandler()->GetWriteDepth(), 0);
    ASSERT_EQ(peer.Ask("release"), "0");
    rc = 0;
    db.GetTransactionHandler()->BeginWrite(&rc);
    EXPECT_EQ(rc, 0);
    db.GetTransactionHandler()->EndWrite(&rc);
}

TEST_F(ZorlSharingTest, NoReaderEntersWhileAWriterHoldsTheGate) {
    TZorlLockFile::SetWaitLimitMs(300);
    Peer peer;
    TZorlDataBase db;
    ASSERT_NO_FATAL_FAILURE(OpenAfterPeer(peer, db));
    ASSERT_EQ(peer.Ask("gate"), "0");
    EXPECT_EQ(db.BeginRead(), 12045);
    ASSERT_EQ(peer.Ask("ungate"), "0");
    EXPECT_EQ(db.BeginRead(), 0);
    EXPECT_EQ(db.EndRead(), 0);
}

TEST_F(ZorlSharingTest, ExclusiveOpenIsRefusedWhileAnotherProcessHasTheDatabase) {
    Peer peer;
    ASSERT_EQ(peer.Ask(OpenCommand()), "0");
    TZorlDataBase db;
    db.SetPath(fBase);
    int rc = db.Open(TDBMDataBase::kReadWriteExclusive);
    EXPECT_GT(rc, 11000);
    EXPECT_EQ(db.IsOpen(), 0);
    ASSERT_EQ(peer.Ask("close"), "0");

    ASSERT_EQ(peer.Ask(OpenCommand(TDBMDataBase::kReadWriteExclusive)), "0");
    EXPECT_GT(db.Open(4), 11000);
    EXPECT_EQ(db.IsOpen(), 0);
    ASSERT_EQ(peer.Ask("close"), "0");
    EXPECT_EQ(db.Open(TDBMDataBase::kReadWriteExclusive), 0);
}

TEST_F(ZorlSharingTest, DamagedLockFileIsRefused) {
    struct Case {
        const char *name;
        std::vector<uint8_t> content;
    };
    const Case cases[] = {
        {"short", {0x20, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"wrong format", {0x21, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        Peer peer;
        ASSERT_EQ(peer.Ask(OpenCommand()), "0");
        WriteAll(fBase + ".loc", c.content); // the peer keeps the file open
        TZorlDataBase db;
        db.SetPath(fBase);
        EXPECT_EQ(db.Open(4), 12043) << c.name;
        EXPECT_EQ(db.IsOpen(), 0);
        ASSERT_EQ(peer.Ask("close"), "0");
    }
}

} // namespace
