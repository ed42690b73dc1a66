// Each document event heard once when the host fires it and Writer reports it too.
#include "WriterEventsOnce.h"

#include <gtest/gtest.h>

#include <string>

namespace wordproc::writer {
namespace {

// A document only as an address: the filter never looks inside.
const Document *Doc(int n) { return reinterpret_cast<const Document *>(static_cast<uintptr_t>(0x1000 * n)); }

TEST(EventsOnce, EachPairIsDeliveredOnce) {
    using K = OnceEvent;
    // Steps: 'h' host fires, 'o' Writer reports, 't' the office's loop turns, 'f' the
    // document is forgotten; then the document (1 or 2) and the event. Expected: '+' for each
    // delivery, '-' for each drop.
    struct Case {
        const char *name;
        std::vector<std::tuple<char, int, K>> steps;
        std::string delivered;
    } cases[] = {
        {"host first (a save told during the store)", {{'h', 1, K::BeforeSave}, {'o', 1, K::BeforeSave}}, "+-"},
        {"Writer first (a load told while the host opens)", {{'o', 1, K::Open}, {'h', 1, K::Open}}, "+-"},
        {"the person's own saves, twice", {{'o', 1, K::BeforeSave}, {'t', 0, K::Open}, {'o', 1, K::BeforeSave}}, "++"},
        {"Writer's report waits only for this turn",
         {{'o', 1, K::BeforeSave}, {'t', 0, K::Open}, {'h', 1, K::BeforeSave}},
         "++"},
        {"the host's own saves, twice, each told", {{'h', 1, K::BeforeSave}, {'o', 1, K::BeforeSave},
                                                  {'h', 1, K::BeforeSave}, {'o', 1, K::BeforeSave}},
         "+-+-"},
        {"another document is another event", {{'h', 1, K::BeforeClose}, {'o', 2, K::BeforeClose}}, "++"},
        {"another event of the document", {{'h', 1, K::New}, {'o', 1, K::Open}}, "++"},
        {"a closed document waits no longer", {{'h', 1, K::BeforeSave}, {'f', 1, K::Open}, {'o', 1, K::BeforeSave}}, "++"},
    };
    for (const Case &c : cases) {
        EventsOnce once;
        std::string delivered;
        for (const auto &[step, doc, kind] : c.steps) {
            if (step == 'h')
                delivered += once.FromHost(Doc(doc), kind) ? '+' : '-';
            else if (step == 'o')
                delivered += once.FromOffice(Doc(doc), kind) ? '+' : '-';
            else if (step == 't')
                once.LoopTurned();
            else
                once.Forget(Doc(doc));
        }
        EXPECT_EQ(delivered, c.delivered) << c.name;
    }
}

TEST(EventsOnce, HostEventWaitsForWritersReportOnlyAWhile) {
    EventsOnce once;
    const auto start = EventsOnce::Clock::now();
    EXPECT_TRUE(once.FromHost(Doc(1), OnceEvent::BeforeSave, start));
    // Writer never told of that save: the person's save much later is heard.
    EXPECT_TRUE(once.FromOffice(Doc(1), OnceEvent::BeforeSave, start + EventsOnce::kHostWait + std::chrono::seconds(1)));
}

TEST(EventsOnce, ClassifiesTheListenerCall) {
    OnceEvent kind;
    const Document *doc = nullptr;
    // Only the four events both sources tell are filtered; a change of the active document is not.
    EXPECT_FALSE(EventsOnce::Classify([](DocumentEvents &e) { e.DocumentChange(); }, kind, doc));
    EXPECT_FALSE(EventsOnce::Classify([](DocumentEvents &e) { e.Quit(); }, kind, doc));
}

} // namespace
} // namespace wordproc::writer
