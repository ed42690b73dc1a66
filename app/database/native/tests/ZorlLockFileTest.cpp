// The lock file on its own (two objects stand for two processes: each has its own open file
// description) and the access choice of shared databases, with the read-only test of the
// "VLACCESS" folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <vector>

#include <gtest/gtest.h>

#include "database/native/TZorlDataBase.h"
#include "VlFileLock.h"
#include "database/native/TZorlLockFile.h"
#include "database/testsupport/ZorlTestSupport.h"

namespace {

class ZorlLockFileTest : public ::testing::Test {
protected:
    void SetUp() override { TZorlLockFile::SetWaitLimitMs(200); }
    void TearDown() override {
        TZorlLockFile::SetWaitLimitMs(30000);
        SetSharingMode(1);
    }
    // Joins each lock object to the lock file at `path`, as one more session.
    static void JoinAll(const std::string &path, std::initializer_list<TZorlLockFile *> locks) {
        for (TZorlLockFile *lock : locks)
            ASSERT_EQ(lock->CreateOrJoin(path, 1), 0);
    }
    // A new database at `base`, made and closed by a single user.
    static void MakeDatabase(const std::string &base) {
        SetSharingMode(1);
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Create(4), 0);
    }
    ZorlScratch fScratch;
};

TEST_F(ZorlLockFileTest, CreateJoinAndDeleteWithTheLastSession) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile first, second;
    ASSERT_EQ(first.CreateOrJoin(path, 0x123456789LL), 0);
    auto bytes = ReadAll(path);
    EXPECT_EQ(bytes,
              (std::vector<uint8_t>{0x20, 0x03, 0, 0, 0x89, 0x67, 0x45, 0x23, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(second.CreateOrJoin(path, 5), 0); // joins: the stamp stays
    EXPECT_EQ(second.ReadValue(4), 0x23456789);
    EXPECT_EQ(first.CloseAndDelete(), 0);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(second.CloseAndDelete(), 0);
    EXPECT_FALSE(FileExists(path));
}

TEST_F(ZorlLockFileTest, AnUnusedLeftoverFileIsReplaced) {
    std::string path = fScratch.Path("Base.loc");
    WriteAll(path, {1, 2, 3}); // left by a process that died: nobody holds it
    TZorlLockFile lock;
    ASSERT_EQ(lock.CreateOrJoin(path, 9), 0);
    EXPECT_EQ(ReadAll(path).size(), 16u);
    EXPECT_EQ(lock.ReadValue(0), 800);
}

TEST_F(ZorlLockFileTest, AHeldFileThatIsNoLockFileIsRefused) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile holder;
    ASSERT_EQ(holder.CreateOrJoin(path, 1), 0);
    WriteAll(path, std::vector<uint8_t>(17, 0));
    TZorlLockFile other;
    EXPECT_EQ(other.CreateOrJoin(path, 1), 1);
    EXPECT_FALSE(other.IsOpen());
}

TEST_F(ZorlLockFileTest, ReadersAndTheWriterGateExcludeEachOther) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile reader, writer;
    ASSERT_NO_FATAL_FAILURE(JoinAll(path, {&reader, &writer}));
    int stamp = 0;
    ASSERT_EQ(reader.EnterRead(stamp), 0);
    EXPECT_EQ(stamp, 1);
    EXPECT_EQ(reader.ReadValue(8), 1);
    EXPECT_EQ(writer.BeginWriteGate(), ETIMEDOUT); // never under a live reader
    ASSERT_EQ(reader.LeaveRead(), 0);
    EXPECT_EQ(reader.ReadValue(8), 0);
    ASSERT_EQ(writer.BeginWriteGate(), 0);
    EXPECT_EQ(reader.EnterRead(stamp), ETIMEDOUT); // no reader enters while the gate is held
    ASSERT_EQ(writer.EndWriteGate(77), 0);
    ASSERT_EQ(reader.EnterRead(stamp), 0);
    EXPECT_EQ(stamp, 77);
    ASSERT_EQ(reader.LeaveRead(), 0);
}

// The count and the stamp reach the file itself, where any process reading its bytes finds
// them, however this object keeps them.
TEST_F(ZorlLockFileTest, TheFileHoldsTheCountAndTheStamp) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile reader, writer;
    ASSERT_NO_FATAL_FAILURE(JoinAll(path, {&reader, &writer}));
    int stamp = 0;
    ASSERT_EQ(reader.EnterRead(stamp), 0);
    EXPECT_EQ(ReadAll(path)[8], 1);
    ASSERT_EQ(reader.LeaveRead(), 0);
    EXPECT_EQ(ReadAll(path)[8], 0);
    ASSERT_EQ(writer.BeginWriteGate(), 0);
    ASSERT_EQ(writer.EndWriteGate(0x0A0B0C0D), 0);
    auto bytes = ReadAll(path);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8),
              (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A}));
    // A value written into the file from outside is what the next bracket reads.
    bytes[4] = 0x44;
    WriteAll(path, bytes);
    ASSERT_EQ(reader.EnterRead(stamp), 0);
    EXPECT_EQ(stamp, 0x0A0B0C44);
    ASSERT_EQ(reader.LeaveRead(), 0);
}

// Readers of several processes entering and leaving at once lose none of their changes to
// the count: it is 0 when they are all gone, and a writer gets in.
TEST_F(ZorlLockFileTest, ConcurrentReadersLeaveTheCountAtZero) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile writer;
    ASSERT_EQ(writer.CreateOrJoin(path, 1), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TZorlLockFile reader;
            bool ok = reader.CreateOrJoin(path, 1) == 0;
            for (int n = 0; ok && n < 2000; ++n) {
                int stamp = 0;
                ok = reader.EnterRead(stamp) == 0 && reader.LeaveRead() == 0;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(writer.ReadValue(8), 0);
    ASSERT_EQ(writer.BeginWriteGate(), 0);
    EXPECT_EQ(writer.EndWriteGate(2), 0);
}

TEST_F(ZorlLockFileTest, AWriterThatIsItselfReadingDoesNotWaitForItself) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile lock, other;
    ASSERT_NO_FATAL_FAILURE(JoinAll(path, {&lock, &other}));
    int stamp = 0;
    ASSERT_EQ(lock.EnterRead(stamp), 0);
    ASSERT_EQ(lock.BeginWriteGate(true), 0);
    ASSERT_EQ(lock.EndWriteGate(3, true), 0);
    // Still inside its read bracket: another writer must wait.
    EXPECT_EQ(other.BeginWriteGate(), ETIMEDOUT);
    ASSERT_EQ(lock.LeaveRead(), 0);
    EXPECT_EQ(other.BeginWriteGate(), 0);
    EXPECT_EQ(other.EndWriteGate(4), 0);
}

TEST_F(ZorlLockFileTest, AStaleReaderCountIsCorrectedByTheNextWriter) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile lock;
    ASSERT_EQ(lock.CreateOrJoin(path, 1), 0);
    {
        TZorlLockFile dying;
        ASSERT_EQ(dying.CreateOrJoin(path, 1), 0);
        int stamp = 0;
        ASSERT_EQ(dying.EnterRead(stamp), 0);
    } // closed inside its read bracket: its locks are gone, its count stays
    EXPECT_EQ(lock.ReadValue(8), 1);
    ASSERT_EQ(lock.BeginWriteGate(), 0);
    EXPECT_EQ(lock.ReadValue(8), 0);
    EXPECT_EQ(lock.EndWriteGate(2), 0);
}

// A writer in another process that waits at the gate for the readers inside (with a long
// wait of its own), tells the answer of BeginWriteGate on a pipe once it has it, and ends its
// bracket with stamp 5 when told.
class WaitingWriter {
public:
    explicit WaitingWriter(const std::string &path) {
        int answer[2], go[2];
        if (::pipe(answer) != 0 || ::pipe(go) != 0)
            return;
        fPid = ::fork();
        if (fPid == 0) {
            TZorlLockFile::SetWaitLimitMs(20000);
            TZorlLockFile writer;
            int rc = writer.CreateOrJoin(path, 1);
            if (rc == 0)
                rc = writer.BeginWriteGate();
            char byte = char(rc);
            bool ok = ::write(answer[1], &byte, 1) == 1 && ::read(go[0], &byte, 1) == 1;
            ::_exit(ok && rc == 0 && writer.EndWriteGate(5) == 0 ? 0 : 1);
        }
        ::close(answer[1]);
        ::close(go[0]);
        fAnswer = answer[0];
        fGo = go[1];
    }
    ~WaitingWriter() {
        if (fPid > 0)
            Kill();
        ::close(fAnswer);
        ::close(fGo);
    }
    bool Started() const { return fPid > 0; }
    // Waits (bounded) until the writer holds the gate.
    static bool GateHeld(const std::string &path) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        bool held = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fd >= 0 && !held && std::chrono::steady_clock::now() < deadline) {
            held = vl::os::TryLockRange(fd, 12, 4, vl::os::LockKind::Shared) != 0;
            if (!held) {
                vl::os::UnlockRange(fd, 12, 4);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (fd >= 0)
            ::close(fd);
        return held;
    }
    // The writer's BeginWriteGate answer (waits for it).
    int Answer() {
        char byte = 0;
        return ::read(fAnswer, &byte, 1) == 1 ? int(byte) : -1;
    }
    // Ends its bracket; true when it exited cleanly.
    bool Finish() {
        char byte = 1;
        int status = 0;
        const bool told = ::write(fGo, &byte, 1) == 1;
        const bool exited = ::waitpid(fPid, &status, 0) == fPid;
        fPid = -1;
        return told && exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    void Kill() {
        ::kill(fPid, SIGKILL);
        ::waitpid(fPid, nullptr, 0);
        fPid = -1;
    }

private:
    pid_t fPid = -1;
    int fAnswer = -1, fGo = -1;
};

// A writer waiting at the gate for a reader inside keeps every new reader out, so that a
// stream of readers cannot hold it off; it gets in once the readers inside have left.
TEST_F(ZorlLockFileTest, AWriterWaitingForReadersKeepsNewReadersOut) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile inside, later;
    ASSERT_NO_FATAL_FAILURE(JoinAll(path, {&inside, &later}));
    int stamp = 0;
    ASSERT_EQ(inside.EnterRead(stamp), 0);
    WaitingWriter writer(path);
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(WaitingWriter::GateHeld(path));
    EXPECT_EQ(later.EnterRead(stamp), ETIMEDOUT);
    ASSERT_EQ(inside.LeaveRead(), 0);
    EXPECT_EQ(writer.Answer(), 0);
    EXPECT_EQ(later.EnterRead(stamp), ETIMEDOUT); // the writer is inside
    ASSERT_TRUE(writer.Finish());
    ASSERT_EQ(later.EnterRead(stamp), 0);
    EXPECT_EQ(stamp, 5);
    ASSERT_EQ(later.LeaveRead(), 0);
}

// A writer killed while it waits at the gate leaves nothing that keeps readers or the next
// writer out, and the file holds its 0 again once a reader has come in.
TEST_F(ZorlLockFileTest, AWriterKilledAtTheGateKeepsNobodyOut) {
    std::string path = fScratch.Path("Base.loc");
    TZorlLockFile inside, later;
    ASSERT_NO_FATAL_FAILURE(JoinAll(path, {&inside, &later}));
    int stamp = 0;
    ASSERT_EQ(inside.EnterRead(stamp), 0);
    {
        WaitingWriter writer(path);
        ASSERT_TRUE(writer.Started());
        ASSERT_TRUE(WaitingWriter::GateHeld(path));
        writer.Kill();
    }
    ASSERT_EQ(later.EnterRead(stamp), 0);
    EXPECT_EQ(later.ReadValue(12), 0);
    ASSERT_EQ(inside.LeaveRead(), 0);
    ASSERT_EQ(later.LeaveRead(), 0);
    ASSERT_EQ(later.BeginWriteGate(), 0);
    EXPECT_EQ(later.EndWriteGate(6), 0);
    ASSERT_EQ(inside.EnterRead(stamp), 0);
    EXPECT_EQ(stamp, 6);
    ASSERT_EQ(inside.LeaveRead(), 0);
}

// ---- access choice ----

TEST_F(ZorlLockFileTest, AccessFollowsSharingModeAndRequest) {
    std::string base = fScratch.Path("Access");
    ASSERT_NO_FATAL_FAILURE(MakeDatabase(base));
    struct Case {
        int sharing;
        int requested;
        int access;
        int engineMode;
    };
    const Case cases[] = {
        {1, 4, TDBMDataBase::kReadWriteExclusive, 2}, {1, 3, TDBMDataBase::kReadOnly, 10},
        {1, 1, TDBMDataBase::kReadWriteExclusive, 2}, {2, 4, TDBMDataBase::kReadWriteShared, 3},
        {2, 3, TDBMDataBase::kReadOnly, 67},          {2, 1, TDBMDataBase::kReadWriteExclusive, 2},
    };
    for (const Case &c : cases) {
        SetSharingMode(c.sharing);
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Open(c.requested), 0) << c.sharing << "/" << c.requested;
        EXPECT_EQ(db.GetAccessMode(), c.access) << c.sharing << "/" << c.requested;
        EXPECT_EQ(db.GetEngineOpenMode(), c.engineMode) << c.sharing << "/" << c.requested;
        EXPECT_EQ(FileExists(base + ".loc"), c.access != TDBMDataBase::kReadWriteExclusive && c.sharing == 2);
    }
}

TEST_F(ZorlLockFileTest, SingleUserReadOnlyTestFollowsTheFile) {
    SetSharingMode(1);
    std::string file = fScratch.Path("Some.vlx");
    EXPECT_EQ(IsReadOnlyLocation(file.c_str()), 1); // a file that cannot be examined counts as read only
    WriteAll(file, {0});
    EXPECT_EQ(IsReadOnlyLocation(file.c_str()), 0);
}

TEST_F(ZorlLockFileTest, AccessFolderWhereNoFileCanBeMadeMeansReadOnly) {
    SetSharingMode(2);
    std::string folder = fScratch.Dir() + "/";
    std::string name = folder + "Base.vlx";
    EXPECT_EQ(IsReadOnlyLocation(name.c_str()), 0); // no access folder at all
    ASSERT_EQ(::mkdir((folder + "VLACCESS").c_str(), 0777), 0);
    EXPECT_EQ(IsReadOnlyLocation(name.c_str()), 0); // files can be made there
    ::rmdir((folder + "VLACCESS").c_str());
    WriteAll(folder + "VLACCESS", {0}); // not a folder: nothing can be made in it
    EXPECT_EQ(IsReadOnlyLocation(name.c_str()), 1);
    ::unlink((folder + "VLACCESS").c_str());
    // A shortcut to an access folder.
    std::string target = fScratch.Path("elsewhere");
    ASSERT_EQ(::mkdir(target.c_str(), 0777), 0);
    ASSERT_EQ(::symlink(target.c_str(), (folder + "VLACCESS.LNK").c_str()), 0);
    EXPECT_EQ(IsReadOnlyLocation(name.c_str()), 0);
    // No probe file is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(target));
}

TEST_F(ZorlLockFileTest, ReadOnlyAccessFolderMakesSharedOpensReadOnly) {
    std::string base = fScratch.Path("Guarded");
    ASSERT_NO_FATAL_FAILURE(MakeDatabase(base));
    WriteAll(fScratch.Path("VLACCESS"), {0});
    SetSharingMode(2);
    TZorlDataBase db;
    db.SetPath(base);
    ASSERT_EQ(db.Open(4), 0);
    EXPECT_EQ(db.GetAccessMode(), TDBMDataBase::kReadOnly);
    EXPECT_EQ(db.GetEngineOpenMode(), 67);
}

} // namespace
