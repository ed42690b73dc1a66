// The settings file: what is on disk, crashes mid-write, damaged files, and
// several writers (threads, stores and processes) sharing one file.
#include "VlTestSupport.h"
#include "VlDirListing.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vl::settings;

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    std::string Path() const { return m_dir / "cfg/user.settings"; }
    std::shared_ptr<Store> Open() { return std::make_shared<Store>(Path()); }
    std::string FileText() const {
        std::string text;
        vl::os::ReadWholeFile(Path(), text);
        return text;
    }
    vltest::TempDir m_dir;
};

TEST_F(SettingsFileTest, LayoutIsReadableText) {
    auto store = Open();
    ASSERT_EQ(store->SetValue("Software\\Orvid Kestrelwood\\General", "Version", Value::String("12")), kOk);
    ASSERT_EQ(store->SetValue("Software\\Orvid Kestrelwood\\General", "Count", Value::Number(42)), kOk);
    ASSERT_EQ(store->SetValue("Software\\Orvid Kestrelwood\\General", "", Value::Binary({0, 255, 16})), kOk);
    ASSERT_EQ(store->SetValue("Software\\Odd]%", "L", Value::MultiString({"a", "b"})), kOk);
    EXPECT_EQ(FileText(), "VellicorSettings 1\n"
                          "[]\n"
                          "[Software]\n"
                          "[Software\\Odd%5d%25]\n"
                          "\"L\"=multi:\"a\",\"b\"\n"
                          "[Software\\Orvid Kestrelwood]\n"
                          "[Software\\Orvid Kestrelwood\\General]\n"
                          "@=bin:00ff10\n"
                          "\"Count\"=num:42\n"
                          "\"Version\"=str:\"12\"\n");
    struct stat st;
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // a user's settings stay private
}

TEST_F(SettingsFileTest, CrashMidWriteNeverCorruptsTheSettings) {
    auto store = Open();
    ASSERT_EQ(store->SetValue("K", "kept", Value::String("safe")), kOk);
    std::string before = FileText();
    // A writer killed mid-write leaves a half-written temporary file beside the
    // settings; the settings file itself was never touched.
    std::string stale = vl::os::AtomicTempPrefix(Path()) + "4242.deadbeef";
    ASSERT_TRUE(vl::os::WriteFileAtomic(stale, "VellicorSettings 1\n[K]\n\"kept\"=str:\"tr"));
    auto reader = Open();
    Value v;
    ASSERT_EQ(reader->GetValue("K", "kept", v), kOk);
    EXPECT_EQ(v.text, "safe");
    EXPECT_EQ(reader->LastLoadError(), "");
    EXPECT_EQ(FileText(), before);
    // The next write clears the leftover away.
    ASSERT_EQ(reader->SetValue("K", "more", Value::Number(1)), kOk);
    EXPECT_FALSE(vl::os::PathExists(stale));
    ASSERT_EQ(Open()->GetValue("K", "kept", v), kOk);
    EXPECT_EQ(v.text, "safe");
}

TEST_F(SettingsFileTest, FailedWriteChangesNothing) {
    auto store = Open();
    ASSERT_EQ(store->SetValue("K", "a", Value::Number(1)), kOk);
    std::string before = FileText();
    // The disk "fills up": files may not grow past their current size.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    sighandler_t oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = before.size() + 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int rc = store->SetValue("K", "big", Value::String(std::string(4096, 'x')));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(rc, kWriteFault);
    Value v;
    EXPECT_EQ(store->GetValue("K", "big", v), kNotFound); // memory matches the disk
    EXPECT_EQ(store->GetValue("K", "a", v), kOk);
    EXPECT_EQ(FileText(), before);
    std::vector<std::string> left;
    vl::os::DirListing listing;
    ASSERT_TRUE(listing.Open(m_dir / "cfg"));
    std::string name;
    while (listing.Next(name))
        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
}

TEST_F(SettingsFileTest, UnreadableFileIsNeverOverwritten) {
    // Something that cannot be read stands where the file belongs.
    std::string blocked = m_dir / "blocked.settings";
    ASSERT_TRUE(vl::os::MakeFolders(blocked));
    auto bad = std::make_shared<Store>(blocked);
    EXPECT_EQ(bad->SetValue("K", "a", Value::Number(2)), kAccessDenied);
    EXPECT_NE(bad->LastLoadError(), "");
    EXPECT_TRUE(vl::os::IsFolder(blocked));
}

TEST_F(SettingsFileTest, DamagedLinesAreSkippedAndTheOriginalKept) {
    ASSERT_TRUE(vl::os::MakeFolders(m_dir / "cfg"));
    std::string damaged = "VellicorSettings 1\n"
                          "[A]\n"
                          "\"good\"=num:5\n"
                          "\"bad\"=num:99999999999\n"
                          "garbage line\n"
                          "\"alsogood\"=str:\"x\"\r\n"
                          "[B\n"
                          "\"lost\"=num:1\n"
                          "[C]\n"
                          "\"c\"=bin:0g\n";
    ASSERT_TRUE(vl::os::WriteFileAtomic(Path(), damaged, 0600));
    auto store = Open();
    Value v;
    EXPECT_EQ(store->GetValue("A", "good", v), kOk);
    EXPECT_EQ(v.number, 5u);
    EXPECT_EQ(store->GetValue("A", "alsogood", v), kOk);
    EXPECT_EQ(store->GetValue("A", "bad", v), kNotFound);
    EXPECT_TRUE(store->KeyExists("C"));
    EXPECT_NE(store->LastLoadError().find("line 4"), std::string::npos) << store->LastLoadError();

    ASSERT_EQ(store->SetValue("A", "new", Value::Number(1)), kOk);
    std::string saved;
    ASSERT_TRUE(vl::os::ReadWholeFile(Path() + ".damaged", saved));
    EXPECT_EQ(saved, damaged);
    auto reread = Open();
    EXPECT_EQ(reread->LastLoadError(), "");
    EXPECT_EQ(reread->GetValue("A", "good", v), kOk);
}

TEST_F(SettingsFileTest, ForeignFileIsNotTakenApart) {
    ASSERT_TRUE(vl::os::MakeFolders(m_dir / "cfg"));
    ASSERT_TRUE(vl::os::WriteFileAtomic(Path(), "[A]\n\"v\"=num:1\n", 0600));
    auto store = Open();
    EXPECT_FALSE(store->KeyExists("A"));
    EXPECT_NE(store->LastLoadError(), "");
    ASSERT_EQ(store->SetValue("A", "w", Value::Number(2)), kOk);
    std::string saved;
    ASSERT_TRUE(vl::os::ReadWholeFile(Path() + ".damaged", saved));
    EXPECT_EQ(saved, "[A]\n\"v\"=num:1\n");
}

TEST_F(SettingsFileTest, TwoStoresSeeEachOthersChanges) {
    auto a = Open();
    auto b = Open();
    ASSERT_EQ(a->SetValue("K", "fromA", Value::Number(1)), kOk);
    ASSERT_EQ(b->SetValue("K", "fromB", Value::Number(2)), kOk); // b re-reads before writing
    Value v;
    EXPECT_EQ(a->GetValue("K", "fromB", v), kOk);
    EXPECT_EQ(b->GetValue("K", "fromA", v), kOk);
    ASSERT_EQ(a->DeleteValue("K", "fromB"), kOk);
    EXPECT_EQ(b->GetValue("K", "fromB", v), kNotFound);
}

TEST_F(SettingsFileTest, BatchWritesOnceAtTheEnd) {
    auto a = Open();
    ASSERT_EQ(a->SetValue("K", "first", Value::Number(0)), kOk);
    auto b = Open();
    a->BeginBatch();
    a->BeginBatch();
    ASSERT_EQ(a->SetValue("K", "x", Value::Number(1)), kOk);
    ASSERT_EQ(b->SetValue("K", "other", Value::Number(9)), kOk); // meanwhile, elsewhere
    ASSERT_EQ(a->SetValue("K", "y", Value::Number(2)), kOk);
    ASSERT_EQ(a->DeleteValue("K", "first"), kOk);
    Value v;
    EXPECT_EQ(a->GetValue("K", "x", v), kOk); // the batch sees its own changes
    EXPECT_EQ(b->GetValue("K", "x", v), kNotFound);
    EXPECT_EQ(a->EndBatch(), kOk);
    EXPECT_EQ(b->GetValue("K", "x", v), kNotFound); // still nested
    EXPECT_EQ(a->EndBatch(), kOk);
    EXPECT_EQ(b->GetValue("K", "x", v), kOk);
    EXPECT_EQ(b->GetValue("K", "y", v), kOk);
    EXPECT_EQ(b->GetValue("K", "first", v), kNotFound);
    EXPECT_EQ(a->GetValue("K", "other", v), kOk); // the other writer's value survived
}

TEST_F(SettingsFileTest, ConcurrentWritersLoseNothing) {
    constexpr int kProcesses = 4;
    constexpr int kThreads = 2;
    constexpr int kWrites = 15;
    ASSERT_EQ(Open()->CreateKey("K"), kOk);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto store = Open(); // each process has its own store, threads share it
            bool ok = true;
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&, t] {
                    for (int i = 0; i < kWrites; ++i) {
                        std::string name =
                            "p" + std::to_string(p) + "t" + std::to_string(t) + "i" + std::to_string(i);
                        if (store->SetValue("K", name, Value::Number(static_cast<uint32_t>(i))) != kOk)
                            ok = false;
                    }
                });
            for (auto &th : threads)
                th.join();
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> names;
    ASSERT_EQ(Open()->EnumValues("K", names), kOk);
    EXPECT_EQ(names.size(), size_t(kProcesses * kThreads * kWrites));
}

} // namespace
