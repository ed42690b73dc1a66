// Tests of the double-buffered change log and the process-wide change events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/model/TDBMChangeLog.h"
#include "database/model/TDBMEvents.h"

namespace {

// Follows one full cycle: changes go to the current buffer, a take hands that buffer out and
// switches recording to the other, and a release empties the taken one.
TEST(TDBMChangeLogMgr, BuffersSwapOnTake) {
    TDBMChangeLogMgr log;
    log.AddRecordChange(10, TDBMChangeLogType::kAdded, 0);
    log.MarkIndexChanged(8);
    TDBMChangeLogType *taken = log.TakeBuffer();
    ASSERT_NE(taken, nullptr);
    // While a buffer is out, a further take gets null, so two readers cannot hold buffers at once.
    EXPECT_EQ(log.TakeBuffer(), nullptr) << "a second take before release";
    log.AddRecordChange(11, TDBMChangeLogType::kUpdated, 1); // goes to the other buffer
    // Still 1: the change to record 11 did not reach the buffer being read.
    EXPECT_EQ(taken->GetCount(), 1);
    EXPECT_EQ(taken->GetEntry(0).recNum, 10u);
    EXPECT_EQ(taken->GetEntry(0).kind, TDBMChangeLogType::kAdded);
    EXPECT_EQ(taken->GetEntry(0).spare, 0);
    EXPECT_EQ(taken->IsCategoryChanged(8), 1);
    log.ReleaseBuffer();
    EXPECT_EQ(taken->GetCount(), 0);
    EXPECT_EQ(taken->IsCategoryChanged(8), 0);
    TDBMChangeLogType *next = log.TakeBuffer();
    ASSERT_NE(next, nullptr);
    // The second take hands out the other buffer, which holds the change made during the first.
    EXPECT_NE(next, taken);
    ASSERT_EQ(next->GetCount(), 1);
    EXPECT_EQ(next->GetEntry(0).value, 1u);
    log.ReleaseBuffer();
    log.ReleaseBuffer(); // nothing taken: no effect
    EXPECT_EQ(log.IsBufferTaken(), 0);
}

// A buffer holds 127 record changes. The 128th is dropped, but it sets the overflow and
// database-changed marks, so listeners still learn that something is missing. Releasing the buffer
// resets the overflow.
TEST(TDBMChangeLogMgr, OverflowAsksForAFullRefresh) {
    TDBMChangeLogMgr log;
    for (uint32_t i = 1; i <= 127; ++i)
        log.AddRecordChange(i, TDBMChangeLogType::kUpdated, 0);
    EXPECT_FALSE(log.CurrentBuffer().HasOverflowed());
    EXPECT_EQ(log.CurrentBuffer().IsDatabaseChanged(), 0);
    log.AddRecordChange(128, TDBMChangeLogType::kUpdated, 0);
    TDBMChangeLogType *b = log.TakeBuffer();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetCount(), 127) << "the 127th is recorded, the 128th is not";
    EXPECT_EQ(b->GetEntry(126).recNum, 127u);
    EXPECT_TRUE(b->HasOverflowed());
    EXPECT_EQ(b->IsDatabaseChanged(), 1) << "listeners refresh the whole database";
    log.ReleaseBuffer();
    EXPECT_FALSE(b->HasOverflowed());
}

// With logging off, record, index and database marks are all ignored, not kept for later.
TEST(TDBMChangeLogMgr, LoggingOffRecordsNothing) {
    TDBMChangeLogMgr log;
    log.SetLoggingOn(0);
    log.AddRecordChange(1, 1, 0);
    log.MarkIndexChanged(2);
    log.MarkDatabaseChanged();
    log.MarkIndexChanged(99);
    const TDBMChangeLogType &b = log.CurrentBuffer();
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.IsCategoryChanged(2), 0);
    EXPECT_EQ(b.IsDatabaseChanged(), 0);
}

// A client that records what it receives and can act on other clients.
struct Recorder : IDatabaseEventClient {
    // Keeps a plain pointer to the log, so the log must outlive the recorder; the tests declare it
    // first.
    explicit Recorder(std::vector<std::string> *log, std::string name) : fLog(log), fName(std::move(name)) {}
    void OnReferenceAdded(TDBMDataBase *, TDBMReference *) override {
        // The name is logged before the callback because the callback may delete this recorder.
        // Nothing of the object may be touched after it returns.
        fLog->push_back(fName);
        if (fOnEvent)
            fOnEvent();
    }
    void OnDatabaseOpened(TDBMDataBase *) override { fLog->push_back(fName + ":open"); }
    std::vector<std::string> *fLog;
    std::string fName;
    std::function<void()> fOnEvent;
};

TEST(DatabaseEvents, ClientsRegisterForTheirLifetime) {
    CDatabaseEventSource *src = GetDatabaseEventSource();
    // The source is shared by the whole process and may already have clients, so counts are
    // compared with this starting value.
    int before = src->GetClientCount();
    std::vector<std::string> log;
    {
        Recorder a(&log, "a");
        Recorder b(&log, "b");
        EXPECT_EQ(src->GetClientCount(), before + 2);
        src->NotifyReferenceAdded(nullptr, nullptr);
        src->NotifyDatabaseOpened(nullptr);
    }
    // One event reaches the clients in the order they registered before the next event starts.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a:open", "b:open"}));
    EXPECT_EQ(src->GetClientCount(), before);
}

TEST(DatabaseEvents, ClientsMayRemoveThemselvesAndOthersWhileCalled) {
    CDatabaseEventSource *src = GetDatabaseEventSource();
    std::vector<std::string> log;
    auto a = std::make_unique<Recorder>(&log, "a");
    auto b = std::make_unique<Recorder>(&log, "b");
    auto c = std::make_unique<Recorder>(&log, "c");
    auto d = std::make_unique<Recorder>(&log, "d");
    // a deletes itself, b deletes c (the next client), d adds nothing.
    a->fOnEvent = [&] { a.reset(); };
    b->fOnEvent = [&] { c.reset(); };
    // The walk must survive losing the client being called and the one next in line: c is gone
    // before its turn and logs nothing, yet d is still reached.
    src->NotifyReferenceAdded(nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
    log.clear();
    b->fOnEvent = nullptr;
    // A second round shows that the client list is still in order after removals made during a
    // call.
    src->NotifyReferenceAdded(nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d"}));
}

// The constructor registers the recorder once and AddClient a second time, so one event logs two
// names. A single RemoveClient takes out both entries, and the next event adds nothing.
TEST(DatabaseEvents, TwiceRegisteredIsCalledTwiceAndRemovedOnce) {
    CDatabaseEventSource *src = GetDatabaseEventSource();
    int before = src->GetClientCount();
    std::vector<std::string> log;
    Recorder a(&log, "a");
    src->AddClient(&a);
    src->NotifyReferenceAdded(nullptr, nullptr);
    EXPECT_EQ(log.size(), 2u);
    src->RemoveClient(&a);
    EXPECT_EQ(src->GetClientCount(), before);
    src->NotifyReferenceAdded(nullptr, nullptr);
    EXPECT_EQ(log.size(), 2u);
}

} // namespace
