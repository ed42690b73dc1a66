// Searches through the association manager against a real yaz-ztest server: the
// status sequence and records of a search, the type-1 queries the normalisers send,
// the association limits, a closed port, and peers that send damaged data.
#include "AssocManager.h"
#include "FrwgThread.h"
#include "ObjectModel.h"
#include "TestSupport.h"
#include <algorithm>

#include <gtest/gtest.h>

#include <yaz/oid_db.h>
#include <yaz/proto.h>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

using namespace ztest;

namespace {

// Each test gets its own manager and sink, while the server is started once per suite. Events
// reach the sink when a test pumps it, so tests wait with PumpUntil or WaitDone before they check
// anything.
class LiveSearch : public ZtestSuite {
protected:
    static void SetUpTestSuite() {
        // The settings are pointed at a temporary directory before anything can read or write
        // them, so login data saved by a test goes there.
        UseSettingsIn(MakeTempDir());
        s_server = StartedZtest();
    }
    void SetUp() override {
        ZtestSuite::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before a manager is made.
        if (IsSkipped())
            return;
        manager = new CBaseObject<ZFarrowgate::ZAssocManager>();
        manager->AddRef();
        manager->Start(&sink);
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when there is no manager.
        if (!manager)
            return;
        manager->QuitAll();
        // Associations end while the sink is pumped, so the manager is released after the count
        // falls to zero or ten seconds pass. `hosts` and `sink` are members and are still alive at
        // this point.
        sink.PumpUntil([&] { return manager->GetAssociationCount() == 0; }, 10000);
        manager->Release();
    }

    // Searches `term` in `field` of every host's first database.
    int Search(const std::string &field, const std::string &term, std::vector<CHost *> list) {
        // Returns the number of jobs the manager queued. Both objects are held for the call and
        // let go when it returns, while the jobs are still running. The field and term decide what
        // yaz-ztest answers: a number as the term is the hit count it reports, so "25" gives 25
        // hits and "0" none.
        auto *query = new CBaseObject<ZFarrowgate::ZQuery>();
        query->AddRef();
        query->AddItem(0, field.c_str(), term.c_str());
        auto *dbs = new CBaseObject<ZFarrowgate::ZDatabases>();
        dbs->AddRef();
        for (CHost *h : list)
            dbs->m_list.push_back(h->front());
        int jobs = manager->Search(query, dbs);
        query->Release();
        dbs->Release();
        return jobs;
    }

    bool WaitDone(int timeoutMs = 20000) {
        // An empty queue alone is not enough, as the search must also have been reported done.
        // `searchesDone` keeps its value between searches, so a test that searches twice sets it
        // back to 0 before the second one.
        return sink.PumpUntil([&] { return sink.searchesDone > 0 && manager->GetJobCount() == 0; },
                              timeoutMs);
    }

    RecordingSink sink;
    IFarrowgate::IAssocManager *manager = nullptr;
    CHostArray hosts;
};

TEST_F(LiveSearch, TwentyFiveHitsArePresentedInBatchesOfTen) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    EXPECT_EQ(Search("Any", "25", {h}), 1);
    ASSERT_TRUE(WaitDone());
    // The whole status sequence in order. Records are requested ten at a time until the hits are
    // used up: 1..10, 11..20, then the remaining 21..25.
    std::vector<std::string> expected = {"Connecting to 127.0.0.1:" + std::to_string(s_server->port) + "...",
                                         "Initializing...",
                                         "Idle",
                                         "Searching database(s): Default...",
                                         "25 record matches.",
                                         "Requesting records...",
                                         "Retrieving records 1..10 of 25",
                                         "Requesting records...",
                                         "Retrieving records 11..20 of 25",
                                         "Requesting records...",
                                         "Retrieving records 21..25 of 25",
                                         "Search finished, 25 of 25 records returned."};
    EXPECT_EQ(sink.Statuses(), expected);
    ASSERT_EQ(sink.displayTexts.size(), 25u);
    EXPECT_EQ(sink.Count("hits"), 1);
    // The first four events lead up to the search itself, so the hit count is the fifth, told
    // before any record is requested.
    EXPECT_EQ(sink.events[4].kind, "hits");
    EXPECT_EQ(sink.events[4].number, 25);
    for (const auto &text : sink.displayTexts) {
        // rfind with position 0 can match at the start alone, so this is a "starts with" check.
        EXPECT_EQ(text.rfind("Host/Database: ztest/Default\nLeader\t", 0), 0u);
        EXPECT_NE(text.find("\r\n245\t\x87"
                            "a"),
                  std::string::npos);
    }
    EXPECT_EQ(h->m_options.GetBit(0), true);  // search offered
    EXPECT_EQ(h->m_options.GetBit(6), false); // access control not offered
}

TEST_F(LiveSearch, NoHitsGivesNoRecords) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    Search("Any", "0", {h});
    ASSERT_TRUE(WaitDone());
    EXPECT_TRUE(sink.HasStatus("No record matches."));
    EXPECT_TRUE(sink.HasStatus("Search finished, no records returned."));
    EXPECT_EQ(sink.Count("record"), 0);
    // Zero hits are told by the status texts, without a hits event.
    EXPECT_EQ(sink.Count("hits"), 0);
}

TEST_F(LiveSearch, SutrsRecordsArriveAsText) {
    // The last argument is the record type, 2 for SUTRS as in CreateDatabaseRecord; the events
    // carry the same number.
    CHost *h = MakeHost(hosts, "ztest", s_server->port, 2);
    Search("Any", "3", {h});
    ASSERT_TRUE(WaitDone());
    ASSERT_EQ(sink.displayTexts.size(), 3u);
    EXPECT_EQ(sink.recordTypes[0], 2);
    EXPECT_EQ(sink.displayTexts[0].rfind("Database: Default\n", 0), 0u);
}

TEST_F(LiveSearch, NormalisedTermsReachTheServer) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    // Each case pairs what a user types with the query the server should log. Commas and periods
    // go from names, given names shrink to initials ("John Ronald" to "JR"), a date becomes
    // year/month/day, and "The" and "of" leave the title. A trailing * is removed and becomes
    // attribute 5=1, right truncation.
    struct Case {
        const char *field, *term, *pqf;
    } const cases[] = {
        {"Author", "Smith, John R.", "@attr 1=1003 \"Smith John R.\""},
        {"AuthorInitials", "Smith, John Ronald", "@attr 1=1003 \"Smith JR\""},
        {"Year", "March 5, 1998", "@attr 1=31 1998/03/05"},
        {"Title", "The Theory of Everything", "@attr 1=4 \"Theory Everything\""},
        {"Title", "smith*", "@attr 1=4 @attr 5=1 smith"},
        {"Subject", "smith*", "@attr 1=21 @attr 5=1 smith"},
    };
    for (const auto &c : cases) {
        // Without the reset, the count left by the previous case would already satisfy half of
        // WaitDone.
        sink.searchesDone = 0;
        Search(c.field, c.term, {h});
        ASSERT_TRUE(WaitDone()) << c.term;
    }
    // The server's own log is compared, so the check covers what arrived over the connection and
    // not just what the normalisers returned.
    std::string log = vltest::ReadWholeFile(s_server->log);
    for (const auto &c : cases)
        EXPECT_NE(log.find(std::string("RPN @attrset Bib-1 ") + c.pqf), std::string::npos) << c.pqf << "\n"
                                                                                           << log;
}

TEST_F(LiveSearch, TenHostsNeverExceedEightAssociations) {
    std::vector<CHost *> list;
    for (int i = 0; i < 10; ++i)
        list.push_back(MakeHost(hosts, "host" + std::to_string(i), s_server->port));
    // One job for each host. With room for eight associations, two jobs have to wait for a free
    // place.
    EXPECT_EQ(Search("Any", "2", list), 10);
    int most = 0;
    bool done = sink.PumpUntil(
        [&] {
            // The condition is evaluated again and again while pumping, which makes it a place to
            // sample the peak count.
            most = std::max(most, manager->GetAssociationCount());
            return manager->GetJobCount() == 0;
        },
        30000);
    ASSERT_TRUE(done);
    EXPECT_LE(most, 8);
    // The limit is also reached: a manager that ran the hosts one after another would pass the
    // check above but not this one.
    EXPECT_EQ(most, 8);
    // Ten hosts with two hits each.
    EXPECT_EQ(sink.Count("record"), 20);
    EXPECT_EQ(sink.Count("hits"), 10);
}

TEST_F(LiveSearch, EveryChosenDatabaseOfAHostIsSearchedAndReported) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    for (const char *name : {"Default2", "Default3"}) {
        // Constructing the definition with `h` adds it to the host, so the range from h->begin()
        // below covers three databases.
        auto *d = new CDatabaseDef(h);
        d->m_name = name;
        // Without supported fields the database would be skipped and never searched.
        d->m_fields = h->front()->m_fields;
    }
    auto *dbs = new CBaseObject<ZFarrowgate::ZDatabases>();
    dbs->AddRef();
    dbs->m_list.assign(h->begin(), h->end());
    auto *query = new CBaseObject<ZFarrowgate::ZQuery>();
    query->AddRef();
    query->AddItem(0, "Any", "1");
    // One job: the databases are searched in turn on one association, each on its own.
    EXPECT_EQ(manager->Search(query, dbs), 1);
    ASSERT_TRUE(WaitDone());
    // The association stays open after its job is done, so it can still be counted here.
    EXPECT_EQ(manager->GetAssociationCount(), 1);
    EXPECT_EQ(sink.Count("hits"), 3);
    ASSERT_EQ(sink.displayTexts.size(), 3u);
    std::vector<std::string> names = {"Default", "Default2", "Default3"};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(sink.HasStatus("Searching database(s): " + names[i] + "...")) << names[i];
        // Each database's own hit count, told with the database it is about.
        EXPECT_EQ(std::count_if(
                      sink.events.begin(), sink.events.end(),
                      [&](const Event &e) { return e.text == "1 record match." && e.database == names[i]; }),
                  1)
            << names[i];
        // Records arrive in the order of the databases, each with its own database in the heading.
        EXPECT_EQ(sink.displayTexts[i].rfind("Host/Database: ztest/" + names[i] + "\n", 0), 0u)
            << sink.displayTexts[i];
    }
    // With search-each-database set, one job per database, on up to three associations.
    h->m_searchEachDatabase = 1;
    // The query and database list are used a second time, which is why their references are kept
    // to the end of the test.
    sink.searchesDone = 0;
    EXPECT_EQ(manager->Search(query, dbs), 3);
    EXPECT_LE(manager->GetAssociationCount(), 3);
    ASSERT_TRUE(WaitDone());
    // The sink was not emptied, so three records of the first search and three of the second add
    // up to six.
    EXPECT_EQ(sink.Count("record"), 6);
    query->Release();
    dbs->Release();
}

TEST_F(LiveSearch, ClosedPortReportsConnectionRefusedPromptly) {
    // Nothing listens on the port, so the connection is refused at once and the wait below can be
    // short.
    CHost *h = MakeHost(hosts, "closed", vltest::FreeLoopbackPort());
    Search("Any", "1", {h});
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.allFinished > 0; }, 5000));
    // 10061 is the Winsock number for a refused connection, and the status text uses it on this
    // platform too.
    EXPECT_TRUE(sink.HasStatus("Socket error: (10061) Connection refused"));
    EXPECT_EQ(manager->GetJobCount(), 0);
    EXPECT_EQ(sink.Count("record"), 0);
}

TEST_F(LiveSearch, UnsupportedFieldSkipsTheDatabase) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    Search("NoSuchField", "x", {h});
    // Skipping the only database still finishes the search, so the usual wait works.
    ASSERT_TRUE(WaitDone());
    EXPECT_TRUE(sink.HasStatus(
        "Skipping database - the search does not contain any supported fields. (ztest - Test database)"));
}

TEST_F(LiveSearch, ServerDiagnosticIsAnError) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    h->front()->m_name = "x"; // yaz-ztest answers unknown databases with diagnostic 109
    Search("Any", "1", {h});
    ASSERT_TRUE(WaitDone());
    ASSERT_GE(sink.Count("error"), 1);
    bool found = false;
    for (const auto &e : sink.events)
        found |= e.kind == "error" && e.text.rfind("Error Diagnostic: 109 (", 0) == 0;
    EXPECT_TRUE(found);
}

TEST_F(LiveSearch, LoginPromptCancelledEndsTheAssociation) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    // The host wants a password and no login prompt has been set, so there is nobody to supply
    // one. Initialisation fails and the job is dropped with it.
    h->m_requiresPassword = 1;
    Search("Any", "1", {h});
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.allFinished > 0; }, 10000));
    EXPECT_TRUE(sink.HasStatus("Initialization failed, quitting..."));
    EXPECT_EQ(manager->GetJobCount(), 0);
}

// Stands in for the login dialog with fixed answers. The reference counts are constants because
// the object lives on the test's stack and a Release must not delete it.
class FixedLogin : public IFarrowgate::ILoginPrompt {
public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    // Returning 1 accepts the login, and setting `remember` asks for it to be saved; the caption
    // is kept so the test can check what the user would see.
    int32_t PromptLogin(const char *caption, int32_t, char *user, int32_t, char *password,
                        int32_t *remember) override {
        seenCaption = caption;
        std::strcpy(user, "alice");
        std::strcpy(password, "s3cret");
        *remember = 1;
        return 1;
    }
    std::string seenCaption;
};

TEST_F(LiveSearch, LoginIsSentAndRememberedProtected) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    h->m_requiresUserName = 1;
    h->m_requiresPassword = 1;
    FixedLogin prompt;
    manager->SetLoginPrompt(&prompt);
    Search("Any", "1", {h});
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(prompt.seenCaption, "Logging into ztest...");
    EXPECT_EQ(sink.Count("record"), 1);
    EXPECT_EQ(h->m_userName, "alice");
    // The server logs this when an init request carries a login, so the answers of the prompt did
    // go out.
    EXPECT_NE(vltest::ReadWholeFile(s_server->log).find("Auth open"), std::string::npos);
    std::string settings = UserSettingsText();
    // The saved entry is found by host name and address, but neither the user name nor the
    // password may appear in the settings as plain text.
    EXPECT_NE(settings.find("ztest:127.0.0.1:"), std::string::npos);
    EXPECT_EQ(settings.find("s3cret"), std::string::npos);
    EXPECT_EQ(settings.find("alice"), std::string::npos);
}

TEST_F(LiveSearch, CancelStopsPresentation) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    Search("Any", "100", {h});
    // Waiting for the first record puts the cancel in the middle of the presentation, with most of
    // the 100 hits still to come.
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.Count("record") >= 1; }));
    manager->CancelAll();
    ASSERT_TRUE(WaitDone());
    EXPECT_LT(sink.Count("record"), 100);
    auto statuses = sink.Statuses();
    // A cancelled search still ends with the closing summary. How many records made it depends on
    // timing, so just the beginning is compared.
    EXPECT_EQ(statuses.back().rfind("Search finished, ", 0), 0u);
}

TEST_F(LiveSearch, PauseHoldsPresentationUntilResumed) {
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    Search("Any", "60", {h});
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.Count("record") >= 1; }));
    EXPECT_EQ(manager->PauseAll(), 1);
    EXPECT_TRUE(manager->IsAllPaused());
    // The response in flight is delivered; after that nothing more is asked for.
    sink.PumpUntil([] { return false; }, 300);
    int held = sink.Count("record");
    // The second wait is the real check: by now the response in flight has been counted, and the
    // number must stand still.
    sink.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(sink.Count("record"), held);
    // Shows that the pause came before the end; had all 60 arrived already, a steady count would
    // prove nothing.
    EXPECT_LT(held, 60);
    EXPECT_EQ(manager->ResumeAll(), 1);
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(sink.Count("record"), 60);
}

TEST_F(LiveSearch, IdleAssociationTimesOut) {
    // The limit is a static shared by all tests. It is put back before the ASSERT below, since a
    // failing ASSERT leaves the function and later tests would run with one second.
    CFrwgThread::s_idleSeconds = 1;
    CHost *h = MakeHost(hosts, "ztest", s_server->port);
    Search("Any", "1", {h});
    bool ended = sink.PumpUntil([&] { return sink.allFinished > 0; }, 10000);
    CFrwgThread::s_idleSeconds = 300;
    ASSERT_TRUE(ended);
    // The limit of one second is reported as 1 minute.
    EXPECT_TRUE(sink.HasStatus("Idle timeout after 1 minute(s), quitting..."));
    auto statuses = sink.Statuses();
    ASSERT_GE(statuses.size(), 2u);
    // An association that ends by itself says it is closing before it becomes ready again.
    EXPECT_EQ(statuses[statuses.size() - 2], "Closing...");
    EXPECT_EQ(statuses.back(), "Ready");
}

// Peers that misbehave: the association ends with a clear status, nothing crashes.
class BadPeer : public LiveSearch {};

// Plays a peer that answers the first bytes it gets, without looking at them, with a fixed reply.
void ServeAfterInit(int fd, const std::string &reply) {
    char buf[4096];
    if (recv(fd, buf, sizeof buf, 0) <= 0)
        return;
    // MSG_NOSIGNAL makes a send to a client that has gone return an error instead of raising
    // SIGPIPE, which would end the test program.
    send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    // Hold the connection until the client goes away.
    while (recv(fd, buf, sizeof buf, 0) > 0) {
    }
}

// An init response of more than 32 KB, sent in three chunks with pauses between them.
std::string BigInitResponse() {
    // Everything built from `o`, the encoded buffer included, belongs to it and goes with
    // odr_destroy, so the bytes are copied into `out` first.
    ODR o = odr_createmem(ODR_ENCODE);
    Z_APDU *apdu = zget_APDU(o, Z_APDU_initResponse);
    Z_InitResponse *r = apdu->u.initResponse;
    ODR_MASK_SET(r->protocolVersion, Z_ProtocolVersion_2);
    // Search and present are offered and scan is not, which the option checks in the test below
    // rely on.
    ODR_MASK_SET(r->options, Z_Options_search);
    ODR_MASK_SET(r->options, Z_Options_present);
    // This name alone takes the encoded response past 32768 bytes.
    std::string name(40000, 'n');
    r->implementationName = odr_strdup(o, name.c_str());
    z_APDU(o, &apdu, 0, nullptr);
    int len = 0;
    char *buf = odr_getbuf(o, &len, nullptr);
    std::string out(buf, static_cast<size_t>(len));
    odr_destroy(o);
    return out;
}

TEST_F(BadPeer, SplitAndLargeResponseIsReassembled) {
    const std::string reply = BigInitResponse();
    ASSERT_GT(reply.size(), 32768u);
    ScriptedPeer peer([&reply](int fd) {
        char buf[4096];
        if (recv(fd, buf, sizeof buf, 0) <= 0)
            return;
        // The division rounds down, so up to two bytes can be left over; the loop then sends them
        // in one more small piece, and std::min keeps the last send inside the reply.
        size_t third = reply.size() / 3;
        for (size_t at = 0; at < reply.size(); at += third) {
            send(fd, reply.data() + at, std::min(third, reply.size() - at), MSG_NOSIGNAL);
            // The pause lets the client read one piece before the next is sent, so it really sees
            // an incomplete message.
            usleep(50000);
        }
        while (recv(fd, buf, sizeof buf, 0) > 0) {
        }
    });
    CHost *h = MakeHost(hosts, "split", peer.port);
    auto *wrapper = new CBaseObject<ZFarrowgate::ZHost>(h);
    wrapper->AddRef();
    EXPECT_EQ(manager->AddTestJob(wrapper), 1); // connect and initialise only
    wrapper->Release();
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.allFinished > 0; }, 10000));
    EXPECT_TRUE(sink.HasStatus("Idle"));
    EXPECT_EQ(sink.searchesDone, 2);      // the finished test, then no job left
    EXPECT_FALSE(h->m_options.GetBit(7)); // scan was not offered
    // Bit numbers are the option positions of Z39.50: search 0, present 1, scan 7.
    EXPECT_TRUE(h->m_options.GetBit(1));
    // A version-2 association is not sent a close request.
    EXPECT_FALSE(sink.HasStatus("Closing..."));
}

TEST_F(BadPeer, GarbageGivesADecodingError) {
    // The length is given explicitly: two control bytes and 23 characters of text.
    ScriptedPeer peer([](int fd) { ServeAfterInit(fd, std::string("\x01\x02garbage that is not BER", 25)); });
    CHost *h = MakeHost(hosts, "bad", peer.port);
    Search("Any", "1", {h});
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.allFinished > 0; }, 10000));
    bool decodeError = false;
    for (const auto &s : sink.Statuses())
        decodeError |= s.rfind("APDU decoding error: ", 0) == 0;
    EXPECT_TRUE(decodeError);
    // The reply that cannot be decoded stands where the init response should be, so the
    // association never gets as far as searching.
    EXPECT_TRUE(sink.HasStatus("Initialization failed, quitting..."));
}

TEST_F(BadPeer, HugeLengthIsRefusedWithoutUnboundedAllocation) {
    ScriptedPeer peer([](int fd) {
        char buf[4096];
        if (recv(fd, buf, sizeof buf, 0) <= 0)
            return;
        // An init response that claims 1 GB, then keeps sending filler.
        std::string head = "\xBC\x84\x40\x00\x00\x00";
        send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        // Up to 400 blocks of 64 KB make 25 MB, more than the 16 MB limit, so a client that kept
        // collecting would go past it. A failed send means the client has hung up and ends the
        // loop.
        std::string filler(65536, 'x');
        for (int i = 0; i < 400; ++i)
            if (send(fd, filler.data(), filler.size(), MSG_NOSIGNAL) <= 0)
                break;
    });
    CHost *h = MakeHost(hosts, "huge", peer.port);
    Search("Any", "1", {h});
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.allFinished > 0; }, 15000));
    EXPECT_TRUE(
        sink.HasStatus("APDU decoding error: the host sent a message larger than the limit of 16 MB"));
}

// A MARC record of one title field; `keep` bytes of it (all when 0).
std::string MarcRecord(const std::string &title, size_t keep = 0) {
    // Two indicators, subfield a and the terminator around the title. The literal is split so that
    // the 'a' is not taken as part of the hex escape.
    std::string field = std::string("10\x1F"
                                    "a") +
                        title + "\x1E";
    // Pads the length to four digits, so the field must stay below 10000 bytes; a fifth digit
    // would make the subtraction wrap. "An intact record" gives a field of 21 bytes and the entry
    // 245002100000.
    std::string dir = "245" + std::string(4 - std::to_string(field.size()).size(), '0') +
                      std::to_string(field.size()) + "00000\x1E";
    size_t base = 24 + dir.size();
    // Adds one for the record terminator. With the 21-byte field the base is 24 + 13 = 37 and the
    // total 37 + 21 + 1 = 59.
    size_t total = base + field.size() + 1;
    char leader[25];
    // Exactly 24 characters and the NUL, here "00059nam a2200037   4500".
    std::snprintf(leader, sizeof leader, "%05zunam a22%05zu   4500", total, base);
    std::string rec = leader + dir + field + "\x1D";
    // The cut comes last, so the leader and directory of a shortened record still promise its full
    // length.
    return keep ? rec.substr(0, keep) : rec;
}

std::string Encode(ODR o, Z_APDU *apdu) {
    z_APDU(o, &apdu, 0, nullptr);
    int len = 0;
    char *buf = odr_getbuf(o, &len, nullptr);
    // Returns a copy, since the buffer belongs to `o`.
    return std::string(buf, static_cast<size_t>(len));
}

// Answers an init, a search with as many hits as `records`, and one present with them all.
void ServeRecords(int fd, const std::vector<std::string> &records) {
    char buf[4096];
    // The three replies are built before the first request is read, and all their parts live in
    // this one ODR memory until odr_destroy.
    ODR o = odr_createmem(ODR_ENCODE);
    Z_APDU *init = zget_APDU(o, Z_APDU_initResponse);
    ODR_MASK_SET(init->u.initResponse->protocolVersion, Z_ProtocolVersion_2);
    ODR_MASK_SET(init->u.initResponse->options, Z_Options_search);
    ODR_MASK_SET(init->u.initResponse->options, Z_Options_present);
    Z_APDU *search = zget_APDU(o, Z_APDU_searchResponse);
    *search->u.searchResponse->resultCount = static_cast<Odr_int>(records.size());
    Z_APDU *present = zget_APDU(o, Z_APDU_presentResponse);
    Z_PresentResponse *pr = present->u.presentResponse;
    *pr->numberOfRecordsReturned = static_cast<Odr_int>(records.size());
    *pr->nextResultSetPosition = static_cast<Odr_int>(records.size() + 1);
    auto *list = static_cast<Z_NamePlusRecordList *>(odr_malloc(o, sizeof(Z_NamePlusRecordList)));
    list->num_records = static_cast<int>(records.size());
    list->records =
        static_cast<Z_NamePlusRecord **>(odr_malloc(o, sizeof(Z_NamePlusRecord *) * records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        auto *npr = static_cast<Z_NamePlusRecord *>(odr_malloc(o, sizeof(Z_NamePlusRecord)));
        // The database name is optional in a response and is left out.
        npr->databaseName = nullptr;
        npr->which = Z_NamePlusRecord_databaseRecord;
        // Wraps the bytes as a USMARC record with their actual length. The message itself is
        // therefore well formed even when the record inside it is cut.
        npr->u.databaseRecord = z_ext_record_oid(o, yaz_oid_recsyn_usmarc, records[i].data(),
                                                 static_cast<int>(records[i].size()));
        list->records[i] = npr;
    }
    pr->records = static_cast<Z_Records *>(odr_malloc(o, sizeof(Z_Records)));
    // Says which member of the union is set: the list of records, not a diagnostic.
    pr->records->which = Z_Records_DBOSD;
    pr->records->u.databaseOrSurDiagnostics = list;
    // One reply for each request, in this fixed order and without reading what was asked. This
    // works while the client fetches everything with a single present, so there should be no more
    // than ten records.
    for (Z_APDU *reply : {init, search, present}) {
        if (recv(fd, buf, sizeof buf, 0) <= 0)
            break;
        std::string bytes = Encode(o, reply);
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    odr_destroy(o);
    while (recv(fd, buf, sizeof buf, 0) > 0) {
    }
}

TEST_F(BadPeer, RecordsCutShortAreCountedApartAndTheRestArrive) {
    // The second record would be 68 bytes; 60 leave 23 bytes of field data, enough for the title
    // up to "Cut inside its fiel". The third stops six bytes into its directory, before the
    // terminator, and such a record is refused by CreateDatabaseRecord.
    const std::vector<std::string> records = {
        MarcRecord("An intact record"),
        MarcRecord("Cut inside its field data", 60), // the directory is whole: read as far as it goes
        MarcRecord("Cut inside its directory", 30),  // nothing of it can be read
    };
    // The peer reads `records` by reference while it serves, so the vector is declared first and
    // outlives it.
    ScriptedPeer peer([&records](int fd) { ServeRecords(fd, records); });
    CHost *h = MakeHost(hosts, "cutter", peer.port);
    Search("Any", "x", {h});
    ASSERT_TRUE(WaitDone());
    ASSERT_EQ(sink.displayTexts.size(), 2u);
    EXPECT_NE(sink.displayTexts[0].find("An intact record"), std::string::npos);
    EXPECT_NE(sink.displayTexts[1].find("Cut inside"), std::string::npos);
    EXPECT_TRUE(sink.HasStatus("1 of the records the host sent could not be read and were left out."));
    // The total is the hit count from the search response, so the record left out shows up as the
    // difference.
    EXPECT_EQ(sink.Statuses().back(), "Search finished, 2 of 3 records returned.");
    // The association ends before the peer does (it serves until the client hangs up).
    manager->QuitAll();
    sink.PumpUntil([&] { return manager->GetAssociationCount() == 0; }, 10000);
}

TEST_F(BadPeer, ClosedConnectionIsReported) {
    ScriptedPeer peer([](int fd) {
        char buf[4096];
        // Takes in the init request and returns without a reply. Closing a socket that still holds
        // unread data can reset the connection, which the client would see as an error and not as
        // an orderly close.
        recv(fd, buf, sizeof buf, 0);
    });
    CHost *h = MakeHost(hosts, "closer", peer.port);
    Search("Any", "1", {h});
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.allFinished > 0; }, 10000));
    EXPECT_TRUE(sink.HasStatus("Host closed connection, quitting..."));
}

} // namespace
