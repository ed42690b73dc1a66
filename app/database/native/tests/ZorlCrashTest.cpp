// Crash safety of the native database as the program writes it: a writer process killed at
// random points never takes with it a reference it reported stored (the database opens, after
// the rebuild a crash asks for, with every such reference equal), and the image of the disk
// after a power loss (each file as it was at its last sync) holds every reference of the
// brackets that ended, also when the power goes in the middle of the next bracket, and opens
// without a rebuild once the database was closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/testsupport/ZorlPeerProcess.h"
#include "database/testsupport/ZorlPeerRefs.h"
#include "database/testsupport/ZorlTestSupport.h"
#include "kf_engine.h"

namespace {

namespace fs = std::filesystem;

// Opens the database as the program does; one a crash left unfinished is rebuilt first, as
// the program offers. Answers the open code and what the rebuild answered (-1 when none ran).
int OpenRecovering(TZorlDataBase &db, const std::string &base, int &rebuilt) {
    db.SetPath(base);
    rebuilt = -1;
    int rc = db.Open(TDBMDataBase::kAccessAsAllowed);
    if (rc == 0 || !TZorlDataBase::IsDamageCode(rc))
        return rc;
    db.Close();
    TZorlDBRebuilder rebuilder;
    rebuilt = rebuilder.Rebuild(TDBMString(base));
    return db.Open(TDBMDataBase::kAccessAsAllowed);
}

std::string MissingReference(TZorlDataBase &db, const std::string &prefix, int count) {
    if (db.BeginRead() != 0)
        return "no read bracket";
    std::string wrong;
    for (int i = 1; i <= count && wrong.empty(); ++i)
        wrong = CheckPeerReference(db, prefix, i);
    db.EndRead();
    return wrong;
}

class ZorlCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSharingMode(1);
        fBase = fScratch.Path("Crash");
        ASSERT_NO_FATAL_FAILURE(CreateEmptyDatabase(fBase));
    }
    void TearDown() override {
        if (KfEngineContext *c = ZorlEngineContext())
            c->afterSync = nullptr;
        SetSharingMode(1);
    }

    ZorlScratch fScratch;
    std::string fBase;
};

TEST_F(ZorlCrashTest, WriterKilledAtRandomPointsLosesNoReportedReference) {
    const int rounds = 20;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TZorlLockFile::SetWaitLimitMs(30000);
    SetSharingMode(2);
    std::vector<int> reported(rounds, 0);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string prefix = "K" + std::to_string(round) + "_";
        {
            Peer writer(30000);
            ASSERT_EQ(writer.Ask("open " + fBase + " 4 2"), "0");
            ASSERT_TRUE(writer.Send("stream " + prefix + " 100000"));
            // Let it store a few, then kill it somewhere inside its work.
            const int lines = int(random() % 12);
            for (int i = 0; i < lines; ++i)
                if (std::string line = writer.Receive(); line.rfind("stored ", 0) == 0)
                    reported[size_t(round)] = std::stoi(line.substr(7));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            writer.Kill();
            // Every line it wrote before it died is a reference it reported stored.
            for (std::string line = writer.Receive(); line.rfind("stored ", 0) == 0; line = writer.Receive())
                reported[size_t(round)] = std::stoi(line.substr(7));
        }
        TZorlDataBase db;
        int rebuilt = -1;
        ASSERT_EQ(OpenRecovering(db, fBase, rebuilt), 0) << "rebuild answered " << rebuilt;
        for (int r = 0; r <= round; ++r) {
            std::string wrong = MissingReference(db, "K" + std::to_string(r) + "_", reported[size_t(r)]);
            ASSERT_TRUE(wrong.empty()) << wrong << " (" << reported[size_t(r)] << " reported stored)";
        }
        std::string problem;
        EXPECT_EQ(db.VerifyFiles(&problem), 0) << problem;
        ASSERT_EQ(db.Close(), 0);
    }
}

// The disk as a power loss leaves it: each file of the database as it was when it was last
// synced. Images are taken at the sync notices of the engine.
class DiskImage {
public:
    DiskImage(const std::string &base, const std::string &folder) : fBase(base), fFolder(folder) {
        fs::create_directories(fFolder);
        // The files as they were made (creation is not under test here).
        for (const char *suffix : {".vlx", ".vld"})
            fs::copy_file(fBase + suffix, Durable(fBase + suffix), fs::copy_options::overwrite_existing);
        ZorlEngineContext()->afterSync = [this](const std::string &name) {
            fs::copy_file(name, Durable(name), fs::copy_options::overwrite_existing);
        };
    }
    ~DiskImage() {
        if (KfEngineContext *c = ZorlEngineContext())
            c->afterSync = nullptr;
    }
    // The power goes now: the durable files become a database of their own at `base`.
    void PowerLoss(const std::string &base) const {
        for (const char *suffix : {".vlx", ".vld"})
            fs::copy_file(Durable(fBase + suffix), base + suffix, fs::copy_options::overwrite_existing);
    }

private:
    std::string Durable(const std::string &name) const {
        return fFolder + "/" + fs::path(name).filename().string();
    }
    std::string fBase, fFolder;
};

TEST_F(ZorlCrashTest, PowerLossKeepsEveryBracketThatEnded) {
    struct Case {
        const char *name;
        int sharing;    // 1 exclusive program, 2 shared as the program opens by default
        int perBracket; // references in each bracket
    };
    const Case cases[] = {
        {"exclusive", 1, 7}, {"shared, one reference a bracket", 2, 1}, {"shared, batches", 2, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetSharingMode(c.sharing);
        const std::string base = fScratch.Path(std::string("Power") + std::to_string(&c - cases));
        {
            SetSharingMode(1);
            ASSERT_NO_FATAL_FAILURE(CreateEmptyDatabase(base));
            SetSharingMode(c.sharing);
        }
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(base);
        ASSERT_EQ(db->Open(TDBMDataBase::kAccessAsAllowed), 0);
        DiskImage disk(base, base + ".disk");
        int ended = 0, added = 0;
        // The power lost now: the image opens, rebuilt if it asks, with every reference of an
        // ended bracket (and, between brackets, no other).
        auto recovers = [&](const std::string &name, bool betweenBrackets) {
            const std::string image = base + name;
            disk.PowerLoss(image);
            TZorlDataBase after;
            int rebuilt = -1;
            ASSERT_EQ(OpenRecovering(after, image, rebuilt), 0) << "rebuild answered " << rebuilt;
            EXPECT_EQ(MissingReference(after, "P", ended), "");
            if (betweenBrackets)
                EXPECT_EQ(after.GetRecordCount(), uint32_t(ended));
            after.Close();
        };
        for (int bracket = 0; bracket < 6; ++bracket) {
            ASSERT_EQ(db->BeginWriteBatch(), 0);
            for (int i = 0; i < c.perBracket; ++i) {
                TDBMReference ref = PeerReference("P", ++added);
                TDBMRecNum rec;
                ASSERT_EQ(db->AddReference(rec, ref), 0);
                if (i == c.perBracket / 2) {
                    // Power lost in the middle of a bracket: the ended ones are all there.
                    ASSERT_NO_FATAL_FAILURE(recovers("Mid" + std::to_string(bracket), false));
                }
            }
            ASSERT_EQ(db->EndWriteBatch(), 0);
            ended = added;
            // Power lost just after the bracket ended: its clean mark may not be on the disk
            // yet, so the open may ask for the rebuild, and what it opens is complete.
            ASSERT_NO_FATAL_FAILURE(recovers("End" + std::to_string(bracket), true));
        }
        // After the close the image opens as it is, with no rebuild, complete.
        ASSERT_EQ(db->Close(), 0);
        const std::string image = base + "Closed";
        disk.PowerLoss(image);
        TZorlDataBase after;
        after.SetPath(image);
        ASSERT_EQ(after.Open(TDBMDataBase::kAccessAsAllowed), 0);
        EXPECT_EQ(MissingReference(after, "P", ended), "");
        EXPECT_EQ(after.GetRecordCount(), uint32_t(ended));
        after.Close();
    }
}

} // namespace
