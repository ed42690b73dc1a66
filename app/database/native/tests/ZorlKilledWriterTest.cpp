// A writer killed at any moment loses no reference it had stored: the next open either shows
// every one of them or answers a damage code (on which the program offers the rebuild), and
// after the rebuild every stored reference is back. The writer is a second process, killed at
// seeded points while it adds references one write bracket each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <random>
#include <string>

#include "ZorlDamageSupport.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/testsupport/ZorlPeerProcess.h"
#include "database/testsupport/ZorlTestSupport.h"

namespace {

class ZorlKilledWriterTest : public ::testing::Test {
protected:
    void TearDown() override { SetSharingMode(1); }
    ZorlScratch fScratch;
};

TEST_F(ZorlKilledWriterTest, EveryStoredReferenceSurvivesOrComesBackWithTheRebuild) {
    constexpr int kSent = 60;
    int rebuilds = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Odd seeds write in exclusive use, even ones in shared use.
        const int sharing = seed % 2 ? 1 : 2;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", sharing " + std::to_string(sharing));
        const std::string base = fScratch.Path("Killed" + std::to_string(seed));
        std::mt19937 random(seed);
        std::map<uint32_t, std::string> stored;
        {
            Peer writer;
            ASSERT_EQ(writer.Ask("create " + base + " 1 " + std::to_string(sharing)), "0");
            for (int i = 0; i < kSent; ++i)
                writer.Send("ref K" + std::to_string(i) + " Writer, A.");
            // Some answers first, so that the kill finds files with references in them, then
            // a pause of up to 2 ms: the kill lands anywhere in a write.
            int answered = 0;
            for (int wait = int(random() % 30); answered < wait; ++answered) {
                std::string answer = writer.Receive();
                ASSERT_NE(answer.rfind("error", 0), 0u) << answer;
                stored[uint32_t(std::stoul(answer))] = "K" + std::to_string(answered);
            }
            ::usleep(useconds_t(random() % 2000));
            writer.Kill();
            // Answers written before the kill are references it had stored.
            for (std::string answer = writer.Receive(); answer != "no answer"; answer = writer.Receive()) {
                if (answer.empty() || answer.rfind("error", 0) == 0)
                    break;
                stored[uint32_t(std::stoul(answer))] = "K" + std::to_string(answered++);
            }
        }
        SetSharingMode(sharing);
        int rc = 0;
        std::map<uint32_t, std::string> shown = ReadReferences(base, rc);
        if (rc != 0) {
            ASSERT_TRUE(TZorlDataBase::IsDamageCode(rc)) << rc;
            ++rebuilds;
            TZorlDBRebuilder rebuilder;
            int rebuilt = rebuilder.Rebuild(TDBMString(base));
            ASSERT_TRUE(rebuilt == 0 || rebuilt == 12207) << rebuilt;
            shown = ReadReferences(base, rc);
            ASSERT_EQ(rc, 0);
        }
        for (const auto &[number, id] : stored) {
            auto found = shown.find(number);
            ASSERT_NE(found, shown.end()) << id << " (record " << number << ") is gone";
            EXPECT_EQ(found->second, id);
        }
        SetSharingMode(1);
    }
    // The trials must have met damaged files at least once, or they test only clean closes.
    EXPECT_GT(rebuilds, 0);
}

} // namespace
