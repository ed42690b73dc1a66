// Searches through the object model against the local server: statuses, counts,
// the queued capture buffers byte for byte, the association limits, cancel and the
// login prompt.
#include "WebObjectModel.h"
#include "TamsellInternet.h"
#include "WebProfile.h"
#include "WebStrings.h"
#include "WebTestSupport.h"
#include "WebThread.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace ZMoravel;
using namespace webtest;

namespace {

// Runs whole searches against the local web server and watches them from outside. The fixture
// makes its request the current one and starts an association manager that reports to a recording
// sink; a test then adds hosts and passes their databases to the manager. Progress comes in as
// messages, so waiting means pumping them until the pending and association counts reach zero.
// Statuses, counts and errors end up in the sink, the fetched records in the request's buffer
// queue. A search has to be over before the test ends, because its workers use the request and the
// hosts.
class Search : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp before the three objects are made, but TearDown still runs, which
        // is why it checks each pointer for null.
        if (!LocalWebServer::Get().Running())
            GTEST_SKIP() << "lighttpd is not available";
        dir = MakeTempDir();
        UseSettingsIn(dir);
        request.proxy.recordsBase = LocalWebServer::Get().Http("/eutils/records");
        // Hands out the address of a member, so TearDown has to withdraw it before the fixture is
        // destroyed.
        SetRequestInfo(&request);
        hosts = new CBaseObject<ZHosts>();
        hosts->AddRef();
        sink = new CBaseObject<RecordingSink>();
        sink->AddRef();
        manager = new CBaseObject<ZAssocManager>();
        manager->AddRef();
        manager->Start(sink);
    }
    // The manager goes first, as it works with the hosts and the sink. The dialog hooks are shared
    // by the process and may hold lambdas that refer to a finished test's locals, so they are set
    // back too.
    void TearDown() override {
        if (manager)
            manager->Release();
        if (hosts) {
            hosts->SetOwnership(1);
            hosts->Release();
        }
        if (sink)
            sink->Release();
        SetRequestInfo(nullptr);
        DialogHooks() = WebDialogHooks();
    }
    // The count file is what the server answers to the host's first query, so it decides the
    // course of the search. The host returned belongs to the collection.
    CHost *AddHost(const std::string &name, bool oneAtATime = false, int databases = 1,
                   const std::string &countFile = "count.xml") {
        CQuery *q =
            LoadDefinition(defs, dir, name, LocalWebServer::Get().Http(""), oneAtATime, databases, countFile);
        hosts->AddHostDefinition(q);
        return hosts->Array().hosts.back();
    }
    // Searches the databases and waits until every association has ended; `started` gets
    // what Search answered and `most` the most associations open at one time.
    void SearchAndStop(const CDatabaseArray &dbs, bool stopWhenDone = true) {
        auto *chosen = new CBaseObject<ZDatabases>(dbs);
        chosen->AddRef();
        started = manager->Search(chosen);
        // Given back while the search is still running, so the manager must not depend on the
        // caller's reference.
        chosen->Release();
        most = 0;
        // Wraps a wait condition so that each time it is checked the number of open associations
        // is sampled too; the peak is therefore the highest number seen between messages.
        auto noting = [this](auto done) {
            return [this, done] {
                most = std::max(most, manager->AssociationCount());
                return done();
            };
        };
        // After a successful search the associations stay open and idle, so they are stopped once
        // nothing is pending. Tests that pass false expect them to end by themselves.
        if (stopWhenDone) {
            ASSERT_TRUE(PumpUntil(noting([this] { return manager->PendingCount() == 0; })));
            manager->StopAll();
        }
        // A failed ASSERT leaves only this function; the test that called it goes on.
        ASSERT_TRUE(PumpUntil(noting([this] { return manager->AssociationCount() == 0; })));
    }
    // Empties the queue as it reads, so a second call returns only what has come in since. An
    // entry without a file is shown as (cleared).
    std::vector<std::string> Buffers() {
        std::vector<std::string> out;
        std::unique_ptr<CMemFile> f;
        while (request.proxy.buffers.RemoveHead(f))
            out.push_back(f ? f->Contents() : "(cleared)");
        return out;
    }

    std::string dir;
    QueryObjectArray defs;
    TestRequest request;
    CBaseObject<ZHosts> *hosts = nullptr;
    CBaseObject<RecordingSink> *sink = nullptr;
    CBaseObject<ZAssocManager> *manager = nullptr;
    int started = 0, most = 0;
};

TEST_F(Search, FetchesCountsIdsAndQueuesCaptureBuffers) {
    CHost *h = AddHost("PMQuery");
    SearchAndStop(h->databases);
    EXPECT_TRUE(sink->HasStatus("Connecting to " + h->address + ":80..."))
        << testing::PrintToString(sink->events);
    EXPECT_TRUE(sink->HasStatus("Initializing..."));
    EXPECT_TRUE(sink->HasStatus("3 records matched.  3 records selected for retrieval."));
    EXPECT_TRUE(sink->HasStatus("Idle"));
    EXPECT_TRUE(sink->HasStatus("Searching databases"));
    EXPECT_TRUE(sink->HasStatus("Search finished."));
    EXPECT_TRUE(sink->HasStatus("Closing..."));
    EXPECT_EQ(sink->recordCount, 3);
    // One flag per finished retrieval: 1 when records came in, 0 when the host ended without them.
    EXPECT_EQ(sink->recordFlags, std::vector<int>{1});
    EXPECT_EQ(sink->finished, 1);
    EXPECT_GE(sink->searchDone, 1);
    EXPECT_TRUE(sink->errors.empty()) << testing::PrintToString(sink->errors);

    const std::string header = "Capture_Format: PubMed (XML)\nHost: PMQuery\n";
    std::vector<std::string> buffers = Buffers();
    // The three matches arrive in two batches, each a buffer of its own that begins with the same
    // header.
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0],
              header + vltest::ReadWholeFile(LocalWebServer::Get().Root() + "/www/eutils/records1.txt"));
    // The accented byte and the CR LF line ends must come through unchanged.
    EXPECT_EQ(buffers[1], header + "PMID- 103\r\nTI  - Caf\xE9 third\r\n");
    // Each batch's response file went back to the pool and was taken again.
    EXPECT_EQ(request.proxy.buffers.PoolSize(), 1u);
}

TEST_F(Search, NoHitsEndsTheHostWithoutACount) {
    CHost *h = AddHost("Empty", false, 1, "zero.xml");
    // With no match there is nothing to retrieve, and the association ends without StopAll.
    SearchAndStop(h->databases, false);
    EXPECT_TRUE(sink->HasStatus("No record matches."));
    EXPECT_EQ(sink->recordFlags, std::vector<int>{0});
    EXPECT_EQ(sink->recordCount, 0);
    EXPECT_EQ(sink->finished, 1);
    EXPECT_TRUE(Buffers().empty());
}

TEST_F(Search, ChosenRangeIsCountedAndReported) {
    // Of 120 matches the limit selects 50, and a batch size of 50 fetches those in a single
    // buffer.
    request.proxy.rangeLimit = 50;
    request.proxy.batchSize = 50; // one batch
    CHost *h = AddHost("Many", false, 1, "many.xml");
    SearchAndStop(h->databases);
    EXPECT_TRUE(sink->HasStatus("120 records matched.  50 records selected for retrieval."));
    EXPECT_EQ(sink->recordCount, 50);
    EXPECT_EQ(Buffers().size(), 1u);
}

TEST_F(Search, MissingServerReportsTheFailure) {
    // The server itself is running; only the count file does not exist, so the failure is a 404
    // answer and not a lost connection.
    CHost *h = AddHost("Broken", false, 1, "absent.xml");
    SearchAndStop(h->databases, false);
    EXPECT_TRUE(sink->HasStatus("Open URL failed, quitting..."));
    ASSERT_EQ(sink->errors.size(), 1u);
    EXPECT_EQ(sink->errors[0], "Error: Got status code 404");
    EXPECT_EQ(sink->recordFlags, std::vector<int>{0});
}

TEST_F(Search, TenHostsShareAtMostEightAssociations) {
    CDatabaseArray all;
    for (int i = 0; i < 10; ++i) {
        CHost *h = AddHost("Host" + std::to_string(i));
        all.push_back(h->databases[0]);
    }
    SearchAndStop(all);
    EXPECT_EQ(started, 10);
    // Eight associations are open at the peak, and the other two databases wait until one is free.
    // Search still answers 10, as it counts the databases taken on.
    EXPECT_EQ(most, 8);
    EXPECT_EQ(Buffers().size(), 20u) << "every host delivered its two batches";
}

TEST_F(Search, OneDatabaseAtATimeHostUsesAtMostThree) {
    // One host with five databases that accepts one database per association: three are open at
    // the peak, and 5 databases with 2 batches each give 10 buffers.
    CHost *h = AddHost("OneByOne", true, 5);
    SearchAndStop(h->databases);
    EXPECT_EQ(started, 5);
    EXPECT_EQ(most, 3);
    EXPECT_EQ(Buffers().size(), 10u);
}

TEST_F(Search, CancelEndsTheWorkerWithinASecond) {
    CHost *h = AddHost("Slow", false, 1, "slow.sh");
    auto *chosen = new CBaseObject<ZDatabases>(h->databases);
    chosen->AddRef();
    manager->Search(chosen);
    chosen->Release();
    ASSERT_TRUE(PumpUntil([&] { return sink->HasStatus("Initializing..."); }));
    // The condition is never true, so this simply pumps for 200 ms and lets the worker get into
    // the slow request. The result is ignored on purpose.
    PumpUntil([] { return false; }, 200);
    auto start = std::chrono::steady_clock::now();
    request.proxy.cancelled = true;
    // Waits far longer than the second allowed, so that a slow cancel is caught by the time check
    // below with its real duration.
    ASSERT_TRUE(PumpUntil([&] { return manager->AssociationCount() == 0; }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    // A cancelled request must not be reported as a failed one.
    EXPECT_FALSE(sink->HasStatus("Open URL failed, quitting..."));
    EXPECT_EQ(sink->recordCount, 0);
}

TEST_F(Search, PauseHoldsBackTheEndOfASearchUntilResumed) {
    // The slow script keeps the retrieval running long enough for the pause to arrive in the
    // middle of it.
    request.proxy.recordUrl = LocalWebServer::Get().Http("/eutils/slow.sh");
    CHost *h = AddHost("Paused");
    auto *chosen = new CBaseObject<ZDatabases>(h->databases);
    chosen->AddRef();
    manager->Search(chosen);
    chosen->Release();
    ASSERT_TRUE(PumpUntil([&] { return sink->HasStatus("Searching databases"); }));
    EXPECT_EQ(manager->PauseAll(), 1);
    EXPECT_TRUE(manager->AllPaused());
    // The retrieval under way ends and delivers its buffer ...
    ASSERT_TRUE(PumpUntil([&] { return !sink->recordFlags.empty(); }));
    // Gives a finish message that wrongly got through the time to show up before the check.
    PumpUntil([] { return false; }, 300);
    // ... but the search is not finished while paused.
    EXPECT_FALSE(sink->HasStatus("Search finished."));
    // The held search still counts as pending, so a wait for zero would not return until
    // ResumeAll.
    EXPECT_EQ(manager->PendingCount(), 1);
    EXPECT_EQ(manager->ResumeAll(), 1);
    ASSERT_TRUE(PumpUntil([&] { return sink->HasStatus("Search finished."); }));
    ASSERT_TRUE(PumpUntil([&] { return manager->PendingCount() == 0; }));
    manager->StopAll();
    ASSERT_TRUE(PumpUntil([&] { return manager->AssociationCount() == 0; }));
    EXPECT_EQ(Buffers().size(), 1u);
}

TEST_F(Search, CancelledLoginEndsTheHost) {
    CHost *h = AddHost("NeedsLogin");
    h->userRequired = true;
    int prompts = 0;
    std::string caption;
    // Returning false stands for the user cancelling. The count of 1 below shows that the prompt
    // is not repeated.
    DialogHooks().login = [&](const std::string &c, LoginRequest &, bool &) {
        ++prompts;
        caption = c;
        return false;
    };
    SearchAndStop(h->databases, false);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(caption, "Logging into NeedsLogin...");
    EXPECT_TRUE(sink->HasStatus("Initialization failed, quitting..."));
}

TEST_F(Search, RememberedLoginIsKept) {
    CHost *h = AddHost("Secure");
    h->userRequired = h->passwordRequired = true;
    DialogHooks().login = [&](const std::string &, LoginRequest &r, bool &remember) {
        // The login fields are fixed arrays; snprintf cuts the text to their size and ends it with
        // a zero.
        std::snprintf(r.userName, sizeof r.userName, "reader");
        std::snprintf(r.password, sizeof r.password, "secret");
        remember = true;
        return true;
    };
    SearchAndStop(h->databases);
    EXPECT_EQ(h->userName, "reader");
    EXPECT_EQ(h->password, "secret");
    // With remember set, the login goes both into the host record and into the profile, where it
    // is stored under the host's login key.
    EXPECT_FALSE(WebProfile::GetText(kHostFileSection, h->GetLoginKey()).empty());
    EXPECT_EQ(Buffers().size(), 2u);
}

TEST_F(Search, BareRequestStopsAtTheFirstCheck) {
    // Declared in the test body, so it is gone before TearDown resets the request; by then
    // SearchAndStop has waited for the associations to end.
    CRequestInformation bare;
    SetRequestInfo(&bare);
    CHost *h = AddHost("Bare");
    SearchAndStop(h->databases, false);
    EXPECT_FALSE(sink->HasStatus("Idle"));
    EXPECT_EQ(sink->recordCount, 0);
    EXPECT_EQ(sink->finished, 1);
}

TEST(SearchTimer, ExpiresAfterItsPeriod) {
    CSearchTimer stopped(10);
    // A timer that was never started does not expire, whereas a period of 0 counts as expired even
    // without a start.
    EXPECT_FALSE(stopped.Expired());
    CSearchTimer none(0);
    EXPECT_TRUE(none.Expired());
    CSearchTimer t(0);
    t.Restart();
    EXPECT_TRUE(t.IsStarted());
    EXPECT_TRUE(t.Expired());
    t.Stop();
    EXPECT_FALSE(t.IsStarted());
}

TEST(WebStrings, IdleTimeoutSpeaksOfSeconds) {
    EXPECT_EQ(FormatWebString(WebStr::IdleTimeout, 180), "Idle timeout after 180 second(s), quitting...");
}

} // namespace
